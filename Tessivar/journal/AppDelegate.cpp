#include "Tessivar/journal/AppDelegate.h"
#include "Tessivar/journal/StatusImages.h"

#include "Stroven/services/MYPluginInstaller.h"
#include "Tessivar/window/JournalDocument.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/MYGlobalContext.h"
#include "Stroven/foundation/MYContextDictionary.h"
#include "Stroven/foundation/ValueArchive.h"
#include "Stroven/foundation/mymacros_cocoa.h"
#include "Stroven/foundation/myfiles.h"
#include "Stroven/services/MYDataStore.h"
#include "Tessivar/journal/JournalNotifications.h"
#include "Tessivar/journal/JournalDocumentStore.h"
#include "Tessivar/journal/PasteboardEntries.h"
#include "Tessivar/journal/ScriptingCommands.h"
#include "Tessivar/journal/UpdateChecker.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dialogs/DialogEngine.h"
#include "platform/documents/DocumentController.h"
#include "platform/ipc/ApplicationService.h"
#include "platform/events/MethodInvoker.h"
#include "platform/events/TerminationRequests.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/store/ObjectContext.h"
#include "platform/values/Values.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLoggingCategory>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>

Q_LOGGING_CATEGORY(lcAppDelegate, "tessivar.appdelegate", QtInfoMsg)

