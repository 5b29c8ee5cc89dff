#include "Tessivar/window/JournalDocument.h"

#include "JournalWindowFixture.h"

#include "Stroven/foundation/MYGlobalContext.h"
#include "Stroven/foundation/NSPasteboard_ext.h"
#include "Stroven/interface/MYSplitView.h"
#include "Stroven/interface/MYTabView.h"
#include "Tessivar/journal/AppDelegate.h"
#include "Tessivar/journal/JournalDocumentStore.h"
#include "Tessivar/journal/JournalEntryCreator.h"
#include "Tessivar/journal/JournalFolder.h"
#include "Tessivar/journal/StoreJournals.h"
#include "Tessivar/window/InspectorController.h"
#include "Tessivar/window/JournalDragControllers.h"
#include "Tessivar/window/JournalLists.h"
#include "Tessivar/window/JournalSettingsSheet.h"
#include "Tessivar/journal/JournalRecorderHost.h"
#include "platform/values/Values.h"
#include "Tessivar/window/TagWidgets.h"
#include "Tessivar/windows/JournalPictures.h"
#include "Tessivar/windows/ReportPrinter.h"
#include "Tessivar/windows/VisualizationViews.h"
#include "Tessivar/journal/JournalFilter.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dialogs/FakeDialogEngine.h"
#include "platform/documents/DocumentController.h"
#include "platform/ipc/ApplicationService.h"
#include "platform/plist/PropertyList.h"
#include "platform/store/ManagedObject.h"

#include "platform/ipc/IpcTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessivar;

namespace {

TEST_F(WindowFixture, FilterBarShowsExactlyTheExpectedRows)
{
    JournalDocument* doc = mainWindow();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(store->allJournalEntries(), doc->allJournalEntries());
    EXPECT_EQ(doc->maxStareCount(), 100);
    EXPECT_TRUE(doc->mainSplitView()->isSubviewCollapsed(doc->tagList())) << "the tag pane starts collapsed";
    EXPECT_EQ(listed(doc).size(), 5);

    auto click = [](QButtonGroup* group, int id) { QTest::mouseClick(group->button(id), Qt::LeftButton); };
    click(doc->scopeButtons(), 0);
    EXPECT_EQ(listed(doc), (QStringList{QStringLiteral("T1"), QStringLiteral("T2")})) << "today, busy above 0";
    click(doc->scopeButtons(), 1);
    EXPECT_EQ(listed(doc), QStringList{QStringLiteral("Y1")});
    EXPECT_FALSE(doc->scopeButtons()->button(0)->isChecked());
    click(doc->scopeButtons(), 1);
    EXPECT_EQ(listed(doc).size(), 5) << "the checked button unchecks: none";
    click(doc->scopeButtons(), 2);
    EXPECT_EQ(listed(doc), (QStringList{QStringLiteral("W1"), QStringLiteral("Y1")}));
    click(doc->scopeButtons(), 2);

    doc->busynessSlider()->setValue(4);
    EXPECT_EQ(listed(doc), (QStringList{QStringLiteral("T2"), QStringLiteral("Y1")}));
    doc->busynessSlider()->setValue(0);

    doc->allJournalEntries()->setSelectedObjects({doc->allJournalEntries()->arrangedObjects().constFirst()});
    const QString app = platform::valueForKey(doc->allJournalEntries()->selection(), QStringLiteral("app_id")).toString();
    click(doc->focusButtons(), 0);
    for (const QVariant& v : doc->allJournalEntries()->arrangedObjects())
        EXPECT_EQ(platform::valueForKey(v, QStringLiteral("app_id")).toString(), app);
    click(doc->focusButtons(), 0);

    QTest::keyClicks(doc->searchField(), QStringLiteral("REPORT"));
    EXPECT_EQ(listed(doc), (QStringList{QStringLiteral("T1"), QStringLiteral("Y1")}));
    QTest::keyClicks(doc->searchField(), QStringLiteral(" final"));
    EXPECT_EQ(listed(doc), QStringList{QStringLiteral("Y1")});

    // Selecting a row fills the inspector and its related list.
    platform::ManagedObject* relation = store->managedObjectContext()->insertNewObject(QStringLiteral("RelationEntry"));
    relation->setValueForKey(QStringLiteral("fromEntry"), QStringLiteral("W1"));
    relation->setValueForKey(QStringLiteral("toEntry"), QStringLiteral("Y1"));
    relation->setValueForKey(QStringLiteral("switch_count"), 9);
    doc->allJournalEntries()->setSelectionIndex(0);
    ASSERT_EQ(inspector.selectedRecords().size(), 1);
    EXPECT_EQ(platform::valueForKey(inspector.selectedRecords().constFirst(), QStringLiteral("recid")).toString(),
              QStringLiteral("Y1"));
    ASSERT_EQ(inspector.relatedRecords().size(), 1);
    EXPECT_EQ(inspector.relatedRecords().constFirst().toMap().value(QStringLiteral("rid")).toString(), QStringLiteral("W1"));
}

TEST_F(WindowFixture, ReturnInTheSearchFieldListsTheFullTextHitsOfTheJournalsIndex)
{
    JournalDocument* doc = mainWindow();
    ASSERT_NE(store->searchEngine(), nullptr);
    store->addStringToIndexWithURL(QStringLiteral("a lantern at night"), QUrl::fromLocalFile(QStringLiteral("/tmp/T2")));
    store->addStringToIndexWithURL(QStringLiteral("daylight only"), QUrl::fromLocalFile(QStringLiteral("/tmp/W1")));
    doc->parentWindow()->activateWindow();
    doc->searchField()->setFocus();
    QTest::keyClicks(doc->searchField(), QStringLiteral("lantern"));
    EXPECT_TRUE(listed(doc).isEmpty()) << "no title holds the word";
    QTest::keyClick(doc->searchField(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed(doc) == QStringList{QStringLiteral("T2")}; }, 5000))
        << listed(doc).join(QLatin1Char(' ')).toStdString();

