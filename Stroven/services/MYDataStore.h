#pragma once
// One store that the whole process has at hand, configured by the Info.plist keys "MYDataStoreName"
// (model name and store file base name) and "MYDataStoreType" ("NSSQLiteStoreType",
// "NSInMemoryStoreType"; in memory when absent). The SQLite store is the file "<name>.sqlite" in the
// application's support folder. Saving refuses to write over a store file that someone else changed
// since this process last read or wrote it.
//
// The model is the one registered under the name (mymodels.h); without a registration the store uses
// a small generic model of that name.
//
// MYDataStore objects (made by interface code) only forward to the one shared store object,
// detail::MYDataStore, which the class functions hand out.

#include "platform/store/Model.h"
#include "platform/store/ObjectContext.h"

#include <QObject>
#include <QString>

#include <memory>

namespace stroven {

namespace detail {
class MYDataStore;
}

class MYDataStore : public QObject
{
    Q_OBJECT
public:
    explicit MYDataStore(QObject* parent = nullptr) : QObject(parent) {}

    // The shared store, made on the first call; nullptr (logged, tried again next time) while the
    // Info.plist names no store.
    static detail::MYDataStore* sharedInstance();
    // The shared store when it has been made; never makes it.
    static detail::MYDataStore* existingSharedInstance();

    // Makes the shared store when the interface loads.
    void awakeFromNib();
    // The shared store's context, making the store when needed.
    platform::ObjectContext* managedObjectContext() const;
    // Saves the shared store when it exists.
    Q_INVOKABLE void save(QObject* sender = nullptr);
};

namespace detail {

class MYDataStore
{
public:
    MYDataStore(const QString& name, const QString& type);
    ~MYDataStore();

    // The folder below the user's data folder that holds the store file.
    void setAppName(const QString& name) { m_appName = name; }

    QString dataName() const { return m_dataName; }
    QString dataType() const { return m_dataType; }
    QString appName() const { return m_appName; }
    // The store file's modification date (seconds since 1970) as this process last saw it; 0 for none.
    double lastmdate() const { return m_lastmdate; }
    // The store file; empty unless the type is SQLite and the stack has been made.
    QString dataPath() const { return m_dataPath; }

    // Made on the first call, when the stack has a coordinator; nullptr otherwise.
    platform::ObjectContext* managedObjectContext();
    std::shared_ptr<const platform::Model> managedObjectModel();
    // Makes the stack's store on the first call: SQLite or in memory as the type says (a store that
    // cannot be opened is shown in the error dialog, and the context then works without store). False
    // for a type that is not supported (logged; tried again on the next use).
    bool persistentStoreCoordinator();
    // "<user data folder>/<appName>", made when missing; a null text when it cannot be made.
    QString applicationDocumentsDirectory();

    // Writes the context's changes, unless the store file changed since it was last seen: then the user
    // is told and nothing is written (the changes stay in the context).
    void save();

private:
    struct FileStamp
    {
        double mdate = 0;
        quint32 changeCounter = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp stampOf(const QString& path);

    QString m_dataName;
    QString m_dataType;
    QString m_appName;
    double m_lastmdate = 0;
    // SQLite bumps this header field on every commit; it catches a save that a coarse file clock
    // leaves at the same date.
    quint32 m_lastChangeCounter = 0;
    QString m_dataPath;
    std::shared_ptr<const platform::Model> m_model;
    bool m_hasCoordinator = false;
    std::unique_ptr<platform::PersistentStore> m_store; // until the context takes it
    std::unique_ptr<platform::ObjectContext> m_context;
};

} // namespace detail

} // namespace stroven