namespace tessivar {

namespace {

const QString kActiveJournal = QStringLiteral("active_journal");


platform::ObjectContext* sharedStoreContext()
{
    auto* store = stroven::MYDataStore::sharedInstance();
    return store ? store->managedObjectContext() : nullptr;
}

QVariant globalValue(const QString& key)
{
    auto* content = stroven::MYGlobalContext::sharedContent();
    return content ? content->valueForKey(key) : QVariant();
}

void setGlobalValue(const QString& key, const QVariant& value)
{
    if (auto* content = stroven::MYGlobalContext::sharedContent())
        (void)content->setValueForKey(key, value);
}

} // namespace

AppDelegate::AppDelegate(platform::ipc::ApplicationService& service, JournalDocuments* documents, QObject* parent)
    : MYApplicationDelegate(service, parent), m_documents(documents)
{
    pluginInstaller = new stroven::MYPluginInstaller(this);
    pluginInstaller->setPluginExtension(QStringLiteral("tessiplugin"));
    pluginInstaller->awakeFromNib();
    m_statusImageName = QStringLiteral("non-recording");
    setRecordAddedClickHandler([this](const QString& recid) { notificationWasClicked(recid); });
    QFile scripting(stroven::f(QStringLiteral("${APP_RESOURCES}/dbus/com.pelvaro.Tessivar.Scripting.xml")));
    if (scripting.open(QIODevice::ReadOnly))
        service.setScriptingInterface(QString::fromUtf8(scripting.readAll()));
    else
        qCWarning(lcAppDelegate).noquote() << "no scripting interface:" << scripting.fileName();
}

AppDelegate::~AppDelegate()
{
    setRecordAddedClickHandler({});
}

AppDelegate* AppDelegate::shared()
{
    return qobject_cast<AppDelegate*>(applicationDelegate());
}

void AppDelegate::WatchedJournal::watch(AppDelegate* owner, JournalHandle* journal, std::function<void()> gone)
{
    // A journal that goes away stops being referred to without telling us first.
    QObject::disconnect(connection);
    handle = journal;
    object = journal ? journal->journalObject() : nullptr;
    connection = object ? QObject::connect(object, &QObject::destroyed, owner, [this, gone = std::move(gone)] {
        handle = nullptr;
        gone();
    })
                        : QMetaObject::Connection();
}

JournalHandle* AppDelegate::currentJournal() const
{
    return m_current.get();
}

void AppDelegate::setCurrentJournal(JournalHandle* journal)
{
    m_current.watch(this, journal, [this, journal] {
        refreshStatus(journal);
        emit currentJournalChanged();
    });
    emit currentJournalChanged();
    updateStatus();
}

JournalHandle* AppDelegate::activeJournal() const
{
    return m_active.get();
}

void AppDelegate::setActiveJournal(JournalHandle* journal)
{
    m_active.watch(this, journal, [this] {
        emit activeJournalChanged();
        setActiveJournalManagedObjectContext(nullptr);
    });
    emit activeJournalChanged();
    setActiveJournalManagedObjectContext(journal ? journal->managedObjectContext() : nullptr);
}

platform::ObjectContext* AppDelegate::activeJournalManagedObjectContext() const
{
    return m_activeContext;
}

QObject* AppDelegate::activeJournalContextObject() const
{
    return m_activeContext;
}

void AppDelegate::setActiveJournalManagedObjectContext(platform::ObjectContext* context)
{
    m_activeContextSet = true;
    if (!context) {
        // The entry panels must not go on writing into a journal that left.
        if (entryCreator && m_activeContext &&
            entryCreator->property("managedObjectContext").value<QObject*>() == m_activeContext.data())
            entryCreator->setProperty("managedObjectContext", QVariant::fromValue<QObject*>(nullptr));
        setGlobalValue(QStringLiteral("last_app_id"), QVariant());
        setGlobalValue(QStringLiteral("top10_app_id"), QVariant());
        m_activeContext = sharedStoreContext();
    } else {
        const QVariant appId = globalValue(QStringLiteral("app_id"));
        setGlobalValue(QStringLiteral("last_app_id"), appId);
        setGlobalValue(QStringLiteral("top10_app_id"), appId);
        m_activeContext = context;
    }
    emit activeJournalManagedObjectContextChanged();
}

platform::ObjectContext* AppDelegate::sharedManagedObjectContext() const
{
    JournalHandle* journal = currentJournal();
    return journal ? journal->managedObjectContext() : nullptr;
}

QVariantMap AppDelegate::globalContext() const
{
    auto* content = stroven::MYGlobalContext::sharedContent();
    return content ? content->dictionary() : QVariantMap();
}

void AppDelegate::updateStatus()
{
    refreshStatus(nullptr);
}

void AppDelegate::refreshStatus(JournalHandle* leaving)
{
    JournalHandle* current = currentJournal();
    const bool doRecord = platform::UserDefaults::standard().boolForKey(QStringLiteral("do_record"));
    QString image;
    if (!current)
        image = QStringLiteral("non-recording");
    else if (!doRecord)
        image = QStringLiteral("pause");
    else if (current->thisSpaceOnly() && !current->isWindowOnActiveDesktop())
        image = QStringLiteral("pause");
    else
        image = QStringLiteral("recording");

    if (m_documents) {
        const QList<JournalHandle*> journals = m_documents->openJournals();
        for (JournalHandle* journal : journals)
            if (journal != leaving)
                journal->setAutoRecording(journal == current && doRecord);
    }
    const bool changed = image != m_statusImageName;
    m_statusImageName = image;
    if (QSystemTrayIcon* item = statusBarItem()) {
        QIcon icon = statusImage(image);
        icon.setIsMask(true);
        item->setIcon(icon);
    }
    if (changed)
        emit statusChanged(image);
}

void AppDelegate::deferAllDocumentWindows()
{
    if (!m_documents)
        return;
    const QList<JournalHandle*> journals = m_documents->openJournals();
    for (JournalHandle* journal : journals)
        journal->deferOrderFront();
    QTimer::singleShot(100, this, [this] { restoreDeferedDocumentWindows(); });
}

void AppDelegate::restoreDeferedDocumentWindows()
{
    if (!m_documents)
        return;
    const QList<JournalHandle*> journals = m_documents->openJournals();
    for (JournalHandle* journal : journals)
        journal->restoreDeferedOrder();
}

void AppDelegate::setupUpdater()
{
    if (!m_updater)
        m_updater = new UpdateChecker(this);
    m_updater->setFeedURL(UpdateChecker::defaultFeedURL());
}

void AppDelegate::applicationDidFinishLaunching()
{
    MYApplicationDelegate::applicationDidFinishLaunching();

    if (!m_activeContextSet)
        setActiveJournalManagedObjectContext(nullptr);

    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    const QString recentDirs = stroven::f(QStringLiteral("${APP_SUPPORT}/Recent Folders"));
    const QString recentFiles = stroven::f(QStringLiteral("${APP_SUPPORT}/Recent Files"));
    defaults.setObjectForKey(recentDirs, QStringLiteral("recent_dirs_location"));
    defaults.setObjectForKey(recentFiles, QStringLiteral("recent_files_location"));
    if (!QDir().mkpath(recentDirs) || !QDir().mkpath(recentFiles))
        qCWarning(lcAppDelegate) << "could not make the recent folders";

    QTimer::singleShot(300, this, [this] { makeTop10Panel(); });

    if (indexDocument)
        (void)platform::invokeMethod(indexDocument, "awakeFromNib", {});

    const QString active = defaults.stringForKey(kActiveJournal);
    if (!active.isEmpty() && m_documents) {
        QString error;
        if (JournalHandle* journal = m_documents->openDocument(QUrl(active), true, &error))
            setCurrentJournal(journal);
        else
            qCInfo(lcAppDelegate).noquote() << "could not reopen" << active << error;
    }

    if (m_updater)
        m_updater->checkForUpdatesInBackground();

    // Once the requests that waited (files of the command line) are answered: an untitled journal
    // only when nothing is open and no recent journal reopens.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_documents || !m_documents->openJournals().isEmpty())
                return;
            if (!applicationShouldOpenUntitledFile())
                return;
            QString error;
            if (!m_documents->openUntitledDocument(&error))
                qCWarning(lcAppDelegate).noquote() << "could not make a journal:" << error;
        },
        Qt::QueuedConnection);
    typeTestEventSearch();
}

