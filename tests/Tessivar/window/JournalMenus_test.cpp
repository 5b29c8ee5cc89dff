#include "Tessivar/window/JournalMenus.h"

#include "JournalWindowFixture.h"

#include "Stroven/SearchEngine/MYSearchEngine.h"
#include "Stroven/foundation/MyManagedObjectContext_ext.h"
#include "Stroven/interface/MYSplitView.h"
#include "Stroven/foundation/NSPasteboard_ext.h"
#include "Stroven/interface/MYTabView.h"
#include "Tessivar/journal/JournalDocumentHost.h"
#include "Tessivar/journal/RecordingRules.h"
#include "Tessivar/window/JournalLists.h"
#include "Tessivar/window/JournalSettingsSheet.h"
#include "Tessivar/window/TagWidgets.h"
#include "Tessivar/windows/JournalPictures.h"
#include "Tessivar/windows/VisualizationController.h"
#include "Tessivar/windows/VisualizationViews.h"
#include "platform/dialogs/FakeDialogEngine.h"
#include "platform/documents/FilePanelEngine.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/plist/PropertyList.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>

#include <functional>

using namespace tessivar;
namespace ext = stroven::MyManagedObjectContext_ext;

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Stands in for the application's entry panel: it notes which panel was asked for, and for which context.
class EntryPanel : public QObject
{
    Q_OBJECT
public:
    QStringList calls;
    QObject* context = nullptr;
    Q_INVOKABLE void createEntryInContext(QObject* c) { note("entry", c); }
    Q_INVOKABLE void createNoteInContext(QObject* c) { note("note", c); }
    Q_INVOKABLE void createScreenshotInContext(QObject* c) { note("screenshot", c); }

private:
    void note(const char* what, QObject* c)
    {
        calls << QString::fromLatin1(what);
        context = c;
    }
};

struct MenusFixture : WindowFixture
{
    FakeDialogsAndPanels fakes;
    platform::dialogs::FakeDialogEngine* dialogs = fakes.dialogs;
    platform::FakeFilePanelEngine* panels = fakes.panels;
    EntryPanel entryPanel;

    void SetUp() override
    {
        WindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(doc(), nullptr);
        ASSERT_NE(doc()->menus(), nullptr);
        delegate->entryCreator = &entryPanel;
        delegate->inspectorController = &inspector;
    }
    void TearDown() override
    {
        WindowFixture::TearDown();
        platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("do_record"));
    }

    JournalDocument* doc() const { return mainWindow(); }
    QAction* item(const QString& name) const { return doc()->menus()->action(name); }
    platform::ObjectContext* context() const { return store->managedObjectContext(); }

    platform::ManagedObject* byRecid(const QString& recid) const
    {
        const auto found = ext::entitiesMatching(context(), QStringLiteral("JournalEntry"),
                                                 platform::Predicate::fromFormat(QStringLiteral("recid == %@"), {recid}));
        return found && !found->isEmpty() ? found->constFirst() : nullptr;
    }
    void select(const QStringList& recids) const
    {
        QVariantList values;
        for (const QString& recid : recids)
            values << QVariant::fromValue<QObject*>(byRecid(recid));
        doc()->allJournalEntries()->setSelectedObjects(values);
        QCoreApplication::processEvents();
    }
    qsizetype count(const char* entity) const
    {
        return ext::entitiesMatching(context(), QString::fromLatin1(entity), platform::Predicate::truePredicate())
            .value_or(QList<platform::ManagedObject*>())
            .size();
    }
    QString pasteboardText() const
    {
        return platform::Pasteboard::general().stringForType(platform::PasteboardType::String).value_or(QString());
    }
    bool tagNamed(const QString& name) const
    {
        return ext::containsEntityMatching(context(), QStringLiteral("TagItem"),
                                           platform::Predicate::fromFormat(QStringLiteral("tag_name == %@"), {name}));
    }
};

struct MenuCase
{
    const char* item;
    std::function<void(MenusFixture&)> prepare;
    std::function<void(MenusFixture&)> check;
};

void PrintTo(const MenuCase& c, std::ostream* os)
{
    *os << c.item;
}

const auto nothing = [](MenusFixture&) {};
const QString kRecordID = QStringLiteral("0B6E2A1C-3F7D-4C59-9E21-5A7C0D4B8E13");

