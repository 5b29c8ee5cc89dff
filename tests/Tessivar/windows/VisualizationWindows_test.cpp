// Test texts are plain literals.
#undef QT_NO_CAST_FROM_ASCII
#undef QT_RESTRICTED_CAST_FROM_ASCII
#include "Tessivar/windows/JournalPictures.h"
#include "Tessivar/windows/ReportPrinter.h"
#include "Tessivar/windows/VisualizationController.h"
#include "Tessivar/windows/VisualizationViews.h"

#include "Stroven/SSBViews/WebTestSupport.h"
#include "Stroven/foundation/Bindings.h"
#include "Tessivar/journal/JournalTesting.h"
#include "platform/controllers/ArrayController.h"
#include "platform/dialogs/FakeDialogEngine.h"
#include "platform/store/InMemoryStore.h"

#include <QAction>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tessivar;
using namespace tessivar::test;
using platform::dialogs::FakeDialogEngine;
using platform::dialogs::SheetKind;
using platform::dialogs::SheetResult;

namespace {

const QDateTime kStart = QDateTime(QDate(2024, 1, 5), QTime(9, 3, 7), Qt::UTC);

struct Entries
{
    TestJournal journal;
    platform::ArrayController controller;
    explicit Entries(int count)
    {
        journal.context->setPersistentStore(std::make_unique<platform::InMemoryStore>(journalModel()));
        QVariantList list;
        for (int i = 0; i < count; ++i) {
            JournalEntry* e = journal.entry(QStringLiteral("6F1C2A44-0B3D-4E5F-8A9B-0C1D2E3F%1").arg(i, 4, 10, QLatin1Char('0')));
            e->setValueForKey("win_name", QStringLiteral("Title%1").arg(i, 2, 10, QLatin1Char('0')));
            e->setValueForKey("app_name", "Editor");
            e->setValueForKey("start_date", kStart.addSecs(i * 600));
            e->setValueForKey("end_date", kStart.addSecs(i * 600 + 300));
            e->setValueForKey("url_path", journal.path(QStringLiteral("file%1.txt").arg(i)));
            list.append(QVariant::fromValue<QObject*>(e));
        }
        controller.setContent(list);
    }
};

FakeDialogEngine* installFakeDialogs()
{
    auto fake = std::make_unique<FakeDialogEngine>();
    FakeDialogEngine* raw = fake.get();
    platform::dialogs::DialogEngine::setInstance(std::move(fake));
    return raw;
}

// A journal window as far as printing needs it: a tab view whose tab 2 is the report.
struct JournalWindowStandIn
{
    QWidget window;
    QTabWidget* tabs = new QTabWidget(&window);
    ReportView* report = new ReportView;
    ReportPrinter printer;

