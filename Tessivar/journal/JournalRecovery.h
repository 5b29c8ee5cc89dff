#pragma once
// Recovery copies of the open journals, so that a crash, a kill or a power cut loses next to nothing
// of what was recorded, while the program still never writes a journal's own file by itself. While a
// journal holds unsaved changes, its store with those changes is copied to
// "${APP_SUPPORT}/Recovered/.autosave/<journalid>.tessivar" at most once a minute, and a few seconds
// after a new entry; the copy is written off the main thread. A journal that is saved, or closed
// without saving, loses its copy.
//
// A copy still there at the next start means the program did not end well: the journal it was made
// for opens with the copy's contents as unsaved changes (when the copy is newer than its file); a copy
// of an untitled journal, or of one whose file is gone, becomes a new journal folder under
// "${APP_SUPPORT}/Recovered/" and a desktop notification says where.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace platform {
class Document;
class DocumentController;
} // namespace platform

namespace tessivar {

class JournalDocumentStore;

inline const QString kJournalRecoveredNotification = QStringLiteral("JournalRecovered");

class JournalRecovery : public QObject
{
    Q_OBJECT
public:
    // Looks at the copies left behind and watches every journal the controller gets from then on;
    // the instance the journals ask while it lives.
    explicit JournalRecovery(platform::DocumentController& controller, QObject* parent = nullptr);
    ~JournalRecovery() override;
    static JournalRecovery* instance();

    // "${APP_SUPPORT}/Recovered/.autosave".
    static QString copiesFolder();

    // How long after a new entry, and at least between two copies of one journal.
    void setDelays(int afterNewEntryMs, int betweenCopiesMs);

    // After launching: opens the journals left with newer unsaved changes, and turns the copies of
    // untitled journals and of journals whose file is gone into journals under "Recovered".
    void recoverLeftCopies();
    // Called by a journal that has read its file: takes the copy left for that file, when it is
    // newer, as the journal's unsaved changes.
    void journalDidRead(JournalDocumentStore* journal, const QUrl& url);
    // The end could not put the journal anywhere: its copy is brought up to date and kept for the
    // next start. False when even that failed.
    bool keepCopyOf(JournalDocumentStore* journal);

signals:
    // A journal's copy is on disk (tests and logs follow it).
    void copyWritten(const QString& path);

private:
    struct Watch;
    void watch(platform::Document* document);
    void changed(Watch* w, bool newEntry);
    void writeCopy(Watch* w);
    void saved(Watch* w);
    void ended(Watch* w);
    QString copyPathFor(JournalDocumentStore* journal);
    bool recoverAsNewJournal(const QString& copy);
    bool dropIfOutOfDate(const QString& copy, const QString& file);

    platform::DocumentController& m_controller;
    std::vector<std::unique_ptr<Watch>> m_watches;
    // Left by an earlier run: by the canonical path of their journal's file, and those without one.
    QHash<QString, QString> m_copiesByFile;
    QStringList m_orphanCopies;
    int m_afterNewEntryMs = 3000;
    int m_betweenCopiesMs = 60000;
};

} // namespace tessivar
