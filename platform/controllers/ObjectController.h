#pragma once
// A controller of one content object: a given value (an object or a map), or, in context mode, the
// first object of an entity that matches a fetch predicate (refetched when that object is deleted or
// none was found and one is inserted). "content" and "selection" answer the content; any other key,
// and "selection.<key>", reach into it. Changes announced by the content object (keyChanged) are
// passed on as keyChanged("selection.<key>") and contentKeyChanged(key).

#include "platform/store/ObjectContext.h"
#include "platform/store/Predicate.h"
#include "platform/values/Values.h"

#include <QObject>
#include <QPointer>

namespace platform {

class ManagedObject;

class ObjectController : public QObject, public KeyValueObject
{
    Q_OBJECT
public:
    explicit ObjectController(QObject* parent = nullptr);
    ~ObjectController() override;

    void setContent(const QVariant& content);
    QVariant content() const { return m_content; }
    QVariant selection() const { return m_content; }

    void setManagedObjectContext(ObjectContext* context);
    ObjectContext* managedObjectContext() const { return m_context; }
    void setEntityName(const QString& name);
    QString entityName() const { return m_entityName; }
    void setFetchPredicate(const Predicate& predicate);
    // The content from a new fetch; false when the fetch failed.
    bool fetch();

    // Inserts a new object of the entity into the context (context mode) or makes an empty map, and
    // makes it the content.
    void add();
    // Deletes the content object from the context (context mode) and clears the content.
    void remove();

    QVariant valueForKey(const QString& key) const override;
    bool setValueForKey(const QString& key, const QVariant& value) override;
    QVariant valueForKeyPath(const QString& keyPath) const;
    bool setValueForKeyPath(const QString& keyPath, const QVariant& value);

signals:
    void keyChanged(const QString& key);
    void contentChanged();
    void contentKeyChanged(const QString& key);

private slots:
    void forwardKeyChanged(const QString& key);

private:
    void contextChanged(const QList<platform::ManagedObject*>& inserted,
                        const QList<platform::ManagedObject*>& updated,
                        const QList<platform::ManagedObject*>& deleted);
    void prepareContent();

    QVariant m_content;
    QPointer<QObject> m_observed;
    QPointer<ObjectContext> m_context;
    QMetaObject::Connection m_contextConnection;
    QMetaObject::Connection m_destroyedConnection;
    QString m_entityName;
    Predicate m_fetchPredicate;
};

} // namespace platform
