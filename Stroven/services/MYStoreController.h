#pragma once
// A store of its own for one interface, from three settings: the model name (`entityName`, despite the
// name), the store file (`dataPath`, with ${NAME} variables and "~") and the store type
// ("NSSQLiteStoreType", "NSInMemoryStoreType"; the XML and binary types are not supported; anything
// else is in memory). awakeFromNib opens the store and gives it to the context: the one set as
// `managedObjectContext` (it must be of the same model and still empty), else a context the controller
// makes and owns.

#include "platform/store/ObjectContext.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace stroven {

class MYStoreController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString entityName READ entityName WRITE setEntityName)
    Q_PROPERTY(QString dataPath READ dataPath WRITE setDataPath)
    Q_PROPERTY(QString storeType READ storeType WRITE setStoreType)
    Q_PROPERTY(
        platform::ObjectContext* managedObjectContext READ managedObjectContext WRITE setManagedObjectContext)
public:
    explicit MYStoreController(QObject* parent = nullptr);

    QString entityName() const { return m_entityName; }
    void setEntityName(const QString& name) { m_entityName = name; }
    QString dataPath() const { return m_dataPath; }
    void setDataPath(const QString& path) { m_dataPath = path; }
    QString storeType() const { return m_storeType; }
    void setStoreType(const QString& type) { m_storeType = type; }
    // Not owned, unless the controller made it.
    platform::ObjectContext* managedObjectContext() const { return m_context; }
    void setManagedObjectContext(platform::ObjectContext* context) { m_context = context; }

    void awakeFromNib();
    // Saves the context; the result is ignored.
    Q_INVOKABLE void save(QObject* sender = nullptr);

private:
    QString m_entityName;
    QString m_dataPath;
    QString m_storeType;
    QPointer<platform::ObjectContext> m_context;
};

} // namespace stroven