    // The hit is the list's one row; clicking it selects it and fills the inspector.
    JournalTableView* table = doc->journalTableView();
    const QRect row = table->visualRect(table->model()->index(0, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(platform::valueForKey(doc->allJournalEntries()->selection(), QStringLiteral("recid")).toString(),
              QStringLiteral("T2"));
    ASSERT_EQ(inspector.selectedRecords().size(), 1);
    EXPECT_EQ(platform::valueForKey(inspector.selectedRecords().constFirst(), QStringLiteral("recid")).toString(),
              QStringLiteral("T2"));
}

TEST_F(WindowFixture, ACancelledDragLeavesTheListAndTheJournalAsTheyWere)
{
    JournalDocument* doc = mainWindow();
    JournalTableView* table = doc->journalTableView();
    auto* drags = qobject_cast<JournalDragController*>(table->dataSource());
    ASSERT_NE(drags, nullptr);
    int started = 0;
    drags->modifiers = [&] {
        ++started;
        return Qt::KeyboardModifiers();
    };
    doc->allJournalEntries()->setSelectionIndex(1);
    const QVariantList before = doc->allJournalEntries()->arrangedObjects();
    const auto values = [](const QVariant& o) {
        QVariantMap map;
        for (const char* key : {"recid", "url_path", "win_name", "orderid", "tags", "end_date"})
            map.insert(QString::fromLatin1(key), platform::valueForKey(o, QString::fromLatin1(key)));
        return map;
    };
    const QVariantMap entry = values(before.at(1));
    ASSERT_FALSE(store->managedObjectContext()->hasChanges());

    // The test display's platform ends every drag at once, without a drop: a cancelled drag.
    const QPoint from = table->visualRect(table->model()->index(1, 0)).center();
    QTest::mousePress(table->viewport(), Qt::LeftButton, {}, from);
    for (const QPoint step : {QPoint(0, 10), QPoint(0, 40), QPoint(-200, 120)}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(from + step), QPointF(table->viewport()->mapToGlobal(from + step)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(table->viewport(), &move);
    }
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, from + QPoint(-200, 120));
    ASSERT_EQ(started, 1) << "the drag did not start";

    EXPECT_EQ(doc->allJournalEntries()->arrangedObjects(), before);
    EXPECT_EQ(values(before.at(1)), entry);
    EXPECT_FALSE(store->managedObjectContext()->hasChanges());
    EXPECT_TRUE(draggedEntries(platform::Pasteboard::general()).isEmpty());
    EXPECT_FALSE(stroven::detail::internalDragAndDropObject().contains(kItemListType)) << "no entries left for a later drop";
}

TEST_F(WindowFixture, EntriesDroppedOnATagOfTheWindowsTagListToggleItAndAGroupRefuses)
{
    JournalDocument* doc = mainWindow();
    doc->parentWindow()->show();
    doc->toggleTagsView();
    addTags();
    QVariantList dragged;
    for (const QVariant& v : doc->allJournalEntries()->arrangedObjects()) {
        const QString recid = platform::valueForKey(v, QStringLiteral("recid")).toString();
        if (recid == QLatin1String("T1"))
            qobject_cast<platform::ManagedObject*>(v.value<QObject*>())->setValueForKey(QStringLiteral("tags"), QStringLiteral("work"));
        if (recid == QLatin1String("T1") || recid == QLatin1String("T2"))
            dragged.append(v);
    }
    const auto tagsOf = [&] {
        QStringList tags;
        for (const QVariant& v : dragged)
            tags << platform::valueForKey(v, QStringLiteral("tags")).toString();
        return tags;
    };
    JournalTableView* table = doc->journalTableView();
    TreeOutlineView* tagList = doc->tagList();
    ASSERT_EQ(tagList->model()->rowCount(), 2);
    // The entry list writes its drag, then the tag row under the pointer takes the drop.
    const auto dropOn = [&](const QString& name) {
        doc->allJournalEntries()->setSelectedObjects(dragged);
        const QList<int> rows = doc->allJournalEntries()->selectionIndexes();
        platform::Pasteboard pasteboard;
        EXPECT_TRUE(qobject_cast<JournalDragController*>(table->dataSource())
                        ->tableViewWriteRowsWithIndexesToPasteboard(table, rows, pasteboard));
        std::unique_ptr<QMimeData> data(pasteboard.releaseMimeData());
        QPoint at;
        for (int r = 0; r < tagList->model()->rowCount(); ++r)
            if (tagList->model()->index(r, 0).data().toString() == name)
                at = tagList->visualRect(tagList->model()->index(r, 0)).center();
        const Qt::DropActions actions = Qt::CopyAction | Qt::LinkAction;
        QDragEnterEvent enter(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tagList->viewport(), &enter);
        QDragMoveEvent move(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tagList->viewport(), &move);
        QDropEvent drop(QPointF(at), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tagList->viewport(), &drop);
        return drop.isAccepted();
    };
    EXPECT_FALSE(dropOn(QStringLiteral("Projects")));
    EXPECT_EQ(tagsOf(), (QStringList{QStringLiteral("work"), QString()})) << "a group heading changes nothing";
    EXPECT_TRUE(dropOn(QStringLiteral("work")));
    EXPECT_EQ(tagsOf(), (QStringList{QString(), QStringLiteral("work")})) << "toggled entry by entry";
    EXPECT_FALSE(stroven::detail::internalDragAndDropObject().contains(kItemListType));
}

TEST_F(WindowFixture, ClosingWritesSettingsAndReopeningRestoresTabAndFilter)
{
    JournalDocument* doc = mainWindow();
    QTest::mouseClick(doc->scopeButtons()->button(1), Qt::LeftButton);
    doc->tabView()->setCurrentIndex(2);
    EXPECT_EQ(doc->viewMode(), 2);
    doc->window()->close();
    QCoreApplication::processEvents();
    const QString settingsPath = QFileInfo(path).absolutePath() + QStringLiteral("/Settings.plist");
    const QVariantMap written = platform::plist::read(settingsPath).toMap();
    EXPECT_EQ(written.value(QStringLiteral("view_mode")).toLongLong(), 2);
    EXPECT_EQ(written.value(QStringLiteral("range")).toLongLong(), 2);
    EXPECT_EQ(written.value(QStringLiteral("is_minimized")).toBool(), false);
    EXPECT_FALSE(written.contains(QStringLiteral("DOCUMENT_URL")));

    QString why;
    JournalHandle* handle = documents->openDocument(QUrl::fromLocalFile(path), true, &why);
    ASSERT_NE(handle, nullptr) << why.toStdString();
    store = qobject_cast<JournalDocumentStore*>(handle->journalObject());
    QCoreApplication::processEvents();
    JournalDocument* again = mainWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->viewMode(), 2);
    EXPECT_EQ(again->tabView()->currentIndex(), 2);
    EXPECT_EQ(again->journalFilter()->range(), 2);
    EXPECT_TRUE(again->scopeButtons()->button(1)->isChecked());
}

TEST_F(WindowFixture, SettingsFromElsewhereOnlyCountAsADictionaryWithTypedKeys)
{
    const QString settingsPath = QFileInfo(path).absolutePath() + QStringLiteral("/Settings.plist");
    mainWindow()->window()->close();
    QCoreApplication::processEvents();
    ASSERT_TRUE(platform::plist::write(QVariantMap{{QStringLiteral("view_mode"), QStringLiteral("three")},
                                                   {QStringLiteral("range"), 1}},
                                       settingsPath));
    QString why;
    store = qobject_cast<JournalDocumentStore*>(
        documents->openDocument(QUrl::fromLocalFile(path), true, &why)->journalObject());
    EXPECT_EQ(mainWindow()->viewMode(), 0);
    EXPECT_EQ(mainWindow()->journalFilter()->range(), 1);
    mainWindow()->window()->close();
    QCoreApplication::processEvents();
    ASSERT_TRUE(platform::plist::write(QVariantList{1, 2}, settingsPath));
    store = qobject_cast<JournalDocumentStore*>(
        documents->openDocument(QUrl::fromLocalFile(path), true, &why)->journalObject());
    EXPECT_EQ(mainWindow()->journalFilter()->range(), 0);
}

TEST_F(WindowFixture, SaveAsViewOpensItsWindowOnceAndViewWindowsKeepToTheirFile)
{
    JournalDocument* doc = mainWindow();
    const QString viewPath = folder.filePath(QStringLiteral("Mine.tessiview"));
    doc->setSavePanel([&](QWidget*) { return folder.filePath(QStringLiteral("Mine")); });
    QTest::mouseClick(doc->scopeButtons()->button(2), Qt::LeftButton);
    doc->busynessSlider()->setValue(4);
    doc->saveAsView();
    const QVariantMap view = platform::plist::read(viewPath).toMap();
    EXPECT_EQ(view.value(QStringLiteral("DOCUMENT_URL")).toString(), QUrl::fromLocalFile(path).toString());
    EXPECT_EQ(view.value(QStringLiteral("VIEW_ID")).toString().size(), 36);
    EXPECT_TRUE(view.contains(QStringLiteral("view_mode")));
    EXPECT_TRUE(view.contains(QStringLiteral("is_minimized")));
    EXPECT_EQ(view.value(QStringLiteral("range")).toLongLong(), 3);
    EXPECT_EQ(view.value(QStringLiteral("zoomLevel")).toLongLong(), 4);
    ASSERT_EQ(store->windowControllers().size(), 2);
    auto* viewWindow = qobject_cast<JournalDocument*>(store->windowControllers().at(1));
    EXPECT_EQ(viewWindow->viewConfigURL(), QUrl::fromLocalFile(viewPath));
    EXPECT_EQ(viewWindow->viewID(), view.value(QStringLiteral("VIEW_ID")).toString());
    EXPECT_EQ(viewWindow->journalFilter()->range(), 3) << "the view window shows the saved filter";
    EXPECT_EQ(viewWindow->busynessSlider()->value(), 4);
    EXPECT_EQ(listed(viewWindow), QStringList{QStringLiteral("Y1")});
    viewWindow->window()->hide();
    EXPECT_TRUE(openViewFile(viewPath));
    EXPECT_EQ(store->windowControllers().size(), 2) << "the same view comes forward";
    EXPECT_TRUE(viewWindow->window()->isVisible());

    // The view window writes its view file only.
    const QString settingsPath = QFileInfo(path).absolutePath() + QStringLiteral("/Settings.plist");
    QFile::remove(settingsPath);
    viewWindow->tabView()->setCurrentIndex(1);
    viewWindow->window()->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(settingsPath));
    EXPECT_EQ(platform::plist::read(viewPath).toMap().value(QStringLiteral("view_mode")).toLongLong(), 1);

