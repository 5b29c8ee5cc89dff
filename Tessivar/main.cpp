#include "Stroven/services/MYApplicationDelegate.h"
#include "Tessivar/journal/AppDelegate.h"
#include "Tessivar/journal/AppExecutor.h"
#include "Tessivar/journal/JournalDocumentStore.h"
#include "Tessivar/journal/JournalRecorderHost.h"
#include "Tessivar/journal/JournalRecovery.h"
#include "Tessivar/window/InspectorController.h"
#include "Tessivar/window/JournalMenus.h"
#include "Tessivar/journal/RecordController.h"
#include "Stroven/foundation/MYGlobalContext.h"
#include "Stroven/foundation/mymacros_cocoa.h"
#include "Stroven/services/MYPluginController.h"
#include "Stroven/services/MYSystemEventsTracker.h"
#include "Tessivar/journal/IndexDocument.h"
#include "Tessivar/journal/JournalCreator.h"
#include "Tessivar/journal/EntryScreenshots.h"
#include "Tessivar/journal/JournalEntryCreator.h"
#include "Tessivar/windows/VisualizationViews.h"
#include "Tessivar/journal/JournalFolder.h"
#include "Tessivar/journal/MYApplication.h"
#include "Tessivar/journal/OtherJournalProxy.h"
#include "Tessivar/journal/StoreJournals.h"
#include "Tessivar/journal/Top10PanelController.h"
#include "Tessivar/journal/TextScraps.h"
#include "platform/documents/DocumentController.h"
#include "platform/documents/WindowController.h"
#include "platform/events/MethodInvoker.h"
#include "platform/files/XdgTrash.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/events/TerminationRequests.h"
#include "platform/ipc/ApplicationService.h"
#include "platform/ipc/DesktopIntegration.h"
#include "platform/ipc/SingleInstance.h"
#include "platform/web/WebEngine.h"

#include <QFileInfo>
#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include <memory>

namespace {

// The status menu: its first item describes the status item, and its submenu is the item's menu.
std::unique_ptr<QMenu> makeStatusMenu(tessivar::AppDelegate& delegate, tessivar::OtherJournalProxy& otherJournals)
{
    auto menu = std::make_unique<QMenu>();
    QAction* item = menu->addAction(QStringLiteral("Tessivar"));
    auto* submenu = new QMenu(menu.get());
    QObject::connect(submenu->addAction(QStringLiteral("Record Now")), &QAction::triggered, &delegate,
                     [&delegate] { delegate.recordJournalNow(); });
    QObject::connect(submenu->addAction(QStringLiteral("New Note")), &QAction::triggered, &delegate,
                     [&delegate] { delegate.createNoteDocument(); });
    // The other open journals' submenus come here as the menu opens.
    otherJournals.setMenuAnchor(submenu, submenu->addSeparator());
    QObject::connect(submenu->addAction(QStringLiteral("Top 10")), &QAction::triggered, &delegate,
                     [&delegate] { delegate.toggleTop10Panel(); });
    QObject::connect(submenu->addAction(QStringLiteral("Journals")), &QAction::triggered, &delegate,
                     [&delegate] { delegate.showIndexWindow(); });
    submenu->addSeparator();
    QObject::connect(submenu->addAction(QStringLiteral("Install Plug-in…")), &QAction::triggered, &delegate,
                     [&delegate] { delegate.installPlugin(); });
    QObject::connect(submenu->addAction(QStringLiteral("Open Plug-in Folder")), &QAction::triggered, &delegate,
                     [&delegate] { delegate.openPluginFolder(); });
    submenu->addSeparator();
    QObject::connect(submenu->addAction(QStringLiteral("Quit Tessivar")), &QAction::triggered, &delegate,
                     [&delegate] { delegate.terminate(); });
    item->setMenu(submenu);
    return menu;
}

} // namespace

#include <cstdio>
#include <cstring>

// Sanitizer builds only: libraries the web engine loads keep allocations until the process ends, and
// the engine's own code deletes some objects by a base of another size.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0:new_delete_type_mismatch=0";
}