void AppDelegate::makeTop10Panel()
{
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    auto descriptors = [](const QString& key) {
        return stroven::ValueArchive::archivedData(QVariantList{QVariantMap{{QStringLiteral("key"), key},
                                                              {QStringLiteral("ascending"), false}}});
    };
    if (platform::isNil(defaults.objectForKey(QStringLiteral("top10_table_descriptors"))))
        defaults.setObjectForKey(descriptors(QStringLiteral("end_date")), QStringLiteral("top10_table_descriptors"));
    if (platform::isNil(defaults.objectForKey(QStringLiteral("related_table_descriptors"))))
        defaults.setObjectForKey(descriptors(QStringLiteral("stare_count")), QStringLiteral("related_table_descriptors"));
    if (top10PanelController)
        (void)platform::invokeMethod(top10PanelController, "awakeFromNib", {});
}

bool AppDelegate::applicationShouldOpenUntitledFile()
{
    return !openMostRecentDocument();
}

bool AppDelegate::doOpenMostRecentDocument(const QUrl& url)
{
    return QFileInfo(url.path()).suffix().compare(QLatin1String("tessivar"), Qt::CaseInsensitive) == 0;
}

QList<QUrl> AppDelegate::recentDocumentURLs() const
{
    return m_documents ? m_documents->recentDocumentURLs() : QList<QUrl>();
}

bool AppDelegate::openDocumentWithContentsOfURLDisplay(const QUrl& url, bool display, QString* error)
{
    if (!m_documents) {
        if (error)
            *error = QStringLiteral("no document controller");
        return false;
    }
    return m_documents->openDocument(url, display, error) != nullptr;
}