    // A view naming no journal file opens nothing.
    const QString foreign = folder.filePath(QStringLiteral("Foreign.tessiview"));
    ASSERT_TRUE(platform::plist::write(QVariantMap{{QStringLiteral("DOCUMENT_URL"), QStringLiteral("file:///etc/passwd")}}, foreign));
    EXPECT_FALSE(openViewFile(foreign));
}

TEST_F(WindowFixture, TwoPlainWindowsShareSettingsAndTheLastClosedDecides)
{
    JournalDocument* first = mainWindow();
    first->addNewWindow();
    ASSERT_EQ(store->windowControllers().size(), 2);
    auto* second = qobject_cast<JournalDocument*>(store->windowControllers().at(1));
    first->tabView()->setCurrentIndex(1);
    second->tabView()->setCurrentIndex(2);
    const QString settingsPath = QFileInfo(path).absolutePath() + QStringLiteral("/Settings.plist");
    second->window()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(store->allJournalEntries(), first->allJournalEntries()) << "the journal keeps a living window's controllers";
    first->window()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(platform::plist::read(settingsPath).toMap().value(QStringLiteral("view_mode")).toLongLong(), 1);
}

TEST_F(WindowFixture, ClosingAViewWindowOfTheRecordingJournalKeepsRecording)
{
    JournalDocument* first = mainWindow();
    first->makeDefaultJournal();
    ASSERT_EQ(JournalDocumentHost::instance().currentJournal(), store);
    first->setSavePanel([&](QWidget*) { return folder.filePath(QStringLiteral("Side.tessiview")); });
    first->saveAsView();
    ASSERT_EQ(store->windowControllers().size(), 2);
    auto* view = qobject_cast<JournalDocument*>(store->windowControllers().at(1));
    ASSERT_TRUE(view->viewConfigURL().isValid());
    view->windowDidBecomeMain();
    view->window()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(store->windowControllers().size(), 1);
    EXPECT_EQ(JournalDocumentHost::instance().currentJournal(), store);
    EXPECT_EQ(JournalDocumentHost::instance().activeJournal(), store);
    EXPECT_EQ(delegate->currentJournal()->journalObject(), store);
}

