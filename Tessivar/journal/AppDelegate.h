#pragma once
// The application's delegate: launch and quit, the journal that records (current) and the journal in
// front (active), the status item's image, and the application-level commands, most of which go to
// a controller. The controllers are outlets set by whoever builds the application; the commands
// reach them by method name, so a missing controller only logs.

#include "Stroven/services/MYApplicationDelegate.h"
#include "Tessivar/journal/JournalDocuments.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>

#include <functional>

class QTimer;

namespace platform {
class ManagedObject;
class ObjectContext;
}

namespace stroven {
class MYPluginInstaller;
}

namespace tessivar {

class JournalWindows;
class UpdateChecker;

class AppDelegate : public stroven::MYApplicationDelegate
{
    Q_OBJECT
    Q_PROPERTY(QObject* activeJournalManagedObjectContext READ activeJournalContextObject NOTIFY
                   activeJournalManagedObjectContextChanged)
    Q_PROPERTY(QString statusImageName READ statusImageName NOTIFY statusChanged)

public:
    // `documents` is not owned and must outlive the delegate.
    AppDelegate(platform::ipc::ApplicationService& service, JournalDocuments* documents, QObject* parent = nullptr);
    ~AppDelegate() override;

    static AppDelegate* shared();

    JournalDocuments* documents() const { return m_documents; }

    JournalHandle* currentJournal() const;
    // Always refreshes the status.
    void setCurrentJournal(JournalHandle* journal);
    JournalHandle* activeJournal() const;
    void setActiveJournal(JournalHandle* journal);
    platform::ObjectContext* activeJournalManagedObjectContext() const;
    // nullptr stands for the shared data store's context.
    void setActiveJournalManagedObjectContext(platform::ObjectContext* context);
    // The current journal's context: where the recorder and the application-level commands write.
    platform::ObjectContext* sharedManagedObjectContext() const;
    // The shared context's dictionary; empty before it is prepared.
    QVariantMap globalContext() const;

    // "non-recording", "pause" or "recording".
    QString statusImageName() const { return m_statusImageName; }
    Q_INVOKABLE void updateStatus();
    Q_INVOKABLE void deferAllDocumentWindows();

    // Points the update checker at the feed; made once by the constructor's caller before launching.
    void setupUpdater();
    UpdateChecker* updater() const { return m_updater; }

    void applicationDidFinishLaunching() override;
    // Asked once launching has finished and nothing else opened a journal; false when the most
    // recent journal was reopened instead.
    bool applicationShouldOpenUntitledFile();
    // Saves the master index; the quit goes on whatever happens.
    bool applicationShouldTerminate();
    void saveMasterIndex();
    void applicationWillTerminate() override;
    // The Quit command: the should-terminate step, the review of unsaved journals, then the quit.
    Q_INVOKABLE void terminate(QObject* sender = nullptr);
    // Ending when nobody can answer (a termination signal, the end of the desktop session): open
    // dialogs are rejected and further ones logged, every journal with a file is saved, an untitled
    // journal holding entries, and a journal whose save failed, is saved under
    // "${APP_SUPPORT}/Recovered/", then the quit steps run and the program exits: with status 0 when
    // every journal is on disk (the answer), else 1. A second request meanwhile changes nothing.
    bool terminateWithoutQuestions(const QString& reason);
    // Where an untitled journal goes when the program ends without questions: a new journal
    // folder named by the date and time.
    static QUrl recoveredJournalURL(const QDateTime& when);

    // Commands.
    Q_INVOKABLE void recordJournalNow(QObject* sender = nullptr);
    Q_INVOKABLE void recordPasteboard(QObject* sender = nullptr);
    Q_INVOKABLE void createNote(QObject* sender = nullptr);
    Q_INVOKABLE void createEntry(QObject* sender = nullptr);
    Q_INVOKABLE void createScreenshot(QObject* sender = nullptr);
    Q_INVOKABLE void createMovie(QObject* sender = nullptr);
    Q_INVOKABLE void createNoteDocument(QObject* sender = nullptr);
    Q_INVOKABLE void createJournal(QObject* sender = nullptr);
    Q_INVOKABLE void showTop10Panel(QObject* sender = nullptr);
    Q_INVOKABLE void toggleTop10Panel(QObject* sender = nullptr);
    Q_INVOKABLE void toggleJournalInspector(QObject* sender = nullptr);
    Q_INVOKABLE void hideJournalInspector(QObject* sender = nullptr);
    Q_INVOKABLE void showSearchWindow(QObject* sender = nullptr);
    Q_INVOKABLE void showIndexWindow(QObject* sender = nullptr);
    // The plug-in installer's two commands: pick an archive and install it; show the plug-in folder.
    Q_INVOKABLE void installPlugin(QObject* sender = nullptr);
    Q_INVOKABLE void openPluginFolder(QObject* sender = nullptr);