// Each item, triggered as a click in its menu does, reaches its command: the command's own effect shows.
const MenuCase kMenuCases[] = {
    {"createEntry", nothing,
     [](MenusFixture& f) {
         EXPECT_EQ(f.entryPanel.calls, QStringList{QStringLiteral("entry")});
         EXPECT_EQ(f.entryPanel.context, f.context()) << "the window's own journal";
     }},
    {"createNote", nothing, [](MenusFixture& f) { EXPECT_EQ(f.entryPanel.calls, QStringList{QStringLiteral("note")}); }},
    {"createScreenshot", nothing,
     [](MenusFixture& f) { EXPECT_EQ(f.entryPanel.calls, QStringList{QStringLiteral("screenshot")}); }},
    {"saveDocument", [](MenusFixture& f) { f.entry(QStringLiteral("NEW"), QStringLiteral("Editor"), QStringLiteral("new"),
                                                   QDateTime::currentDateTime(), 1);
                                           ASSERT_TRUE(f.store->isDocumentEdited()); },
     [](MenusFixture& f) { EXPECT_FALSE(f.store->isDocumentEdited()); }},
    {"saveAsView",
     [](MenusFixture& f) {
         f.doc()->setSavePanel([&f](QWidget*) { return f.folder.filePath(QStringLiteral("Mine.tessiview")); });
     },
     [](MenusFixture& f) {
         EXPECT_FALSE(platform::plist::read(f.folder.filePath(QStringLiteral("Mine.tessiview")))
                          .toMap()
                          .value(QStringLiteral("VIEW_ID"))
                          .toString()
                          .isEmpty());
         EXPECT_EQ(f.store->windowControllers().size(), 2);
     }},
    {"importJournal", nothing, [](MenusFixture& f) { EXPECT_EQ(f.panels->openRequests().size(), 1); }},
    {"exportJournal", nothing,
     [](MenusFixture& f) {
         ASSERT_EQ(f.panels->saveRequests().size(), 1);
         EXPECT_EQ(f.panels->saveRequests()[0].nameFieldStringValue, QStringLiteral("Work.xml"));
     }},
    {"runPageLayout", nothing,
     [](MenusFixture& f) {
         ASSERT_EQ(f.dialogs->sheets().size(), 1);
         EXPECT_EQ(f.dialogs->sheets()[0].kind, platform::dialogs::SheetKind::PageSetup);
     }},
    {"printDocument", [](MenusFixture& f) { f.dialogs->answerSheet(platform::dialogs::SheetResult::Cancelled); },
     [](MenusFixture& f) {
         ASSERT_EQ(f.dialogs->sheets().size(), 1);
         EXPECT_EQ(f.dialogs->sheets()[0].kind, platform::dialogs::SheetKind::Print);
     }},
    {"performClose", [](MenusFixture& f) { f.doc()->addNewWindow(); },
     [](MenusFixture& f) {
         QCoreApplication::processEvents();
         EXPECT_EQ(f.store->windowControllers().size(), 1);
         EXPECT_TRUE(QFile::exists(QFileInfo(f.path).absolutePath() + QStringLiteral("/Settings.plist")));
     }},
    {"copy", [](MenusFixture& f) { f.select({QStringLiteral("T1")}); },
     [](MenusFixture& f) { EXPECT_TRUE(f.pasteboardText().contains(QStringLiteral("report draft"))); }},
    {"copyPath", [](MenusFixture& f) { f.select({QStringLiteral("T1")}); },
     [](MenusFixture& f) { EXPECT_EQ(f.pasteboardText(), QStringLiteral("/tmp/T1")); }},
    {"copyAsVovuzorad",
     [](MenusFixture& f) {
         // Link files are named by record id: only a real one makes a link.
         f.entry(kRecordID, QStringLiteral("Editor"), QStringLiteral("linked"), QDateTime::currentDateTime(), 1);
         QCoreApplication::processEvents();
         f.select({kRecordID});
     },
     [](MenusFixture& f) {
         const auto link = stroven::NSPasteboard_ext::URLLink(platform::Pasteboard::general());
         ASSERT_TRUE(link);
         EXPECT_EQ(link->url().scheme(), QStringLiteral("vovuzorad"));
     }},
    {"recordPasteboard",
     [](MenusFixture& f) {
         platform::Pasteboard::general().clearContents();
         stroven::NSPasteboard_ext::setURLLink(
             platform::Pasteboard::general(),
             *stroven::MYURLLink::URLWithStringAndName(QStringLiteral("https://example.com/clip"), QStringLiteral("Clip")));
     },
     [](MenusFixture& f) { EXPECT_EQ(f.count("JournalEntry"), 6); }},
    {"delete", [](MenusFixture& f) { f.select({QStringLiteral("W1")}); },
     [](MenusFixture& f) {
         EXPECT_EQ(f.byRecid(QStringLiteral("W1")), nullptr);
         EXPECT_TRUE(f.dialogs->requests().isEmpty()) << "a file outside the journal: no question";
     }},
    {"selectAll", nothing,
     [](MenusFixture& f) {
         EXPECT_EQ(f.doc()->allJournalEntries()->selectedObjects().size(), f.doc()->allJournalEntries()->arrangedCount());
     }},
    {"performFindPanelAction", nothing,
     [](MenusFixture& f) { EXPECT_EQ(f.doc()->parentWindow()->focusWidget(), f.doc()->searchField()); }},
    {"viewThumbnails", nothing,
     [](MenusFixture& f) {
         EXPECT_EQ(f.doc()->viewMode(), JournalPictures::kThumbnailTab);
         EXPECT_EQ(f.doc()->tabView()->currentIndex(), JournalPictures::kThumbnailTab);
     }},
    {"viewReport", nothing, [](MenusFixture& f) { EXPECT_EQ(f.doc()->viewMode(), JournalPictures::kReportTab); }},
    {"viewList", [](MenusFixture& f) { f.doc()->tabView()->setCurrentIndex(2); },
     [](MenusFixture& f) { EXPECT_EQ(f.doc()->tabView()->currentIndex(), 0); }},
    {"toggleTagsView",
     [](MenusFixture& f) {
         ASSERT_TRUE(f.doc()->mainSplitView()->isSubviewCollapsed(f.doc()->mainSplitView()->widget(0)));
     },
     [](MenusFixture& f) {
         EXPECT_FALSE(f.doc()->mainSplitView()->isSubviewCollapsed(f.doc()->mainSplitView()->widget(0)));
     }},
    {"orderByManualSort", nothing, [](MenusFixture& f) { EXPECT_TRUE(f.doc()->journalTableView()->manualMode()); }},
    {"orderByRecording", [](MenusFixture& f) { f.doc()->journalTableView()->setManualMode(true); },
     [](MenusFixture& f) { EXPECT_FALSE(f.doc()->journalTableView()->manualMode()); }},
    {"rowHeightMedium", nothing,
     [](MenusFixture& f) {
         EXPECT_EQ(f.doc()->journalTableView()->rowHeight(), 21);
         EXPECT_TRUE(f.doc()->journalTableView()->showsHorizontalGridLines());
     }},
    {"showTimeline", nothing, [](MenusFixture& f) { EXPECT_TRUE(f.doc()->timelineController()->windowIsVisible()); }},
    {"showCalendar", nothing, [](MenusFixture& f) { EXPECT_TRUE(f.doc()->calController()->windowIsVisible()); }},
    {"showTreeMap", nothing, [](MenusFixture& f) { EXPECT_TRUE(f.doc()->mapController()->windowIsVisible()); }},
    {"showRelations", nothing,
     [](MenusFixture& f) { EXPECT_TRUE(f.doc()->pictures()->treeController()->windowIsVisible()); }},
    {"toggleAutoRecording",
     [](MenusFixture& f) {
         JournalDocumentHost::instance().setCurrentJournal(nullptr);
         platform::UserDefaults::standard().setBoolForKey(false, QStringLiteral("do_record"));
     },
     [](MenusFixture& f) {
         EXPECT_EQ(JournalDocumentHost::instance().currentJournal(), f.store);
         EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(QStringLiteral("do_record")));
     }},
    {"makeDefaultJournal", [](MenusFixture&) { JournalDocumentHost::instance().setCurrentJournal(nullptr); },
     [](MenusFixture& f) { EXPECT_EQ(JournalDocumentHost::instance().currentJournal(), f.store); }},
    {"syncIndex",
     [](MenusFixture& f) {
         QTest::qWait(150); // the index update the window's activation scheduled has run
         const QString file = f.store->JOURNAL_SUPPORT_PATH_DOCUMENTS() + QStringLiteral("/notes.txt");
         ASSERT_TRUE(writeFile(file, "pangolinword"));
         f.entry(QStringLiteral("IDX"), QStringLiteral("Editor"), QStringLiteral("notes"), QDateTime::currentDateTime(), 1)
             ->setValueForKey(QStringLiteral("url_path"), fileURLTextForPath(file));
     },
     [](MenusFixture& f) {
         IndexHits hits;
         f.store->searchEngine()->fulltextSearchWithQueryDelegate(QStringLiteral("pangolinword"), &hits);
         EXPECT_EQ(hits.urls.size(), 1);
     }},
    {"makeRelated", [](MenusFixture& f) { f.select({QStringLiteral("T1"), QStringLiteral("T2")}); },
     [](MenusFixture& f) { EXPECT_EQ(f.count("RelationEntry"), 2); }},
    {"takeItemHome",
     [](MenusFixture& f) {
         const QString outside = f.folder.filePath(QStringLiteral("report.txt"));
         ASSERT_TRUE(writeFile(outside, "report"));
         f.byRecid(QStringLiteral("T1"))->setValueForKey(QStringLiteral("url_path"), fileURLTextForPath(outside));
         f.select({QStringLiteral("T1")});
     },
     [](MenusFixture& f) {
         EXPECT_EQ(f.byRecid(QStringLiteral("T1"))->valueForKey(QStringLiteral("url_path")).toString(),
                   QStringLiteral("./Documents/report.txt"));
     }},
    {"addTagItem", nothing, [](MenusFixture& f) { EXPECT_TRUE(f.tagNamed(QStringLiteral("NewTag"))); }},
    {"addGroupItem", nothing, [](MenusFixture& f) { EXPECT_TRUE(f.tagNamed(QStringLiteral("NewGroup"))); }},
    {"showProperties",
     [](MenusFixture& f) {
         f.addTags();
         f.doc()->allTagItems()->setSelectionIndexes({1});
     },
     [](MenusFixture& f) { EXPECT_TRUE(f.doc()->tagList()->propertiesPopover()->isVisible()); }},
    {"configureJournal", nothing, [](MenusFixture& f) { EXPECT_TRUE(f.doc()->configPanel()->isVisible()); }},
    {"addNewWindow", nothing, [](MenusFixture& f) { EXPECT_EQ(f.store->windowControllers().size(), 2); }},
    {"performMiniaturize", nothing, [](MenusFixture& f) { EXPECT_TRUE(f.doc()->parentWindow()->isMinimized()); }},
    {"toggleJournalInspector", nothing, [](MenusFixture& f) { EXPECT_TRUE(f.inspector.window()->isVisible()); }},
};