TEST_F(WindowFixture, RecordLookUps)
{
    JournalDocument* doc = mainWindow();
    EXPECT_TRUE(doc->containsRecordID(QStringLiteral("Y1")));
    EXPECT_FALSE(doc->containsRecordID(QStringLiteral("nope")));
    EXPECT_FALSE(doc->revealRecordID(QStringLiteral("nope")));
    EXPECT_FALSE(doc->revealRecordID(QStringLiteral("Y1' || recid != '")));
    EXPECT_FALSE(doc->inspectRecordID(QStringLiteral("nope")));

    // Revealing brings the window forward, found or not; inspecting leaves it where it is.
    doc->parentWindow()->hide();
    EXPECT_TRUE(doc->inspectRecordID(QStringLiteral("T1")));
    EXPECT_FALSE(doc->parentWindow()->isVisible());
    EXPECT_EQ(platform::valueForKey(doc->allJournalEntries()->selection(), QStringLiteral("recid")).toString(),
              QStringLiteral("T1"));
    EXPECT_FALSE(doc->revealRecordID(QStringLiteral("nope")));
    EXPECT_TRUE(doc->parentWindow()->isVisible());

    // An entry the filter hides: the filter goes, the entry is listed and selected.
    QTest::mouseClick(doc->scopeButtons()->button(0), Qt::LeftButton);
    ASSERT_EQ(listed(doc).size(), 2);
    EXPECT_TRUE(doc->revealRecordID(QStringLiteral("W1")));
    EXPECT_EQ(listed(doc).size(), 5);
    EXPECT_FALSE(doc->scopeButtons()->button(0)->isChecked());
    EXPECT_EQ(platform::valueForKey(doc->allJournalEntries()->selection(), QStringLiteral("recid")).toString(),
              QStringLiteral("W1"));

    inspector.setSelectedRecords(QVariant());
    EXPECT_TRUE(doc->inspectRecordID(QStringLiteral("T2")));
    ASSERT_EQ(inspector.selectedRecords().size(), 1);
    EXPECT_EQ(platform::valueForKey(inspector.selectedRecords().constFirst(), QStringLiteral("recid")).toString(),
              QStringLiteral("T2"));
}