    explicit JournalWindowStandIn(platform::ArrayController* entries)
    {
        window.setLayout(new QVBoxLayout);
        window.layout()->addWidget(tabs);
        tabs->addTab(new QLabel("list"), "List");
        tabs->addTab(new QLabel("thumbnails"), "Thumbnails");
        tabs->addTab(report, "Report");
        report->setContent(entries);
        printer.setPrintedView(report);
        printer.setTabView(tabs);
        window.resize(800, 600);
    }
    bool load()
    {
        if (!waitForLoad(*report, [&] { report->awakeFromNib(); }))
            return false;
        window.show();
        tabs->setCurrentIndex(ReportPrinter::kReportTab);
        const bool drawn = waitForScript(*report, "document.documentElement.dataset.drawn >= 1");
        tabs->setCurrentIndex(0);
        return drawn;
    }
};

QString tool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(VisualizationWindows, VisibilityFollowsTheWindowAndBoundItems)
{
    Entries entries(3);
    TimelineController timeline;
    CalController calendar;
    MapController map;
    TreeController tree;
    struct Case { VisualizationController* controller; const char* nib; };
    for (const Case& c : {Case{&timeline, "TimelineWindow"}, Case{&calendar, "CalWindow"}, Case{&map, "MapWindow"},
                          Case{&tree, "TreeWindow"}}) {
        VisualizationController& controller = *c.controller;
        controller.setAllJournalEntries(&entries.controller);
        EXPECT_EQ(controller.windowNibName(), QString(c.nib));
        EXPECT_FALSE(controller.windowIsVisible()) << c.nib;
        EXPECT_FALSE(controller.isWindowLoaded()) << c.nib;

        QAction item;
        item.setCheckable(true);
        stroven::Bindings::bind(&item, "checked", &controller, "windowIsVisible");
        QStringList heard;
        QObject::connect(&controller, &VisualizationController::keyWillChange, &item,
                         [&](const QString& key) { heard << "will " + key; });
        QObject::connect(&controller, &VisualizationController::keyChanged, &item,
                         [&](const QString& key) { heard << "did " + key; });

        controller.setWindowIsVisible(true);
        QWidget* shown = controller.window();
        EXPECT_TRUE(shown->isVisible()) << c.nib;
        EXPECT_TRUE(controller.windowIsVisible()) << c.nib;
        EXPECT_TRUE(item.isChecked()) << c.nib;
        EXPECT_EQ(controller.view()->content(), &entries.controller) << c.nib;

        heard.clear();
        shown->close(); // the user closes it
        EXPECT_FALSE(controller.windowIsVisible()) << c.nib;
        EXPECT_EQ(heard, QStringList({"will windowIsVisible", "did windowIsVisible"})) << c.nib;
        EXPECT_FALSE(item.isChecked()) << c.nib;

        stroven::detail::setValueForKeyPath(QVariant::fromValue<QObject*>(&controller), "windowIsVisible", true);
        EXPECT_EQ(controller.window(), shown) << c.nib;
        EXPECT_TRUE(shown->isVisible()) << c.nib;
        EXPECT_TRUE(item.isChecked()) << c.nib;

        heard.clear();
        controller.setWindowIsVisible(false);
        EXPECT_FALSE(shown->isVisible()) << c.nib;
        EXPECT_EQ(heard, QStringList({"will windowIsVisible", "did windowIsVisible"})) << c.nib;
        EXPECT_FALSE(item.isChecked()) << c.nib;
        stroven::Bindings::unbind(&item, "checked");
    }
}

TEST(VisualizationWindows, CalendarToolsSendTheCalendarScripts)
{
    Entries entries(3);
    CalController controller;
    controller.setAllJournalEntries(&entries.controller);
    controller.setWindowIsVisible(true);
    CalView* view = controller.calendarView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitForScript(*view, "document.documentElement.dataset.drawn >= 1"));
    QTest::qWait(300);
    view->grab().save(qEnvironmentVariable("TESSIVAR_GRAB_DIR", "/tmp") + "/window-calendar.png");
    evaluate(*view, "window.heard = []; calendar.fullCalendar = function () { heard.push(Array.from(arguments)); }; true");
    auto* bar = controller.window()->findChild<QToolBar*>("CalendarToolBar");
    ASSERT_NE(bar, nullptr);
    QStringList titles;
    for (QAction* action : bar->actions()) {
        titles << action->text();
        action->trigger();
    }
    EXPECT_EQ(titles, QStringList({"Day", "Week", "Month", "Previous", "Today", "Next"}));
    ASSERT_TRUE(waitForScript(*view, "heard.length == 6"));
    EXPECT_EQ(evaluate(*view, "JSON.stringify(heard)").toString(),
              R"([["changeView","agendaDay"],["changeView","agendaWeek"],["changeView","month"],["prev"],["today"],["next"]])");
}