struct MenuItems : MenusFixture, ::testing::WithParamInterface<MenuCase>
{
};

TEST_P(MenuItems, ReachTheirCommand)
{
    const MenuCase& c = GetParam();
    c.prepare(*this);
    if (HasFatalFailure())
        return;
    QAction* action = item(QString::fromLatin1(c.item));
    ASSERT_NE(action, nullptr);
    doc()->menus()->validate();
    ASSERT_TRUE(action->isEnabled());
    // Checked before events run: a later activation of the window must not do the command's work.
    action->trigger();
    c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(JournalWindow, MenuItems, ::testing::ValuesIn(kMenuCases),
                         [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.item); });

TEST_F(MenusFixture, EveryItemSitsInAMenuOfTheBar)
{
    QStringList titles;
    for (QAction* a : doc()->parentWindow()->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&View"),
                                   QStringLiteral("&Journal"), QStringLiteral("&Window")}));
    for (const MenuCase& c : kMenuCases)
        EXPECT_NE(item(QString::fromLatin1(c.item)), nullptr) << c.item;
}

TEST_F(MenusFixture, TheProgramsMenuComesFirstOnEveryWindowMadeAfterItIsSet)
{
    QMenu program;
    program.setTitle(QStringLiteral("&Tessivar"));
    QAction* top10 = program.addAction(QStringLiteral("Top 10"));
    JournalMenus::setApplicationMenu(&program);
    doc()->addNewWindow();
    doc()->addNewWindow();
    JournalMenus::setApplicationMenu(nullptr);
    ASSERT_EQ(store->windowControllers().size(), 3);
    for (int i : {1, 2}) {
        auto* window = qobject_cast<JournalDocument*>(store->windowControllers().at(i))->parentWindow();
        const QList<QAction*> menus = window->menuBar()->actions();
        ASSERT_EQ(menus.size(), 6);
        EXPECT_EQ(menus.first()->menu(), &program) << "one menu shared by the windows";
        EXPECT_EQ(menus.at(1)->text(), QStringLiteral("&File"));
    }
    EXPECT_TRUE(program.actions().contains(top10));
    EXPECT_EQ(doc()->parentWindow()->menuBar()->actions().size(), 5) << "made before: unchanged";
}