TEST_F(WindowFixture, StatisticsAndBecomingMain)
{
    JournalDocument* doc = mainWindow();
    store->refreshStats();
    doc->refreshStats();
    EXPECT_EQ(doc->maxStareCount(), 14) << "the busiest entry has 12";
    EXPECT_EQ(doc->busynessSlider()->maximum(), 14);

    delegate->setCurrentJournal(nullptr);
    globalContext.setTo(QStringLiteral("search_string"), QStringLiteral("word kind:pdf"));
    doc->windowDidBecomeMain();
    EXPECT_EQ(doc->searchField()->text(), QStringLiteral("word "));
    EXPECT_TRUE(globalContext.get(QStringLiteral("search_string")).isNull());
    EXPECT_EQ(JournalDocumentHost::instance().currentJournal(), store) << "no journal recorded: this one does";
    doc->searchField()->setText(QStringLiteral("mine"));
    doc->windowDidBecomeMain();
    EXPECT_EQ(doc->searchField()->text(), QStringLiteral("mine")) << "the request is not repeated";
    doc->searchField()->clear();
    doc->journalFilter()->setQueryWords(QString());

    // A record id is revealed 0.1 s later, once.
    doc->allJournalEntries()->setSelectionIndexes({});
    globalContext.setTo(QStringLiteral("search_recid"), QStringLiteral("W1"));
    doc->windowDidBecomeMain();
    EXPECT_TRUE(globalContext.get(QStringLiteral("search_recid")).isNull());
    EXPECT_TRUE(doc->allJournalEntries()->selectedObjects().isEmpty()) << "not at once";
    QTest::qWait(250);
    EXPECT_EQ(platform::valueForKey(doc->allJournalEntries()->selection(), QStringLiteral("recid")).toString(),
              QStringLiteral("W1"));
    doc->allJournalEntries()->setSelectionIndexes({});
    doc->windowDidBecomeMain();
    QTest::qWait(250);
    EXPECT_TRUE(doc->allJournalEntries()->selectedObjects().isEmpty()) << "revealed once only";

    doc->windowDidResignMain();
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(store->journalID() + QStringLiteral("_file")), path);

    const auto shownWindows = [] {
        QWidgetList shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                shown.append(w);
        return shown;
    };
    const QWidgetList before = shownWindows();
    doc->performFindPanelAction();
    QCoreApplication::processEvents();
    EXPECT_EQ(shownWindows(), before) << "no find panel";
    doc->toggleViewMode([] { static QObject sender; sender.setProperty("tag", 2); return &sender; }());
    EXPECT_EQ(doc->tabView()->currentIndex(), 2);
}

