#include "Tessivar/journal/AppDelegate.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/MYGlobalContext.h"
#include "Stroven/foundation/MyManagedObjectContext_ext.h"
#include "Stroven/services/MYPluginInstaller.h"
#include "Tessivar/journal/JournalDocumentStore.h"
#include "Tessivar/journal/JournalFolder.h"
#include "Tessivar/journal/JournalModel.h"
#include "Tessivar/journal/JournalNotifications.h"
#include "Tessivar/journal/JournalWindows.h"
#include "Tessivar/journal/PasteboardEntries.h"
#include "Tessivar/journal/StoreJournals.h"
#include "Tessivar/window/JournalDocument.h"
#include "Tessivar/windows/NoteDocument.h"
#include "platform/documents/DocumentController.h"
#include "platform/documents/WindowController.h"
#include "platform/dialogs/FakeDialogEngine.h"
#include "platform/ipc/ApplicationClient.h"
#include "platform/ipc/ApplicationService.h"
#include "platform/ipc/IpcTestSupport.h"
#include "platform/notifications/DesktopNotifications.h"
#include "platform/notifications/FakeDesktopNotificationEngine.h"
#include "platform/plist/PropertyList.h"
#include "platform/richtext/RtfdPackage.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QWidget>

#include <gtest/gtest.h>

using platform::dialogs::DialogEngine;
using platform::dialogs::FakeDialogEngine;
using tessivar::AppDelegate;
using tessivar::JournalHandle;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

class FakeJournal : public QObject, public JournalHandle
{
public:
    explicit FakeJournal(const QUrl& url) : m_url(url), m_context(tessivar::journalModel()) {}
    QObject* journalObject() override { return this; }
    QUrl fileURL() const override { return m_url; }
    platform::ObjectContext* managedObjectContext() const override
    {
        return const_cast<platform::ObjectContext*>(&m_context);
    }
    void setAutoRecording(bool) override {}
    bool thisSpaceOnly() const override { return false; }
    bool isWindowOnActiveDesktop() const override { return true; }
    QString notesFolder() const override { return {}; }
    bool save(QString*) override { return true; }
    bool saveAs(const QUrl&, QString*) override { return true; }

private:
    QUrl m_url;
    platform::ObjectContext m_context;
};

class FakeDocuments : public tessivar::JournalDocuments
{
public:
    QList<JournalHandle*> openJournals() const override
    {
        QList<JournalHandle*> list;
        for (const auto& j : journals)
            list << j.get();
        return list;
    }
    QList<QUrl> recentDocumentURLs() const override { return {}; }
    JournalHandle* openDocument(const QUrl& url, bool display, QString* error) override
    {
        opened << qMakePair(url, display);
        for (const auto& j : journals)
            if (j->fileURL() == url)
                return j.get();
        if (!QFileInfo(url.toLocalFile()).isFile()) {
            *error = S("The journal cannot be opened.");
            return nullptr;
        }
        return add(url);
    }
    JournalHandle* openUntitledDocument(QString*) override { return nullptr; }
    bool openNoteDocument(const QString& path, QString*) override
    {
        notes << path;
        return true;
    }
    bool openOtherDocument(const QString& path, QString*) override
    {
        others << path;
        return true;
    }
    FakeJournal* add(const QUrl& url)
    {
        journals.push_back(std::make_unique<FakeJournal>(url));
        return journals.back().get();
    }
    std::vector<std::unique_ptr<FakeJournal>> journals;
    QList<QPair<QUrl, bool>> opened;
    QStringList notes;
    QStringList others;
};