TEST_F(MenusFixture, SelectionCommandsAreEnabledOnlyWithWhatTheyNeed)
{
    const QStringList needOne = {QStringLiteral("copy"), QStringLiteral("delete"), QStringLiteral("copyPath"),
                                 QStringLiteral("copyAsVovuzorad"), QStringLiteral("takeItemHome")};
    const auto enabled = [this](const QStringList& names) {
        QStringList on;
        for (const QString& name : names)
            if (item(name)->isEnabled())
                on << name;
        return on;
    };
    select({});
    EXPECT_TRUE(enabled(needOne).isEmpty()) << enabled(needOne).join(u' ').toStdString();
    EXPECT_FALSE(item(QStringLiteral("makeRelated"))->isEnabled());
    EXPECT_FALSE(item(QStringLiteral("showProperties"))->isEnabled()) << "no tag selected";

    select({QStringLiteral("T1")});
    EXPECT_EQ(enabled(needOne), needOne);
    EXPECT_FALSE(item(QStringLiteral("makeRelated"))->isEnabled()) << "relating needs two";
    select({QStringLiteral("T1"), QStringLiteral("T2")});
    EXPECT_TRUE(item(QStringLiteral("makeRelated"))->isEnabled());

    // A disabled item's shortcut does nothing either: Delete with nothing selected keeps every entry.
    select({});
    item(QStringLiteral("delete"))->trigger();
    EXPECT_EQ(count("JournalEntry"), 5);

    // The current journal is made current by nothing; the recording item shows the state.
    JournalDocumentHost::instance().setCurrentJournal(store);
    platform::UserDefaults::standard().setBoolForKey(true, QStringLiteral("do_record"));
    doc()->menus()->validate();
    EXPECT_FALSE(item(QStringLiteral("makeDefaultJournal"))->isEnabled());
    EXPECT_TRUE(item(QStringLiteral("toggleAutoRecording"))->isChecked());
}