    // A click on a "RecordAdded" notification: the first journal holding the entry shows it in the
    // inspector, which is shown and stays while the program is inactive.
    Q_INVOKABLE void notificationWasClicked(const QString& recid);
    // Finds the front window's document in the open journals, else searches the metadata index.
    Q_INVOKABLE void searchRelevant(QObject* sender = nullptr);
    // The journal windows the opening roads use; the delegate's own by-name access unless set. Not owned.
    void setJournalWindows(JournalWindows* windows);
    JournalWindows* journalWindows() const;
    // The event search window, made on first use.
    QObject* eventSearch();

    // Outlets.
    QPointer<QObject> recordController;
    QPointer<QObject> top10PanelController;
    // Reopens recorded items (AppExecutor).
    QPointer<QObject> appExecutor;
    QPointer<QObject> inspectorController;
    QPointer<QObject> journalCreator;
    QPointer<QObject> entryCreator;
    QPointer<QObject> indexDocument;
    QPointer<QObject> eventSearchController;
    // Installs ".tessiplugin" archives into ${APP_SUPPORT_PLUGINS}; made with the delegate.
    QPointer<stroven::MYPluginInstaller> pluginInstaller;

signals:
    void currentJournalChanged();
    void activeJournalChanged();
    void activeJournalManagedObjectContextChanged();
    void statusChanged(const QString& imageName);

protected:
    bool doOpenMostRecentDocument(const QUrl& url) override;
    QList<QUrl> recentDocumentURLs() const override;
    bool openDocumentWithContentsOfURLDisplay(const QUrl& url, bool display, QString* error) override;
    // Files handed to us, by their ending (letter case counted): plug-in archives, view files, record
    // files, link files, else a journal or note. Always true.
    bool applicationOpenFile(const QString& path) override;
    // "vovuzorad" URLs: add-journal makes an entry, a link id opens its link file.
    bool applicationOpenLocation(const QUrl& url) override;
    // The Quit command from outside runs as the menu's does.
    void quitRequested() override;
    // The Services entry: entries from the pasteboard in the current journal; nothing is reported.
    void handleFromServiceUserDataError(QClipboard* pasteboard, const QString& userData, QString* error) override;
    // Scripts: the journal commands and making a note.
    platform::ipc::ScriptReply handleScriptRequest(const platform::ipc::ApplicationRequest& request) override;
    // Makes the note's entry in the context; the entry helper of the journal core.
    virtual bool makeNoteEntry(platform::ObjectContext* context, const QUrl& noteFile);
    // The recorder's pasteboard road: entries from the clipboard in the context.
    virtual void createFromPasteboard(platform::ObjectContext* context);

private:
    QObject* activeJournalContextObject() const;
    // Saves the journal as a new journal folder under "Recovered" and logs where.
    bool saveAsRecovered(JournalHandle* journal);
    // `leaving` is being destroyed and may still be listed among the open journals.
    void refreshStatus(JournalHandle* leaving);
    void makeTop10Panel();
    void forwardToEntryCreator(const char* method, QObject* sender);
    void restoreDeferedDocumentWindows();
    bool forward(QObject* target, const char* outlet, const char* method, const QVariantList& args);
    void openRecordFile(const QString& path);
    void openLinkFile(const QString& path);
    void openDocumentFile(const QString& path);
    void openLinkNow(const QString& path);
    void typeTestEventSearch();

    JournalDocuments* m_documents;
    // A journal referred to but not kept alive.
    struct WatchedJournal
    {
        JournalHandle* handle = nullptr;
        QPointer<QObject> object;
        QMetaObject::Connection connection;

        JournalHandle* get() const { return object ? handle : nullptr; }
        void watch(AppDelegate* owner, JournalHandle* journal, std::function<void()> gone);
    };
    WatchedJournal m_current;
    WatchedJournal m_active;
    QPointer<platform::ObjectContext> m_activeContext;
    bool m_activeContextSet = false;
    QString m_statusImageName;
    UpdateChecker* m_updater = nullptr;
    QUrl m_quitJournalURL;
    bool m_quitJournalTaken = false;
    bool m_endingWithoutQuestions = false;
    bool m_willTerminateDone = false;
    JournalWindows* m_journalWindows = nullptr;
    // One pending open per link file.
    QHash<QString, QTimer*> m_pendingLinks;
};

// An entry of the journal whose url_path is the URL text, or else whose title contains the title
// (case and diacritics ignored); nullptr when none is.
platform::ManagedObject* relevantEntry(platform::ObjectContext* context, const QString& url, const QString& title);

} // namespace tessivar