class FakeWindows : public tessivar::JournalWindows
{
public:
    bool openViewFile(const QString& path) override
    {
        calls << S("open view ") + QFileInfo(path).fileName();
        return true;
    }
    bool bringViewWindowForward(JournalHandle* j, const QUrl& view) override
    {
        calls << S("view forward ") + view.fileName();
        return views.contains(qMakePair(j, view));
    }
    bool bringMainWindowForward(JournalHandle* j) override
    {
        calls << S("main forward");
        return mainWindows.contains(j);
    }
    void addNewWindowWithViewID(JournalHandle*, const QUrl& view, const QString& id) override
    {
        calls << S("add ") + view.fileName() + u' ' + id;
    }
    bool revealRecordID(JournalHandle*, const QString& recid) override
    {
        calls << S("reveal ") + recid;
        return true;
    }
    bool inspectRecordID(JournalHandle* j, const QString& recid) override
    {
        calls << S("inspect %1 %2").arg(indexOf(j)).arg(recid);
        return holders.contains(j);
    }
    void searchString(JournalHandle*, const QString& text) override { calls << S("search ") + text; }

    std::function<int(JournalHandle*)> indexOf = [](JournalHandle*) { return 0; };
    QList<QPair<JournalHandle*, QUrl>> views;
    QList<JournalHandle*> mainWindows;
    QList<JournalHandle*> holders;
    QStringList calls;
};

// The outlets the delegate calls by name.
class Outlets : public QObject
{
    Q_OBJECT
public:
    QStringList calls;
    QVariantMap context;
    Q_INVOKABLE void openURL(const QString& url, const QString& app) { calls << S("open ") + url + u' ' + app; }
    Q_INVOKABLE void showJournalInspector(QObject*) { calls << S("inspector shown"); }
    Q_INVOKABLE void setHidesOnDeactivate(bool on) { calls << S("hides %1").arg(on); }
    Q_INVOKABLE QVariantMap retrieveCurrentContext() { return context; }
    Q_INVOKABLE void searchForEventsWithURLOrTitle(const QString& u, const QString& t)
    {
        calls << S("search window ") + u + S(" | ") + t;
    }
};

class OpeningDelegate : public AppDelegate
{
public:
    using AppDelegate::AppDelegate;
    using AppDelegate::applicationOpenFile;
};

class Opening : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Notifications, if any are made, go to the fake server.
        qputenv("TESSIVAR_NOTIFICATIONS", "fake");
        auto engine = std::make_unique<FakeDialogEngine>();
        dialogs = engine.get();
        DialogEngine::setInstance(std::move(engine));
        service = std::make_unique<platform::ipc::ApplicationService>(tessivar::test::uniqueServiceName());
        delegate = std::make_unique<OpeningDelegate>(*service, &documents);
        delegate->setJournalWindows(&windows);
        delegate->appExecutor = &outlets;
        delegate->inspectorController = &outlets;
        delegate->recordController = &outlets;
        delegate->eventSearchController = &outlets;
        global.awakeFromNib();
        windows.indexOf = [this](JournalHandle* j) {
            for (size_t i = 0; i < documents.journals.size(); ++i)
                if (documents.journals[i].get() == j)
                    return int(i);
            return -1;
        };
        links = stroven::f(S("${APP_SUPPORT}/Links"));
        QDir().mkpath(links);
    }
    void TearDown() override
    {
        delegate.reset();
        DialogEngine::setInstance(nullptr);
    }
    QString write(const QString& path, const QVariantMap& map)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(platform::plist::toData(map));
        return path;
    }
    QString journalFile(const char* name)
    {
        const QString path = tmp.filePath(S(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }
    QVariant shared(const char* key) { return stroven::MYGlobalContext::sharedContent()->valueForKey(S(key)); }
    int openLocation(const QString& url) { return delegate->handleOpenLocationAppleEventWithReplyEvent(url).errn; }

    QTemporaryDir tmp;
    QString links;
    FakeDialogEngine* dialogs = nullptr;
    FakeDocuments documents;
    FakeWindows windows;
    Outlets outlets;
    stroven::MYGlobalContext global;
    std::unique_ptr<platform::ipc::ApplicationService> service;
    std::unique_ptr<OpeningDelegate> delegate;
};

} // namespace