platform::ipc::ScriptReply AppDelegate::handleScriptRequest(const platform::ipc::ApplicationRequest& request)
{
    platform::DocumentController& controller = platform::DocumentController::sharedDocumentController();
    if (request.kind == platform::ipc::ApplicationRequest::Kind::ScriptCreate)
        return MYCreateCommand(controller).performDefaultImplementation(request.text);
    JournalHandle* current = currentJournal();
    auto* store = current ? qobject_cast<JournalDocumentStore*>(current->journalObject()) : nullptr;
    return {JournalCommand(controller, store).performDefaultImplementation(request.text)};
}

bool AppDelegate::applicationShouldTerminate()
{
    saveMasterIndex();
    return true;
}

void AppDelegate::saveMasterIndex()
{
    QVariant saved;
    if (indexDocument && (!platform::invokeMethod(indexDocument, "save", {}, &saved) || !saved.toBool()))
        qCWarning(lcAppDelegate) << "could not save the master index";
}

void AppDelegate::terminate(QObject*)
{
    if (!applicationShouldTerminate())
        return;
    // The review may close the current journal; what recorded at the Quit is what reopens.
    JournalHandle* current = currentJournal();
    m_quitJournalURL = current ? current->fileURL() : QUrl();
    m_quitJournalTaken = true;
    if (m_documents && !m_documents->reviewUnsavedDocumentsForQuit()) {
        m_quitJournalTaken = false;
        return;
    }
    QCoreApplication::quit();
}

void AppDelegate::quitRequested()
{
    terminate();
}