TEST_F(WindowFixture, StatisticsSetTheBusynessScaleAndTheFiltersReferenceDate)
{
    JournalDocument* doc = mainWindow();
    const QDateTime old(QDate::currentDate().addDays(-3), QTime(12, 0));
    struct Case { qint64 busiest; qint64 scale; bool oldDates; };
    for (const Case& c : {Case{0, 100, false}, Case{7, 9, true}}) {
        SCOPED_TRACE(c.busiest);
        for (const QVariant& v : doc->allJournalEntries()->arrangedObjects()) {
            auto* e = qobject_cast<platform::ManagedObject*>(v.value<QObject*>());
            const bool busiest = e->valueForKey(QStringLiteral("recid")).toString() == QLatin1String("T2");
            e->setValueForKey(QStringLiteral("stare_count"), busiest ? c.busiest : qMin<qint64>(c.busiest, 1));
            if (c.oldDates) {
                e->setValueForKey(QStringLiteral("start_date"), old.addSecs(-600));
                e->setValueForKey(QStringLiteral("end_date"), old.addSecs(busiest ? 0 : -300));
            }
        }
        store->refreshStats();
        doc->refreshStats();
        EXPECT_EQ(doc->maxStareCount(), c.scale);
        if (c.oldDates)
            EXPECT_EQ(doc->journalFilter()->lastDate(), QDateTime(old.date().addDays(1), QTime(0, 0)))
                << "a day gone by counts to its end";
        else
            EXPECT_EQ(doc->journalFilter()->lastDate(), store->maxDate()) << "a recent date stands";
    }
}

TEST_F(WindowFixture, BecomingMainMakesTheInspectorHideWhileTheApplicationIsInactive)
{
    const auto setApplicationState = [](Qt::ApplicationState state) {
        QMetaObject::invokeMethod(qGuiApp, "applicationStateChanged", Q_ARG(Qt::ApplicationState, state));
    };
    // As after a clicked notification.
    inspector.setHidesOnDeactivate(false);
    inspector.showJournalInspector();
    setApplicationState(Qt::ApplicationInactive);
    EXPECT_TRUE(inspector.window()->isVisible());
    setApplicationState(Qt::ApplicationActive);

    mainWindow()->windowDidBecomeMain();
    EXPECT_TRUE(inspector.hidesOnDeactivate());
    setApplicationState(Qt::ApplicationInactive);
    EXPECT_FALSE(inspector.window()->isVisible());
    setApplicationState(Qt::ApplicationActive);
    EXPECT_TRUE(inspector.window()->isVisible());
    inspector.hideJournalInspector();
}