TEST_F(Opening, FileKindsByTheirEnding)
{
    // Letter case counts: only the exact endings are plug-ins, views, records or links; anything else
    // is the document controller's.
    const QString upper = journalFile("Odd.TESSIPLUGIN");
    EXPECT_TRUE(delegate->applicationOpenFile(upper));
    EXPECT_EQ(documents.others, QStringList{upper});
    EXPECT_TRUE(documents.opened.isEmpty());
    EXPECT_TRUE(delegate->applicationOpenFile(tmp.filePath(S("missing.tessiplugin"))));
    EXPECT_EQ(documents.others.size(), 1);
    const QString view = tmp.filePath(S("Chart.tessiview"));
    EXPECT_TRUE(delegate->applicationOpenFile(view));
    EXPECT_EQ(windows.calls, QStringList{S("open view Chart.tessiview")});

    // A journal: opened with display, its new main window; one that fails is the document
    // controller's to explain, and the answer stays true.
    documents.others.clear();
    windows.calls.clear();
    const qsizetype dialogsBefore = dialogs->requests().size();
    const QString work = journalFile("Work.TESSIVAR");
    EXPECT_TRUE(delegate->applicationOpenFile(work));
    EXPECT_EQ(documents.opened.value(0), qMakePair(QUrl::fromLocalFile(work), true));
    EXPECT_EQ(windows.calls, (QStringList{S("main forward"), S("add  ")}));
    EXPECT_TRUE(delegate->applicationOpenFile(tmp.filePath(S("gone.tessivar"))));
    EXPECT_EQ(dialogs->requests().size(), dialogsBefore);
    // Notes and other documents never carry a journal's search text.
    const QString note = tmp.filePath(S("n.tessinoted"));
    EXPECT_TRUE(delegate->applicationOpenFile(note));
    EXPECT_EQ(documents.others, QStringList{note});
    EXPECT_FALSE(shared("search_string").isValid());
}

TEST_F(Opening, RecordFilesRevealTheirEntry)
{
    const QString work = journalFile("Work.tessivar");
    const QString record = write(tmp.filePath(S("1.tessievent")), {{S("recid"), S("R1")}, {S("_store_path"), work}});
    EXPECT_TRUE(delegate->applicationOpenFile(record));
    EXPECT_EQ(documents.opened.value(0).first, QUrl::fromLocalFile(work));
    // The new window reads the key when it becomes main.
    EXPECT_EQ(shared("search_recid").toString(), S("R1"));

    // Already open and main: revealed at once, the key cleared.
    windows.mainWindows << documents.journals[0].get();
    windows.calls.clear();
    EXPECT_TRUE(delegate->applicationOpenFile(record));
    EXPECT_EQ(windows.calls, (QStringList{S("main forward"), S("reveal R1")}));
    EXPECT_FALSE(shared("search_recid").isValid());

    // A store that is not there, or not a journal: nothing.
    documents.opened.clear();
    for (const QString& store : {tmp.filePath(S("none.tessivar")), record})
        EXPECT_TRUE(delegate->applicationOpenFile(
            write(tmp.filePath(S("2.tessievent")), {{S("recid"), S("R2")}, {S("_store_path"), store}})));
    EXPECT_TRUE(documents.opened.isEmpty());
}