TEST(VisualizationWindows, PrintingShowsTheReportTabAndReturns)
{
    FakeDialogEngine* dialogs = installFakeDialogs();
    Entries entries(5);
    JournalWindowStandIn journal(&entries.controller);
    ASSERT_TRUE(journal.load());
    QTemporaryDir dir;
    sharedPrinter().setOutputFormat(QPrinter::PdfFormat);
    sharedPrinter().setOutputFileName(dir.filePath("out.pdf"));
    QSignalSpy ended(&journal.printer, &ReportPrinter::printingEnded);

    struct Case { const char* name; SheetResult answer; bool printed; };
    for (const Case& c : {Case{"print", SheetResult::OK, true}, Case{"cancel", SheetResult::Cancelled, false},
                          Case{"failed", SheetResult::Failed, false}}) {
        ended.clear();
        journal.tabs->setCurrentIndex(0);
        journal.printer.printDocument(&journal.window);
        ASSERT_TRUE(dialogs->sheetIsUp()) << c.name;
        EXPECT_EQ(dialogs->sheets().last().kind, SheetKind::Print);
        EXPECT_EQ(dialogs->sheets().last().window, &journal.window);
        EXPECT_EQ(journal.tabs->currentIndex(), 2) << c.name;
        dialogs->finishSheet(c.answer);
        ASSERT_TRUE(ended.count() == 1 || ended.wait(kPageWaitMs)) << c.name;
        EXPECT_EQ(ended.first().value(0).toBool(), c.printed) << c.name;
        EXPECT_EQ(journal.tabs->currentIndex(), 0) << c.name;
    }
    EXPECT_GT(QFileInfo(dir.filePath("out.pdf")).size(), 0);

    // A window gone while the dialog is up is not touched.
    journal.printer.printDocument(&journal.window);
    delete journal.tabs;
    dialogs->finishSheet(SheetResult::Cancelled);
    EXPECT_FALSE(journal.printer.isPrinting());

    sharedPrintSettings().horizontallyCentered = true;
    journal.printer.runPageLayout(&journal.window);
    EXPECT_EQ(dialogs->sheets().last().kind, SheetKind::PageSetup);
    EXPECT_EQ(dialogs->sheets().last().window, &journal.window);
    EXPECT_EQ(dialogs->sheets().last().printer, &sharedPrinter());
    EXPECT_FALSE(sharedPrintSettings().horizontallyCentered);
    EXPECT_FALSE(sharedPrintSettings().verticallyCentered);
    dialogs->finishSheet(SheetResult::OK);
    platform::dialogs::DialogEngine::setInstance(nullptr);
}

TEST(VisualizationWindows, ALongReportPrintsEdgeToEdgeOnSeveralPages)
{
    FakeDialogEngine* dialogs = installFakeDialogs();
    Entries entries(40);
    ReportController controller;
    controller.setAllJournalEntries(&entries.controller);
    EXPECT_EQ(controller.windowNibName(), "ReportWindow");
    controller.showWindow();
    ASSERT_NE(controller.reportView(), nullptr);
    ASSERT_TRUE(waitForScript(*controller.reportView(), "document.documentElement.dataset.drawn >= 1"));
    ASSERT_TRUE(waitForScript(*controller.reportView(),
                              "Array.from(document.images).every(i => i.complete)"));
    controller.window()->grab().save(qEnvironmentVariable("TESSIVAR_GRAB_DIR", "/tmp") + "/window-report.png");

    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    sharedPrinter().setOutputFormat(QPrinter::PdfFormat);
    sharedPrinter().setOutputFileName(pdf);
    sharedPrinter().setPageSize(QPageSize(QPageSize::A4));
    QSignalSpy ended(&controller, &ReportController::printingEnded);
    dialogs->answerSheet(SheetResult::OK);
    controller.printDocument();
    ASSERT_TRUE(ended.wait(kPageWaitMs));
    EXPECT_TRUE(ended.first().value(0).toBool());
    EXPECT_EQ(dialogs->sheets().last().window, controller.window());
    QTest::qWait(300);
    EXPECT_EQ(ended.count(), 1);

    const QString info = tool("pdfinfo", {pdf});
    const auto pages = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
    EXPECT_GE(pages.captured(1).toInt(), 2);
    // Content reaches within a few points of the paper's left and top edges on every page.
    tool("pdftoppm", {"-r", "72", "-gray", "-png", pdf, dir.filePath("page")});
    const QStringList images = QDir(dir.path()).entryList({"page*.png"}, QDir::Files, QDir::Name);
    ASSERT_EQ(images.size(), pages.captured(1).toInt());
    for (const QString& name : images) {
        const QImage page(dir.filePath(name));
        if (name == images.first())
            page.save(qEnvironmentVariable("TESSIVAR_GRAB_DIR", "/tmp") + "/printed-page-1.png");
        int left = page.width(), top = page.height();
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 240) { // the rows' rules count
                    left = std::min(left, x);
                    top = std::min(top, y);
                }
        EXPECT_LE(left, 12) << name.toStdString();
        EXPECT_LE(top, 12) << name.toStdString();
    }

    // The titles in order, from the same page as a PDF with text.
    QSignalSpy pdfDone(controller.reportView()->page(), &QWebEnginePage::pdfPrintingFinished);
    const QString textPdf = dir.filePath("text.pdf");
    controller.reportView()->page()->printToPdf(textPdf, sharedPrinter().pageLayout());
    ASSERT_TRUE(pdfDone.wait(kPageWaitMs));
    const QString text = tool("pdftotext", {textPdf, "-"});
    qsizetype at = 0;
    for (int i = 0; i < 40; ++i) {
        const qsizetype found = text.indexOf(QStringLiteral("Title%1").arg(i, 2, 10, QLatin1Char('0')), at);
        ASSERT_GE(found, 0) << i;
        at = found;
    }
    platform::dialogs::DialogEngine::setInstance(nullptr);
}