TEST_F(WindowFixture, SettingsSheetShowsAndWritesEverySettingTheJournalReads)
{
    JournalDocument* doc = mainWindow();
    platform::ManagedObject* row = store->journalConfig();
    row->setValueForKey(QStringLiteral("comments"), QStringLiteral("Work things"));
    const QStringList boxes{QStringLiteral("take_screenshots"), QStringLiteral("take_screenshots_files"),
                            QStringLiteral("take_screenshots_files_full"), QStringLiteral("take_screenshots_web"),
                            QStringLiteral("take_screenshots_web_full"), QStringLiteral("this_space_only")};
    for (const QString& key : boxes)
        row->setValueForKey(key, false);
    doc->configureJournal();
    JournalSettingsSheet* sheet = doc->configPanel();
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->descriptionField()->text(), QStringLiteral("Work things"));
    EXPECT_FALSE(sheet->box(QStringLiteral("take_screenshots_files"))->isEnabled()) << "screenshots are off";

    // Each box writes its key; the finer screenshot choices only count below the ones they refine.
    for (const QString& key : boxes) {
        SCOPED_TRACE(key.toStdString());
        QCheckBox* box = sheet->box(key);
        ASSERT_TRUE(box->isEnabled());
        box->click();
        EXPECT_TRUE(platform::boolValue(row->valueForKey(key)));
    }
    EXPECT_TRUE(documents->handleFor(store)->thisSpaceOnly());
    sheet->box(QStringLiteral("take_screenshots_web"))->click();
    EXPECT_FALSE(sheet->box(QStringLiteral("take_screenshots_web_full"))->isEnabled());
    EXPECT_TRUE(sheet->box(QStringLiteral("take_screenshots_files_full"))->isEnabled());

    sheet->descriptionField()->setFocus();
    sheet->descriptionField()->selectAll();
    QTest::keyClicks(sheet->descriptionField(), QStringLiteral("Client work"));
    emit sheet->descriptionField()->editingFinished();
    EXPECT_EQ(row->valueForKey(QStringLiteral("comments")).toString(), QStringLiteral("Client work"));

    // A rule that cannot be read is said so; the sheet stays with the text, the journal keeps none.
    sheet->ruleField()->setText(QStringLiteral("app_name == "));
    sheet->doneButton()->click();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(sheet->ruleError()->isHidden());
    EXPECT_TRUE(sheet->ruleError()->text().startsWith(QStringLiteral("This rule cannot be read: ")));
    EXPECT_EQ(sheet->ruleField()->text(), QStringLiteral("app_name == "));
    EXPECT_TRUE(platform::isNil(row->valueForKey(QStringLiteral("ignore_rule"))));
    if (const QByteArray dir = qgetenv("TESSIVAR_GRAB_DIR"); !dir.isEmpty())
        sheet->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/journal-settings.png"));

    sheet->ruleField()->setText(QStringLiteral("app_name == \"Terminal\""));
    sheet->doneButton()->click();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(sheet->ruleError()->isHidden());
    JournalRecorderHost recorderHost;
    const QVariant rule = row->valueForKey(QStringLiteral("ignore_rule"));
    EXPECT_TRUE(recorderHost.matchesRule(rule, {{QStringLiteral("app_name"), QStringLiteral("Terminal")}}));
    EXPECT_FALSE(recorderHost.matchesRule(rule, {{QStringLiteral("app_name"), QStringLiteral("Editor")}}));

    // Saved with the journal and shown again from the file.
    QString why;
    ASSERT_TRUE(documents->handleFor(store)->save(&why)) << why.toStdString();
    doc->window()->close();
    QCoreApplication::processEvents();
    store = qobject_cast<JournalDocumentStore*>(
        documents->openDocument(QUrl::fromLocalFile(path), true, &why)->journalObject());
    QCoreApplication::processEvents();
    mainWindow()->configureJournal();
    sheet = mainWindow()->configPanel();
    EXPECT_EQ(sheet->ruleField()->text(), QStringLiteral("app_name == \"Terminal\""));
    EXPECT_EQ(sheet->descriptionField()->text(), QStringLiteral("Client work"));
    EXPECT_TRUE(sheet->box(QStringLiteral("take_screenshots_files_full"))->isChecked());

    // An empty rule records everything again.
    sheet->ruleField()->clear();
    sheet->doneButton()->click();
    EXPECT_TRUE(platform::isNil(store->journalConfig()->valueForKey(QStringLiteral("ignore_rule"))));
}

TEST_F(WindowFixture, TagPaneTogglesAndTheLayoutIsKeptForTheNextWindow)
{
    JournalDocument* doc = mainWindow();
    doc->window()->resize(900, 600);
    QCoreApplication::processEvents();
    doc->toggleTagsView();
    EXPECT_FALSE(doc->mainSplitView()->isSubviewCollapsed(doc->tagList()));
    doc->mainSplitView()->setPositionOfDividerAtIndex(180, 0);
    QCoreApplication::processEvents();
    doc->toggleTagsView();
    EXPECT_TRUE(doc->mainSplitView()->isSubviewCollapsed(doc->tagList()));
    doc->toggleTagsView();
    EXPECT_NEAR(doc->tagList()->width(), 180, 8);

    addTags();
    EXPECT_EQ(doc->allTagItems()->arrangedCount(), 2);
    doc->window()->grab().save(QDir::temp().filePath(QStringLiteral("journal-window.png")));
    QString saved;
    ASSERT_TRUE(documents->handleFor(store)->save(&saved)) << saved.toStdString();
    doc->window()->close();
    QCoreApplication::processEvents();

    QString why;
    store = qobject_cast<JournalDocumentStore*>(
        documents->openDocument(QUrl::fromLocalFile(path), true, &why)->journalObject());
    QCoreApplication::processEvents();
    JournalDocument* next = mainWindow();
    EXPECT_FALSE(next->mainSplitView()->isSubviewCollapsed(next->tagList())) << "the user has arranged the panes";
    EXPECT_NEAR(next->tagList()->width(), 180, 8);
}

