#pragma once
// The master index of journals: the busy periods of every journal ever saved, in a store of its own
// ("${APP_SUPPORT}/MasterJournalIndex.tessivarix"), shown in the "Journals" window through an entry
// filter. A journal's save replaces its rows; the index is written about a second later and as the
// last step of the program's end.

#include "Tessivar/journal/JournalFilter.h"
#include "platform/store/ManagedObject.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace platform {
class ArrayController;
class Model;
class ObjectContext;
class PersistentStore;
} // namespace platform
namespace stroven {
class MYSearchField;
class MYWindow;
} // namespace stroven
class QTableView;

namespace tessivar {

// One busy period of one journal, with what the index window shows of it.
class IndexEntry : public platform::ManagedObject
{
    Q_OBJECT
public:
    using platform::ManagedObject::ManagedObject;
    // "journalName", "previewItemURL", "fileIcon", "duration" beside the attributes.
    QVariant valueForKey(const QString& key) const override;

    QString journalName() const;
    QUrl previewItemURL() const;
    QImage fileIcon() const;
    // Milliseconds; 6000 for a period shorter than a second or ending before 1970.
    qint64 duration() const;
};

// The day of a date: its seconds since 1 January 2001 GMT, whole days down, as a date.
QDateTime indexDay(const QDateTime& date);

class IndexDocument : public QObject, public JournalFilterDocument
{
    Q_OBJECT
public:
    struct Hooks
    {
        // The delegate's active journal is cleared.
        std::function<void()> clearActiveJournal;
        // Reveals the entry in the open journal of that id; false when no such journal is open.
        std::function<bool(const QString& journalId, const QString& recid)> revealInOpenJournal;
        // Opens a journal file through the program's own open road.
        std::function<void(const QString& path)> openJournalFile;
        // Moves one file to the trash.
        std::function<bool(const QString& path)> trashFile;
        std::function<void(QObject* sender)> createJournal;
    };

    // storePath empty: "${APP_SUPPORT}/MasterJournalIndex.tessivarix".
    explicit IndexDocument(const QString& storePath = QString(), QObject* parent = nullptr);
    ~IndexDocument() override;

    Hooks hooks;

    static std::shared_ptr<const platform::Model> managedObjectModel();
    // Made on first use; a store that cannot be added is reported and the index stays empty.
    platform::ObjectContext* managedObjectContext() const override;
    stroven::MYSearchEngine* searchEngine() const override { return nullptr; }
    platform::PersistentStore* persistentStoreCoordinator() const;

    void removeEntriesForJournalID(const QString& journalId, const QDateTime& beforeDate = {});
    platform::ManagedObject* recordEntryRecID(const QString& recid, const QString& journalId, const QVariantMap& row);
    // A journal's save: its rows replaced by these; the index is written a second later.
    void replaceJournalRows(const QString& journalId, const QList<QVariantMap>& rows);

    QWidget* window();
    platform::ArrayController* allJournalEntries();
    JournalFilter* journalFilter() const { return m_filter; }
    stroven::MYSearchField* searchField();

    Q_INVOKABLE void awakeFromNib();
    // Saves when there are changes; false when the save failed (logged).
    Q_INVOKABLE bool save();
    Q_INVOKABLE void showWindows(QObject* sender = nullptr);
    void windowDidBecomeMain();
    Q_INVOKABLE void revealSelectedRecord(QObject* sender = nullptr);
    Q_INVOKABLE void deleteSelection(QObject* sender = nullptr);
    Q_INVOKABLE void createJournal(QObject* sender = nullptr);
    bool revealRecordIDInJournalID(const QString& recid, const QString& journalId);
    bool revealRecordID(const QString& recid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeWindow();
    bool openClosedJournal(const QString& journalId, const QString& recid);
    void reconfig();

    QString m_storePath;
    mutable std::unique_ptr<platform::ObjectContext> m_context;
    platform::ArrayController* m_entries = nullptr;
    JournalFilter* m_filter = nullptr;
    QPointer<stroven::MYWindow> m_window;
    stroven::MYSearchField* m_searchField = nullptr;
    QTableView* m_table = nullptr;
    QTimer m_saveSoon;
};

} // namespace tessivar