TEST_F(MenusFixture, EditItemsWorkOnTheSearchFieldWhileItHasTheKeyboard)
{
    doc()->parentWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(doc()->parentWindow()));
    select({QStringLiteral("T1")});
    stroven::MYSearchField* field = doc()->searchField();
    field->setFocus();
    field->setText(QStringLiteral("typed words"));
    item(QStringLiteral("selectAll"))->trigger();
    EXPECT_EQ(field->selectedText(), QStringLiteral("typed words"));
    EXPECT_EQ(doc()->allJournalEntries()->selectedObjects().size(), 1) << "the list keeps its selection";
    item(QStringLiteral("copy"))->trigger();
    EXPECT_EQ(pasteboardText(), QStringLiteral("typed words"));
    item(QStringLiteral("delete"))->trigger();
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_NE(byRecid(QStringLiteral("T1")), nullptr) << "the entry stays";
}

TEST_F(MenusFixture, ViewShortcutsSwitchTabsAndTheTabsAreListThumbnailsReport)
{
    QStringList tabs;
    for (int i = 0; i < doc()->tabView()->count(); ++i)
        tabs << doc()->tabView()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("List"), QStringLiteral("Thumbnails"), QStringLiteral("Report")}));

    doc()->parentWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(doc()->parentWindow()));
    QTest::keyClick(doc()->parentWindow(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(doc()->viewMode(), 2);
    doc()->menus()->validate();
    EXPECT_TRUE(item(QStringLiteral("viewReport"))->isChecked());
    EXPECT_FALSE(item(QStringLiteral("viewList"))->isChecked());
    QTest::keyClick(doc()->parentWindow(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(doc()->tabView()->currentIndex(), 0);
}

// The list's own key handling must not take the window's Copy and Delete.
TEST_F(MenusFixture, CopyAndDeleteKeysInTheListReachTheCommands)
{
    doc()->parentWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(doc()->parentWindow()));
    JournalTableView* table = doc()->journalTableView();
    table->setFocus();
    select({QStringLiteral("T1")});
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(pasteboardText().contains(QStringLiteral("/tmp/T1"))) << "the entry as text, not the cell";
    select({QStringLiteral("W1")});
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(byRecid(QStringLiteral("W1")), nullptr);
    EXPECT_EQ(count("JournalEntry"), 4);
}

// Files written when the window had six tabs may name one of the three that went.
TEST_F(MenusFixture, AViewModeBeyondTheLastTabShowsTheList)
{
    const QString settingsPath = QFileInfo(path).absolutePath() + QStringLiteral("/Settings.plist");
    doc()->window()->close();
    QCoreApplication::processEvents();
    for (const qint64 mode : {qint64(3), qint64(5), qint64(-1)}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(platform::plist::write(QVariantMap{{QStringLiteral("view_mode"), mode}}, settingsPath));
        QString why;
        JournalHandle* handle = documents->openDocument(QUrl::fromLocalFile(path), true, &why);
        ASSERT_NE(handle, nullptr) << why.toStdString();
        store = qobject_cast<JournalDocumentStore*>(handle->journalObject());
        EXPECT_EQ(doc()->viewMode(), 0);
        EXPECT_EQ(doc()->tabView()->currentIndex(), 0);
        doc()->window()->close();
        QCoreApplication::processEvents();
        EXPECT_EQ(platform::plist::read(settingsPath).toMap().value(QStringLiteral("view_mode")).toLongLong(), 0)
            << "what is written back is the list";
    }

    // A view file of those days opens its window on the list too.
    QString why;
    store = qobject_cast<JournalDocumentStore*>(documents->openDocument(QUrl::fromLocalFile(path), true, &why)->journalObject());
    const QString view = folder.filePath(QStringLiteral("Old.tessiview"));
    ASSERT_TRUE(platform::plist::write(QVariantMap{{QStringLiteral("view_mode"), 4},
                                                   {QStringLiteral("DOCUMENT_URL"), QUrl::fromLocalFile(path).toString()}},
                                       view));
    ASSERT_TRUE(openViewFile(view));
    ASSERT_EQ(store->windowControllers().size(), 2);
    auto* viewWindow = qobject_cast<JournalDocument*>(store->windowControllers().at(1));
    EXPECT_EQ(viewWindow->viewMode(), 0);
    EXPECT_EQ(viewWindow->tabView()->currentIndex(), 0);
    // The command of the view tabs falls back the same way.
    QObject sender;
    sender.setProperty("tag", 4);
    viewWindow->tabView()->setCurrentIndex(2);
    viewWindow->toggleViewMode(&sender);
    EXPECT_EQ(viewWindow->tabView()->currentIndex(), 0);
}

TEST_F(MenusFixture, APictureWindowFromTheMenuHidesOnCloseAndComesBackTheSame)
{
    QAction* timeline = item(QStringLiteral("showTimeline"));
    timeline->trigger();
    TimelineController* controller = doc()->timelineController();
    ASSERT_TRUE(controller->windowIsVisible());
    QWidget* shown = controller->window();
    EXPECT_NE(shown, doc()->parentWindow());
    shown->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller->windowIsVisible());
    EXPECT_TRUE(doc()->parentWindow()->isVisible());
    timeline->trigger();
    EXPECT_TRUE(controller->windowIsVisible());
    EXPECT_EQ(controller->window(), shown);

    if (const QByteArray dir = qgetenv("TESSIVAR_GRAB_DIR"); !dir.isEmpty()) {
        QTest::qWait(1500);
        shown->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/timeline-window.png"));
    }
}

// With TESSIVAR_GRAB_DIR set: the journal window with each of its menus open, for a look.
TEST_F(MenusFixture, GrabTheWindowWithItsMenusOpen)
{
    const QByteArray dir = qgetenv("TESSIVAR_GRAB_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "TESSIVAR_GRAB_DIR is not set";
    JournalDocumentWindow* window = doc()->parentWindow();
    window->resize(1000, 560);
    window->show();
    window->activateWindow();
    select({QStringLiteral("T1")});
    QTest::qWait(300);
    QMenuBar* bar = window->menuBar();
    for (QAction* top : bar->actions()) {
        QMenu* menu = top->menu();
        const QPoint at = bar->mapToGlobal(bar->actionGeometry(top).bottomLeft());
        menu->popup(at);
        QTest::qWait(200);
        QPixmap shot(window->width(), std::max(window->height(), menu->height() + bar->height() + 10));
        shot.fill(Qt::darkGray);
        QPainter painter(&shot);
        painter.drawPixmap(0, 0, window->grab());
        painter.drawPixmap(window->mapFromGlobal(at), menu->grab());
        painter.end();
        shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/journal-menu-%1.png").arg(top->text().remove(u'&')));
        menu->hide();
    }
}

} // namespace

#include "JournalMenus_test.moc"