TEST_F(WindowFixture, PicturesShowTheWindowsEntriesAndTheirSelectionDrivesTheFilter)
{
    JournalDocument* doc = mainWindow();
    ASSERT_NE(doc->pictures(), nullptr);
    auto* grid = qobject_cast<ThumbnailView*>(doc->tabView()->widget(JournalPictures::kThumbnailTab));
    auto* report = qobject_cast<ReportView*>(doc->tabView()->widget(JournalPictures::kReportTab));
    ASSERT_NE(grid, nullptr) << "the thumbnail tab holds the grid, no placeholder";
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(grid->content(), doc->allJournalEntries());
    EXPECT_EQ(report->content(), doc->allJournalEntries());
    EXPECT_EQ(grid->journalFilter(), doc->journalFilter());
    EXPECT_EQ(doc->reportPrinter(), doc->pictures()->reportPrinter());
    EXPECT_NE(doc->timelineController(), nullptr);
    EXPECT_NE(doc->calController(), nullptr);
    EXPECT_NE(doc->mapController(), nullptr);

    // The grid names the filter's selection call; the focus buttons then use what it chose.
    platform::ManagedObject* mail = nullptr;
    for (const QVariant& v : doc->allJournalEntries()->arrangedObjects())
        if (platform::valueForKey(v, QStringLiteral("recid")).toString() == QLatin1String("W1"))
            mail = qobject_cast<platform::ManagedObject*>(v.value<QObject*>());
    ASSERT_NE(mail, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(doc->journalFilter(), "changeSelection", Qt::DirectConnection,
                                          Q_ARG(QVariantList, QVariantList{QVariant::fromValue<QObject*>(mail)}),
                                          Q_ARG(QObject*, grid)));
    QTest::mouseClick(doc->focusButtons()->button(0), Qt::LeftButton);
    EXPECT_EQ(listed(doc), (QStringList{QStringLiteral("W1"), QStringLiteral("Z0")}));

    // The window's print commands reach the report's printer, as sheets on the journal window.
    auto fake = std::make_unique<platform::dialogs::FakeDialogEngine>();
    platform::dialogs::FakeDialogEngine* dialogs = fake.get();
    platform::dialogs::DialogEngine::setInstance(std::move(fake));
    doc->printDocument(nullptr);
    ASSERT_TRUE(dialogs->sheetIsUp());
    EXPECT_EQ(dialogs->sheets().last().window, doc->parentWindow());
    EXPECT_EQ(doc->tabView()->currentIndex(), JournalPictures::kReportTab);
    dialogs->finishSheet(platform::dialogs::SheetResult::Cancelled);
    EXPECT_EQ(doc->tabView()->currentIndex(), 0);
    doc->runPageLayout(nullptr);
    EXPECT_EQ(dialogs->sheets().last().kind, platform::dialogs::SheetKind::PageSetup);
    dialogs->finishSheet(platform::dialogs::SheetResult::Cancelled);
    platform::dialogs::DialogEngine::setInstance(nullptr);

    if (const QByteArray dir = qgetenv("TESSIVAR_GRAB_DIR"); !dir.isEmpty()) {
        doc->parentWindow()->resize(1000, 600);
        doc->parentWindow()->show();
        QTest::qWait(200);
        doc->parentWindow()->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/journal-window.png"));
        doc->tabView()->setCurrentIndex(JournalPictures::kThumbnailTab);
        QTest::qWait(1500);
        doc->parentWindow()->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/journal-window-grid.png"));
    }
}

TEST_F(WindowFixture, EntryCommandsOpenTheEntryPanelOnTheWindowsJournal)
{
    JournalEntryCreator creator;
    delegate->entryCreator = &creator;
    JournalDocument* doc = mainWindow();
    doc->createNote(nullptr);
    EXPECT_TRUE(creator.window()->isVisible());
    EXPECT_EQ(creator.tabView()->currentIndex(), 1) << "the note tab";
    EXPECT_EQ(creator.managedObjectContext(), store->managedObjectContext());
    creator.window()->hide();
    doc->createEntry(nullptr);
    EXPECT_EQ(creator.tabView()->currentIndex(), 0);
    EXPECT_TRUE(creator.window()->isVisible());
}

} // namespace

namespace {

TEST(JournalDocumentWindow, FadeWithoutACompositorHidesAndComesBack)
{
    JournalDocumentWindow window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_FALSE(JournalDocumentWindow::compositorRunning()) << "the test display has no compositor";
    window.doMinimize();
    EXPECT_EQ(window.isminimized(), 1);
    EXPECT_FALSE(window.isVisible()) << "a visible window that ignores clicks is worse";
    window.doMinimize();
    EXPECT_EQ(window.isminimized(), 1);
    window.doUnMinimize();
    EXPECT_EQ(window.isminimized(), 0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 1.0);
}

TEST(JournalDocumentWindow, HidesOnDeactivationByTheSetting)
{
    for (bool on : {true, false}) {
        platform::UserDefaults::standard().setBoolForKey(on, QStringLiteral("hide_on_deactivate"));
        JournalDocumentWindow window;
        EXPECT_EQ(window.hidesOnDeactivate(), on);
        platform::UserDefaults::standard().setBoolForKey(!on, QStringLiteral("hide_on_deactivate"));
        window.reconfig();
        EXPECT_EQ(window.hidesOnDeactivate(), !on);
    }
    platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("hide_on_deactivate"));
}

} // namespace