TEST(VisualizationWindows, AJournalWindowGetsItsPicturesInPlaceOfItsPlaceholders)
{
    FakeDialogEngine* dialogs = installFakeDialogs();
    Entries entries(2);
    QWidget window;
    auto* tabs = new QTabWidget(&window);
    for (const char* title : {"List", "Thumbnails", "Report", "Timeline"})
        tabs->addTab(new QLabel(title), title);
    QPointer<QWidget> placeholder = tabs->widget(1);
    QObject filter;
    JournalPictures pictures(&window, tabs, &entries.controller, &filter);

    EXPECT_EQ(tabs->count(), 4);
    EXPECT_TRUE(placeholder.isNull());
    EXPECT_EQ(tabs->widget(1), pictures.thumbnailView());
    EXPECT_EQ(tabs->widget(2), pictures.reportView());
    EXPECT_EQ(tabs->tabText(1), "Thumbnails");
    EXPECT_EQ(tabs->tabText(2), "Report");
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(pictures.thumbnailView()->content(), &entries.controller);
    EXPECT_EQ(pictures.thumbnailView()->journalFilter(), &filter);
    EXPECT_EQ(pictures.reportView()->content(), &entries.controller);
    EXPECT_EQ(pictures.reportPrinter()->printedView(), pictures.reportView());
    EXPECT_EQ(pictures.reportPrinter()->tabView(), tabs);
    for (VisualizationController* c : std::initializer_list<VisualizationController*>{
             pictures.timelineController(), pictures.calController(), pictures.mapController(),
             pictures.treeController()}) {
        EXPECT_EQ(c->allJournalEntries(), &entries.controller);
        EXPECT_EQ(c->parentWindow(), &window);
        EXPECT_FALSE(c->isWindowLoaded());
    }
    EXPECT_EQ(pictures.reportController()->allJournalEntries(), &entries.controller);

    // The window's commands go to the printer, as sheets on the window.
    pictures.printDocument();
    ASSERT_TRUE(dialogs->sheetIsUp());
    EXPECT_EQ(dialogs->sheets().last().window, &window);
    EXPECT_EQ(tabs->currentIndex(), 2);
    dialogs->finishSheet(SheetResult::Cancelled);
    EXPECT_EQ(tabs->currentIndex(), 0);
    pictures.runPageLayout();
    EXPECT_EQ(dialogs->sheets().last().kind, SheetKind::PageSetup);
    dialogs->finishSheet(SheetResult::Cancelled);
    platform::dialogs::DialogEngine::setInstance(nullptr);
}