namespace {

bool holdsEntries(JournalHandle* journal)
{
    platform::ObjectContext* context = journal->managedObjectContext();
    if (!context)
        return false;
    const auto entries = context->fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"), {}, {}, 1);
    return entries && !entries->isEmpty();
}

// Tests hold the save here to show that a second request cannot break into it: with
// TESSIVAR_TEST_HOLD_SAVE naming a file, "<file>.holding" is made and the save waits (handling
// events) until the file exists, a minute at most.
void holdForTests()
{
    const QString release = qEnvironmentVariable("TESSIVAR_TEST_HOLD_SAVE");
    if (release.isEmpty())
        return;
    QFile holding(release + QStringLiteral(".holding"));
    (void)holding.open(QIODevice::WriteOnly);
    holding.close();
    QElapsedTimer timer;
    timer.start();
    while (!QFileInfo::exists(release) && timer.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

} // namespace

QUrl AppDelegate::recoveredJournalURL(const QDateTime& when)
{
    const QString folder = stroven::f(QStringLiteral("${APP_SUPPORT}/Recovered"));
    const QString stamp = when.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    QString name = stamp;
    // Saving makes the folder "<name>" holding "<name>.tessivar"; neither may be there yet.
    for (int n = 2; QFileInfo::exists(folder + u'/' + name) ||
                    QFileInfo::exists(folder + u'/' + name + QStringLiteral(".tessivar"));
         ++n)
        name = stamp + QStringLiteral(" %1").arg(n);
    return QUrl::fromLocalFile(folder + u'/' + name + QStringLiteral(".tessivar"));
}

bool AppDelegate::saveAsRecovered(JournalHandle* journal)
{
    const QString original = journal->fileURL().toLocalFile();
    const QString what = original.isEmpty() ? QStringLiteral("the untitled journal")
                                            : QString(QStringLiteral("the journal ") + original);
    const QUrl url = recoveredJournalURL(QDateTime::currentDateTime());
    try {
        stroven::ensure_dir_exists(QFileInfo(url.toLocalFile()).absolutePath());
    } catch (const stroven::DirectoryError& e) {
        qCWarning(lcAppDelegate).noquote() << "could not save" << what << "as" << url.toLocalFile() << e.reason();
        return false;
    }
    QString error;
    if (!journal->saveAs(url, &error)) {
        qCWarning(lcAppDelegate).noquote() << "could not save" << what << "as" << url.toLocalFile() << error;
        return false;
    }
    qCWarning(lcAppDelegate).noquote() << what << "was saved as" << journal->fileURL().toLocalFile();
    return true;
}

bool AppDelegate::terminateWithoutQuestions(const QString& reason)
{
    if (m_endingWithoutQuestions) {
        qCInfo(lcAppDelegate).noquote() << reason << "while ending: the save goes on";
        return true;
    }
    m_endingWithoutQuestions = true;
    qCInfo(lcAppDelegate).noquote() << reason << "- saving the journals and ending without questions";
    platform::dialogs::DialogEngine::setUnattended(true);
    platform::TerminationRequests::dismissModalWindows();
    (void)applicationShouldTerminate();
    holdForTests();

    bool everyJournalKept = true;
    const QList<JournalHandle*> journals = m_documents ? m_documents->openJournals() : QList<JournalHandle*>();
    for (JournalHandle* journal : journals) {
        if (!journal->fileURL().isEmpty()) {
            QString error;
            if (journal->save(&error))
                continue;
            qCWarning(lcAppDelegate).noquote()
                << "could not save the journal" << journal->fileURL().toLocalFile() << error;
        } else if (!holdsEntries(journal)) {
            // An untitled journal without entries holds nothing to keep.
            continue;
        }
        // What cannot go into its own file goes into a journal of its own; failing that, the recovery
        // copy brings it back at the next start.
        if (saveAsRecovered(journal))
            continue;
        everyJournalKept = false;
        (void)journal->keepRecoveryCopy();
    }
    if (m_documents)
        m_documents->saveEditedNotes();
    // The current journal, recovered or not, has its file now: it is what reopens.
    applicationWillTerminate();
    if (!everyJournalKept)
        qCCritical(lcAppDelegate) << "ending with a journal that is not saved";
    QCoreApplication::exit(everyJournalKept ? 0 : 1);
    return everyJournalKept;
}

void AppDelegate::applicationWillTerminate()
{
    if (m_willTerminateDone)
        return;
    m_willTerminateDone = true;
    JournalHandle* current = currentJournal();
    QUrl url = current ? current->fileURL() : QUrl();
    if (url.isEmpty() && m_quitJournalTaken)
        url = m_quitJournalURL;
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    if (url.isEmpty())
        defaults.removeObjectForKey(kActiveJournal);
    else
        defaults.setObjectForKey(url.toString(), kActiveJournal);
    // Last, after the journals' own saves at the end, each of which replaced its rows.
    saveMasterIndex();
    MYApplicationDelegate::applicationWillTerminate();
}

bool AppDelegate::forward(QObject* target, const char* outlet, const char* method, const QVariantList& args)
{
    if (!target) {
        qCInfo(lcAppDelegate) << "no" << outlet << "for" << method;
        return false;
    }
    return platform::invokeMethod(target, method, args);
}

void AppDelegate::recordJournalNow(QObject* sender)
{
    (void)forward(recordController, "recorder", "recordJournalNow", {QVariant::fromValue(sender)});
}

void AppDelegate::recordPasteboard(QObject*)
{
    if (platform::ObjectContext* context = sharedManagedObjectContext())
        createFromPasteboard(context);
}

void AppDelegate::handleFromServiceUserDataError(QClipboard*, const QString&, QString*)
{
    if (JournalHandle* journal = currentJournal())
        if (platform::ObjectContext* context = journal->managedObjectContext())
            createFromPasteboard(context);
}

void AppDelegate::createFromPasteboard(platform::ObjectContext* context)
{
    (void)tessivar::createFromPasteboard(context, platform::Pasteboard::general());
}

void AppDelegate::forwardToEntryCreator(const char* method, QObject*)
{
    (void)forward(entryCreator, "entry creator", method,
                  {QVariant::fromValue<QObject*>(sharedManagedObjectContext())});
}

void AppDelegate::createNote(QObject* sender)
{
    forwardToEntryCreator("createNoteInContext", sender);
}

void AppDelegate::createEntry(QObject* sender)
{
    forwardToEntryCreator("createEntryInContext", sender);
}

void AppDelegate::createScreenshot(QObject* sender)
{
    forwardToEntryCreator("createScreenshotInContext", sender);
}

void AppDelegate::createMovie(QObject* sender)
{
    forwardToEntryCreator("createMovieInContext", sender);
}

void AppDelegate::createNoteDocument(QObject*)
{
    // The active context falls back to the shared store's, so the journal itself is what we test.
    JournalHandle* journal = activeJournal();
    platform::ObjectContext* context = journal ? journal->managedObjectContext() : nullptr;
    if (!context) {
        stroven::MYDisplayAlert(QStringLiteral("no document"));
        return;
    }
    const QString folder = journal->notesFolder();
    const QString path = stroven::mk_unique_filename(QString(folder + QStringLiteral("/Untitled Note.tessinoted")));
    const QString templatePath = stroven::f(QStringLiteral("${APP_RESOURCES}/NoteTemplate.tessinoted"));
    // The entry points at the file, so the file comes first.
    if (!QDir().mkpath(folder) || !stroven::cp_file(templatePath, path)) {
        stroven::MYDisplayError(QStringLiteral("The note could not be made."), path);
        return;
    }
    if (!makeNoteEntry(context, QUrl::fromLocalFile(path)))
        qCWarning(lcAppDelegate).noquote() << "no entry for the note" << path;
    QString error;
    if (m_documents && !m_documents->openNoteDocument(path, &error))
        qCWarning(lcAppDelegate).noquote() << "could not open the note" << path << error;
}

bool AppDelegate::makeNoteEntry(platform::ObjectContext* context, const QUrl& noteFile)
{
    return createJournalItemMC(context, QStringLiteral("Note"), QStringLiteral("Untitled Note"), noteFile) != nullptr;
}

void AppDelegate::createJournal(QObject* sender)
{
    (void)forward(journalCreator, "journal creator", "createJournal", {QVariant::fromValue(sender)});
}

void AppDelegate::showTop10Panel(QObject*)
{
    QTimer::singleShot(100, this, [this] {
        (void)forward(recordController, "recorder", "refreshJournalContext", {QVariant()});
    });
    (void)forward(top10PanelController, "Top-10 panel", "showTop10Panel", {});
}

void AppDelegate::toggleTop10Panel(QObject*)
{
    QVariant visible;
    if (top10PanelController && top10PanelController->metaObject()->indexOfMethod("isTop10PanelVisible()") >= 0)
        (void)platform::invokeMethod(top10PanelController, "isTop10PanelVisible", {}, &visible);
    if (!platform::boolValue(visible))
        QTimer::singleShot(100, this, [this] {
            (void)forward(recordController, "recorder", "refreshJournalContext", {QVariant()});
        });
    (void)forward(top10PanelController, "Top-10 panel", "toggleTop10Panel", {});
}

void AppDelegate::toggleJournalInspector(QObject* sender)
{
    (void)forward(inspectorController, "inspector", "toggleJournalInspector", {QVariant::fromValue(sender)});
}

void AppDelegate::hideJournalInspector(QObject* sender)
{
    (void)forward(inspectorController, "inspector", "hideJournalInspector", {QVariant::fromValue(sender)});
}

void AppDelegate::showSearchWindow(QObject* sender)
{
    (void)forward(eventSearch(), "search window", "showWindow", {QVariant::fromValue(sender)});
}

void AppDelegate::showIndexWindow(QObject* sender)
{
    (void)forward(indexDocument, "master index", "showWindows", {QVariant::fromValue(sender)});
}

void AppDelegate::installPlugin(QObject* sender)
{
    if (pluginInstaller)
        pluginInstaller->choosePlugin(sender);
}

void AppDelegate::openPluginFolder(QObject* sender)
{
    if (pluginInstaller)
        pluginInstaller->openPluginDirectory(sender);
}

} // namespace tessivar