TEST_F(Opening, LinkFilesOpenOnceAfterTheDelayAndAskFromOutside)
{
    const QString link = write(links + S("/ABC1.vovuzorad"), {{S("url_path"), S("/home/u/a.txt")}, {S("app_id"), S("org.x")}});
    EXPECT_TRUE(delegate->applicationOpenFile(link));
    EXPECT_TRUE(delegate->applicationOpenFile(link));
    QTest::qWait(50);
    EXPECT_TRUE(outlets.calls.isEmpty());
    QTRY_COMPARE(outlets.calls, QStringList{S("open /home/u/a.txt org.x")});
    QTest::qWait(150);
    EXPECT_EQ(outlets.calls.size(), 1);
    EXPECT_TRUE(dialogs->requests().isEmpty());

    // Two links within the delay both open.
    outlets.calls.clear();
    const QString other = write(links + S("/ABC2.vovuzorad"), {{S("url_path"), S("/home/u/b.txt")}});
    EXPECT_TRUE(delegate->applicationOpenFile(link));
    EXPECT_TRUE(delegate->applicationOpenFile(other));
    QTRY_COMPARE(outlets.calls.size(), 2);

    // From elsewhere (a link in Links counts too) the user is asked first.
    const QString outside = write(tmp.filePath(S("X.vovuzorad")), {{S("url_path"), S("/etc/passwd")}});
    QFile::link(outside, links + S("/LINKED.vovuzorad"));
    outlets.calls.clear();
    dialogs->answerWithButton(S("Cancel"));
    EXPECT_TRUE(delegate->applicationOpenFile(outside));
    ASSERT_EQ(dialogs->requests().size(), 1);
    EXPECT_EQ(dialogs->requests()[0].title, S("Open /etc/passwd?"));
    EXPECT_EQ(dialogs->requests()[0].informativeText, outside);
    EXPECT_TRUE(dialogs->requests()[0].buttons.contains(S("Open")));
    EXPECT_TRUE(dialogs->requests()[0].buttons.contains(S("Cancel")));
    dialogs->answerWithButton(S("Open"));
    EXPECT_TRUE(delegate->applicationOpenFile(links + S("/LINKED.vovuzorad")));
    EXPECT_EQ(dialogs->requests().size(), 2);
    QTRY_COMPARE(outlets.calls, QStringList{S("open /etc/passwd ")});
}

TEST_F(Opening, URLTable)
{
    FakeJournal* active = documents.add(QUrl::fromLocalFile(journalFile("Active.tessivar")));
    delegate->setActiveJournal(active);
    write(links + S("/B5C0FFEE.vovuzorad"), {{S("url_path"), S("/home/u/c.txt")}});
    struct Case
    {
        const char* url;
        int errn;
    };
    const Case cases[] = {
        {"vovuzorad://add-journal?url_path=/tmp/a.txt", 0},
        {"VOVUZORAD://ADD-JOURNAL?url_path=/tmp/b.txt&win_name=Bee&app_name=Editor", 0},
        {"vovuzorad://add-journal?win_name=x", -1708},
        {"vovuzorad://add-journal?url_path=", -1708},
        {"vovuzorad://add-journal?url_path=/tmp/a b", -1708}, // does not parse
        {"vovuzorad://record-journal?url_path=/tmp/a.txt", -1708},
        {"vovuzorad://RECORD-JOURNAL", -1708},
        {"vovuzorad://./", -1708},
        {"vovuzorad://../", -1708},
        {"vovuzorad://nosuchlink", -1708},
        {"vovuzorad:x", -1708},
        {"vovuzorad:///B5C0FFEE", -1708},
        {"http://b5c0ffee/", -1708},
        {"vovuzorad://b5c0ffee", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(openLocation(S(c.url)), c.errn);
    }
    const auto entries = stroven::MyManagedObjectContext_ext::entitiesMatchingSortedBy(
        active->managedObjectContext(), S("JournalEntry"), S("TRUEPREDICATE"), S("url_path"));
    ASSERT_TRUE(entries && entries->size() == 2);
    EXPECT_EQ((*entries)[0]->valueForKey(S("win_name")).toString(), QUrl::fromLocalFile(S("/tmp/a.txt")).toString());
    EXPECT_EQ((*entries)[0]->valueForKey(S("app_name")).toString(), S("Record"));
    EXPECT_EQ((*entries)[1]->valueForKey(S("win_name")).toString(), S("Bee"));
    EXPECT_EQ((*entries)[1]->valueForKey(S("app_name")).toString(), S("Editor"));
    QTRY_COMPARE(outlets.calls, QStringList{S("open /home/u/c.txt ")});
}

TEST_F(Opening, NotificationClicks)
{
    FakeJournal* first = documents.add(QUrl::fromLocalFile(journalFile("A.tessivar")));
    FakeJournal* second = documents.add(QUrl::fromLocalFile(journalFile("B.tessivar")));
    documents.add(QUrl::fromLocalFile(journalFile("C.tessivar")));
    delegate->notificationWasClicked(QString());
    EXPECT_TRUE(windows.calls.isEmpty());
    EXPECT_TRUE(outlets.calls.isEmpty());

    windows.holders << second;
    delegate->notificationWasClicked(S("R9"));
    EXPECT_EQ(windows.calls, (QStringList{S("inspect 0 R9"), S("inspect 1 R9")}));
    EXPECT_EQ(outlets.calls, (QStringList{S("hides 0"), S("inspector shown")}));

    // Nobody holds it: the inspector still comes.
    windows.holders.clear();
    windows.calls.clear();
    outlets.calls.clear();
    delegate->notificationWasClicked(S("R0"));
    EXPECT_EQ(windows.calls.size(), 3);
    EXPECT_EQ(outlets.calls, (QStringList{S("hides 0"), S("inspector shown")}));
    (void)first;
}

TEST_F(Opening, OverThePrivateBus)
{
    if (!tessivar::test::haveSessionBus())
        GTEST_SKIP() << "no session bus";
    ASSERT_EQ(service->claim(), platform::ipc::ApplicationService::Claim::Claimed);
    platform::ipc::ApplicationClient client(service->serviceName());
    delegate->applicationDidFinishLaunching();
    QCoreApplication::processEvents();

    // The search text of an open request waits for the journal's new main window.
    const QString work = journalFile("Work.tessivar");
    EXPECT_TRUE(client.openFile(work, S("needle")).ok);
    EXPECT_EQ(shared("search_string").toString(), S("needle"));
    // Its window already main: searched at once, the key cleared.
    windows.mainWindows << documents.journals.back().get();
    windows.calls.clear();
    EXPECT_TRUE(client.openFile(work, S("thread")).ok);
    EXPECT_EQ(windows.calls, (QStringList{S("main forward"), S("search thread")}));
    EXPECT_FALSE(shared("search_string").isValid());

    for (const char* refused : {"vovuzorad://record-journal", "vovuzorad://nosuchlink", "not a url at all"}) {
        SCOPED_TRACE(refused);
        const auto result = client.openLocation(S(refused));
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.errorNumber, -1708);
    }
}