namespace {

const char kUsage[] =
    "Usage: tessivar [OPTION] [FILE|URL]...\n"
    "Records what you work on into journals. Files (journals, views, records, links, plug-ins) and\n"
    "vovuzorad: URLs are opened by the running Tessivar, which is started when none runs.\n"
    "\n"
    "  --new-journal FOLDER   make a journal folder (with its parents), print its journal file's\n"
    "                         path and exit; its journal records from its first opening\n"
    "  --record-pasteboard    record what the clipboard holds into the current journal\n"
    "  --quit                 quit the running Tessivar, as its Quit command does\n"
    "  --help                 show this list and exit\n"
    "  --                     what follows are file names, even when they begin with \"-\"\n"
    "\n"
    "SIGTERM, SIGHUP and SIGINT end Tessivar without questions; what was recorded is saved first.\n";

// Whether the option stands before "--".
bool hasOption(int argc, char** argv, const char* option)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        if (std::strcmp(argv[i], option) == 0)
            return true;
    }
    return false;
}

// "--new-journal DIR/NAME": the folder to make, or null when the option is not given.
const char* newJournalArgument(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return nullptr;
        if (std::strcmp(argv[i], "--new-journal") == 0)
            return argv[i + 1];
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (hasOption(argc, argv, "--help") || hasOption(argc, argv, "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const char* newJournal = newJournalArgument(argc, argv);
    // Making a journal shows nothing, so it needs no display.
    if (newJournal && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The web engine's schemes can only be registered before the application object exists; making a
    // journal shows no page.
    if (!newJournal)
        platform::web::startWebEngine();
    tessivar::MYApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessivar"));
    QApplication::setOrganizationDomain(QStringLiteral("pelvaro.com"));
    tessivar::setViewThumbnailMakers({tessivar::smallThumbnail, tessivar::reportThumbnail, nullptr});
    if (newJournal) {
        QString why;
        const QString store = tessivar::createJournalAt(QString::fromLocal8Bit(newJournal), &why);
        if (store.isEmpty()) {
            std::fprintf(stderr, "tessivar: cannot make the journal %s: %s\n", newJournal,
                         why.toLocal8Bit().constData());
            return 1;
        }
        // As the creation panel with its "start recording" box on.
        platform::UserDefaults::standard().setBoolForKey(true, QStringLiteral("do_record"));
        if (!platform::UserDefaults::standard().synchronize())
            std::fputs("tessivar: could not save the settings\n", stderr);
        std::printf("%s\n", store.toLocal8Bit().constData());
        return 0;
    }

    using platform::ipc::SingleInstance;
    switch (SingleInstance::claimOrForward(QApplication::arguments().mid(1))) {
    case SingleInstance::Outcome::Forwarded:
        return 0;
    case SingleInstance::Outcome::Refused:
    case SingleInstance::Outcome::Failed:
        return 1;
    case SingleInstance::Outcome::Primary:
    case SingleInstance::Outcome::Alone:
        break;
    }
    // Nothing runs that could quit; starting only to quit would ask questions for nothing.
    if (hasOption(argc, argv, "--quit")) {
        std::fputs("tessivar: Tessivar is not running\n", stderr);
        return 0;
    }
    (void)platform::ipc::installDesktopFileIfMissing(stroven::MYApplicationDelegate::programPath());
    // File managers picture journal files with the preview program beside us.
    (void)platform::ipc::installMimePackageIfMissing();
    (void)platform::ipc::installThumbnailerIfMissing(
        QFileInfo(stroven::MYApplicationDelegate::programPath()).absolutePath() +
        QStringLiteral("/tessivar-preview"));

    // Before any journal opens: the copies an earlier run left behind are looked at first.
    tessivar::JournalRecovery recovery(platform::DocumentController::sharedDocumentController());
    tessivar::StoreJournals documents(platform::DocumentController::sharedDocumentController());
    tessivar::AppDelegate delegate(platform::ipc::ApplicationService::shared(), &documents);
    documents.setDelegate(&delegate);
    delegate.setupUpdater();
    // Logout, shutdown or a service manager: nobody answers questions, what was recorded is saved.
    platform::TerminationRequests termination;
    QObject::connect(&termination, &platform::TerminationRequests::requested, &delegate,
                     [&delegate](const QString& reason) { (void)delegate.terminateWithoutQuestions(reason); });

    // The recorder's road: front switches reach the tracker, whose delegate is the recorder; passes
    // write into the current journal.
    stroven::MYGlobalContext globalContext;
    globalContext.awakeFromNib();
    tessivar::JournalRecorderHost recorderHost;
    documents.connectRecorderHost(recorderHost);
    recorderHost.hooks.updateStatus = [&delegate] { delegate.updateStatus(); };
    recorderHost.hooks.makeFileSnapshot = [](const QString& urlPath, const QString& recid) {
        return tessivar::makeFileSnapshot(urlPath, recid).value_or(QString());
    };
    stroven::MYPluginController plugins;
    tessivar::RecordController recorder(&recorderHost);
    // One view of the desktops for the recorder and the status item.
    recorder.setActiveSpaceSource(documents.activeSpaceSource());
    recorder.setPluginController(&plugins);
    recorder.awakeFromNib();
    stroven::MYSystemEventsTracker tracker;
    tracker.setDelegate(&recorder);
    delegate.recordController = &recorder;
    tessivar::AppExecutor executor;
    executor.pluginController = &plugins;
    executor.documents = &documents;
    delegate.appExecutor = &executor;
    tessivar::Top10PanelController top10;
    top10.appExecutor = &executor;
    executor.delegate = &top10;
    delegate.top10PanelController = &top10;
    tessivar::IndexDocument masterIndex;
    masterIndex.hooks.clearActiveJournal = [&delegate] { delegate.setActiveJournal(nullptr); };
    masterIndex.hooks.revealInOpenJournal = [](const QString& journalId, const QString& recid) {
        for (platform::Document* document : platform::DocumentController::sharedDocumentController().documents()) {
            auto* journal = qobject_cast<tessivar::JournalDocumentStore*>(document);
            if (!journal || journal->journalID() != journalId)
                continue;
            const QList<platform::WindowController*> controllers = journal->windowControllers();
            if (!controllers.isEmpty())
                (void)platform::invokeMethod(controllers.first(), "revealRecordID", {recid});
            return true;
        }
        return false;
    };
    masterIndex.hooks.openJournalFile = [&documents](const QString& path) {
        QString error;
        // A file that is there but unreadable was reported by the opening itself.
        if (!documents.openDocument(QUrl::fromLocalFile(path), true, &error) && !QFileInfo(path).isFile())
            stroven::MYDisplayError(QStringLiteral("The journal could not be opened."), error);
    };
    masterIndex.hooks.trashFile = [](const QString& path) { return !platform::XdgTrash::trashItem(path).isNull(); };
    masterIndex.hooks.createJournal = [&delegate](QObject* sender) { delegate.createJournal(sender); };
    documents.setMasterIndex(&masterIndex);
    delegate.indexDocument = &masterIndex;
    tessivar::JournalEntryCreator entryCreator;
    delegate.entryCreator = &entryCreator;
    tessivar::JournalCreator journalCreator;
    // The new journal's main window makes it the default, as its menu command would.
    journalCreator.setMakeCurrent([](tessivar::JournalDocumentStore* journal) {
        const QList<platform::WindowController*> controllers = journal->windowControllers();
        if (!controllers.isEmpty())
            (void)platform::invokeMethod(controllers.first(), "makeDefaultJournal", {});
    });
    journalCreator.awakeFromNib();
    delegate.journalCreator = &journalCreator;
    tessivar::InspectorController inspector;
    delegate.inspectorController = &inspector;
    tessivar::OtherJournalProxy otherJournals(&delegate, platform::DocumentController::sharedDocumentController());
    const std::unique_ptr<QMenu> statusMenu = makeStatusMenu(delegate, otherJournals);
    // While a screen movie records, the status menu can stop it too.
    if (QMenu* commands = statusMenu->actions().value(0) ? statusMenu->actions().first()->menu() : nullptr) {
        QAction* stop = new QAction(QStringLiteral("Stop Recording"), commands);
        stop->setVisible(false);
        commands->insertAction(commands->actions().value(0), stop);
        QObject::connect(stop, &QAction::triggered, &entryCreator, &tessivar::JournalEntryCreator::stopRecordingMovie);
        QObject::connect(&entryCreator, &tessivar::JournalEntryCreator::movieRecordingChanged, stop, &QAction::setVisible);
    }
    delegate.setStatusBarMenu(statusMenu.get());
    if (QMenu* commands = statusMenu->actions().value(0) ? statusMenu->actions().first()->menu() : nullptr) {
        commands->setTitle(QStringLiteral("&Tessivar"));
        tessivar::JournalMenus::setApplicationMenu(commands);
    }
    // With a status item the program lives on without windows; without one, closing the last quits.
    QApplication::setQuitOnLastWindowClosed(!QSystemTrayIcon::isSystemTrayAvailable());

    QTimer::singleShot(0, &delegate, [&delegate, &recovery] {
        delegate.applicationDidFinishLaunching();
        recovery.recoverLeftCopies();
    });
    const int status = QApplication::exec();
    // The journals and their windows go while the application object is whole: closed ones first,
    // then those still open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qDeleteAll(platform::DocumentController::sharedDocumentController().documents());
    return status;
}