TEST_F(Opening, ClickOnTheRecordAddedNotification)
{
    auto* engine = qobject_cast<platform::FakeDesktopNotificationEngine*>(
        platform::DesktopNotifications::instance().engine());
    ASSERT_TRUE(engine);
    FakeJournal* journal = documents.add(QUrl::fromLocalFile(journalFile("A.tessivar")));
    windows.holders << journal;
    tessivar::notify_added(S("Report recorded"), S("click on this notification to change record's properties"),
                           S("REC-1"));
    QCoreApplication::processEvents();
    ASSERT_EQ(engine->shown().size(), 1);
    engine->click(0);
    EXPECT_EQ(windows.calls, QStringList{S("inspect 0 REC-1")});
    EXPECT_EQ(outlets.calls, (QStringList{S("hides 0"), S("inspector shown")}));
}

TEST_F(Opening, SearchRelevant)
{
    FakeJournal* journal = documents.add(QUrl::fromLocalFile(journalFile("A.tessivar")));
    platform::ObjectContext* context = journal->managedObjectContext();
    auto* page = tessivar::createJournalItemMC(context, S("Browser"), S("Some page"), QUrl(S("https://example.org/p")));
    auto* cv = tessivar::createJournalItemMC(context, S("Writer"), S("Mon Résumé final"), QUrl::fromLocalFile(S("/h/cv.odt")));
    ASSERT_TRUE(page && cv);
    struct Case
    {
        const char* url;
        const char* title;
        QString expected;
    };
    const Case cases[] = {
        {"https://example.org/p?session=1#top", "Other title", S("reveal ") + page->valueForKey(S("recid")).toString()},
        {nullptr, "resume", S("reveal ") + cv->valueForKey(S("recid")).toString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        windows.calls.clear();
        outlets.context = {{S("win_name"), S(c.title)}};
        if (c.url)
            outlets.context.insert(S("url_path"), S(c.url));
        delegate->searchRelevant();
        EXPECT_EQ(windows.calls, QStringList{c.expected});
    }
    // Found nowhere: the search window gets the URL without its query and the title.
    windows.calls.clear();
    outlets.context = {{S("url_path"), S("https://none.example/x?q=1")}, {S("win_name"), S("Nothing")}};
    delegate->searchRelevant();
    EXPECT_TRUE(windows.calls.isEmpty());
    EXPECT_EQ(outlets.calls, QStringList{S("search window https://none.example/x | Nothing")});
    outlets.calls.clear();
    outlets.context.clear();
    delegate->searchRelevant();
    EXPECT_EQ(outlets.calls, QStringList{S("search window ASWQERERS | DFDGERER")});
}

namespace {

// A kind of document besides journals and notes, as the program may declare more.
class Sketch : public platform::Document
{
public:
    bool readFromDataOfType(const QByteArray&, const QString&, QString*) override { return true; }
};

// The real document controller, journal store and journal windows behind the delegate.
class OpeningDocuments : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto engine = std::make_unique<FakeDialogEngine>();
        dialogs = engine.get();
        DialogEngine::setInstance(std::move(engine));
        controller.registerDocumentType({S("com.example.sketch"), {S("sketch")}, [] { return new Sketch; }});
        service = std::make_unique<platform::ipc::ApplicationService>(tessivar::test::uniqueServiceName());
        delegate = std::make_unique<OpeningDelegate>(*service, &documents);
        documents.setDelegate(delegate.get());
        installer.setPluginDirectory(tmp.filePath(S("PlugIns")));
        delegate->pluginInstaller = &installer;
        store = createJournal(S("Work"));
    }
    void TearDown() override
    {
        delegate.reset();
        DialogEngine::setInstance(nullptr);
    }
    QString createJournal(const QString& name)
    {
        QString why;
        const QString path = tessivar::createJournalAt(tmp.filePath(name), &why);
        EXPECT_FALSE(path.isEmpty()) << why.toStdString();
        return path;
    }
    QString file(const char* name, const QByteArray& bytes = "x")
    {
        QFile f(tmp.filePath(S(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    tessivar::JournalDocumentStore* journal(const QString& path)
    {
        return qobject_cast<tessivar::JournalDocumentStore*>(controller.documentForURL(QUrl::fromLocalFile(path)));
    }
    QList<QUrl> viewsOf(tessivar::JournalDocumentStore* j)
    {
        QList<QUrl> views;
        for (platform::WindowController* c : j->windowControllers())
            if (auto* w = qobject_cast<tessivar::JournalDocument*>(c))
                views << w->viewConfigURL();
        return views;
    }
    QStringList dialogTitles() const
    {
        QStringList titles;
        for (const auto& r : dialogs->requests())
            titles << r.title;
        return titles;
    }

    QTemporaryDir tmp;
    FakeDialogEngine* dialogs = nullptr;
    platform::DocumentController controller;
    tessivar::StoreJournals documents{controller};
    stroven::MYPluginInstaller installer;
    std::unique_ptr<platform::ipc::ApplicationService> service;
    std::unique_ptr<OpeningDelegate> delegate;
    QString store;
};

} // namespace

TEST_F(OpeningDocuments, PlugInArchivesGoToTheInstallerByTheirExactEnding)
{
    EXPECT_TRUE(delegate->applicationOpenFile(file("Broken.tessiplugin", "not a zip")));
    EXPECT_EQ(dialogTitles(),
              QStringList{S("The plugin archive doesn't contain necessary metadata, aborting installation")});
    // In capitals it is no plug-in, and no document the controller knows either.
    EXPECT_TRUE(delegate->applicationOpenFile(file("Broken.TESSIPLUGIN", "not a zip")));
    ASSERT_EQ(dialogs->requests().size(), 2);
    EXPECT_EQ(dialogs->requests()[1].title, S("The document “Broken.TESSIPLUGIN” could not be opened."));
    EXPECT_TRUE(controller.documents().isEmpty());
}

TEST_F(OpeningDocuments, ViewFileOpensItsJournalHiddenThenItsWindowOnce)
{
    const QString view = tmp.filePath(S("Chart.tessiview"));
    ASSERT_TRUE(platform::plist::write(
        QVariantMap{{S("DOCUMENT_URL"), QUrl::fromLocalFile(store).toString()}, {S("VIEW_ID"), S("v7")}}, view));
    EXPECT_TRUE(delegate->applicationOpenFile(view));
    tessivar::JournalDocumentStore* j = journal(store);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(viewsOf(j), QList<QUrl>{QUrl::fromLocalFile(view)}) << "the view's window only, no main window";
    EXPECT_TRUE(delegate->applicationOpenFile(view));
    EXPECT_EQ(viewsOf(j).size(), 1) << "the open view comes forward";

    // Nothing opens for a view without a local journal to show.
    for (const QVariantMap& bad :
         {QVariantMap{{S("VIEW_ID"), S("v")}}, QVariantMap{{S("DOCUMENT_URL"), S("https://example.org/x.tessivar")}},
          QVariantMap{{S("DOCUMENT_URL"), QUrl::fromLocalFile(file("a.txt")).toString()}}}) {
        ASSERT_TRUE(platform::plist::write(bad, tmp.filePath(S("Bad.tessiview"))));
        EXPECT_TRUE(delegate->applicationOpenFile(tmp.filePath(S("Bad.tessiview"))));
    }
    EXPECT_EQ(controller.documents().size(), 1);
    EXPECT_TRUE(dialogs->requests().isEmpty());
}

TEST_F(OpeningDocuments, EveryOtherFileIsTheDocumentControllersInItsOwnWindow)
{
    // A journal, whatever the letter case of its ending: its main window.
    const QString upper = QFileInfo(createJournal(S("Upper"))).absolutePath() + S("/Upper.TESSIVAR");
    ASSERT_TRUE(QFile::rename(QFileInfo(upper).absolutePath() + S("/Upper.tessivar"), upper));
    for (const QString& path : {store, upper}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(delegate->applicationOpenFile(path));
        tessivar::JournalDocumentStore* j = journal(path);
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(viewsOf(j), QList<QUrl>{QUrl()});
        ASSERT_NE(j->windowControllers().constFirst()->window(), nullptr);
        EXPECT_TRUE(j->windowControllers().constFirst()->window()->isVisible());
    }

    // A note and a document of another declared kind: shown in their own windows, no journal window,
    // no search text left for one.
    QTextDocument text;
    text.setPlainText(S("minutes"));
    const QString note = tmp.filePath(S("Minutes.TESSINOTED"));
    ASSERT_TRUE(platform::richtext::writeRtfdPackage(note, text, {}));
    const QString sketch = file("Plan.sketch");
    for (const QString& path : {note, sketch}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(delegate->applicationOpenFile(path));
        platform::Document* d = controller.documentForURL(QUrl::fromLocalFile(path));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(qobject_cast<tessivar::JournalDocumentStore*>(d), nullptr);
        bool shown = false;
        for (platform::WindowController* c : d->windowControllers())
            shown = shown || (c->window() && c->window()->isVisible());
        if (auto* n = qobject_cast<tessivar::NoteDocument*>(d))
            shown = shown || (n->documentWindow() && n->documentWindow()->isVisible());
        EXPECT_TRUE(shown);
    }
    EXPECT_NE(qobject_cast<tessivar::NoteDocument*>(controller.documentForURL(QUrl::fromLocalFile(note))), nullptr);
    EXPECT_EQ(documents.openJournals().size(), 2);
    EXPECT_TRUE(dialogs->requests().isEmpty());

    // Of no kind the controller opens: it says so, and the answer stays true.
    EXPECT_TRUE(delegate->applicationOpenFile(file("letter.txt")));
    ASSERT_EQ(dialogs->requests().size(), 1);
    EXPECT_EQ(dialogs->requests()[0].title, S("The document “letter.txt” could not be opened."));
    EXPECT_TRUE(dialogs->requests()[0].informativeText.contains(S("not a document this program opens")));
    EXPECT_EQ(controller.documents().size(), 4);
}

#include "AppDelegateOpening_test.moc"
