#include "Tessivar/windows/ReportPrinter.h"

#include "Tessivar/windows/VisualizationViews.h"
#include "platform/dialogs/DialogEngine.h"

#include <QLoggingCategory>
#include <QMainWindow>
#include <QPrinter>
#include <QTabWidget>
#include <QWebEngineView>

namespace tessivar {

namespace {

Q_LOGGING_CATEGORY(lcReport, "tessivar.report", QtInfoMsg)

using platform::dialogs::DialogEngine;
using platform::dialogs::SheetKind;
using platform::dialogs::SheetResult;

// Prints the view with the shared printer once the user has said so; done(printed) follows once.
void printWithSheet(QWebEngineView* view, QWidget* window, QObject* owner, std::function<void(bool)> done)
{
    applyReportPrintSettings();
    QPointer<QWebEngineView> guarded(view);
    QPointer<QObject> alive(owner);
    DialogEngine::instance().beginSheet(
        SheetKind::Print, &sharedPrinter(), window, [guarded, alive, done = std::move(done)](SheetResult result) {
            if (!alive)
                return;
            if (result != SheetResult::OK || !guarded) {
                if (result == SheetResult::Failed)
                    qCWarning(lcReport) << "the print dialog could not open";
                done(false);
                return;
            }
            auto connection = std::make_shared<QMetaObject::Connection>();
            *connection = QObject::connect(guarded, &QWebEngineView::printFinished, alive,
                                           [connection, done](bool ok) {
                                               QObject::disconnect(*connection);
                                               if (!ok)
                                                   qCWarning(lcReport) << "printing the report failed";
                                               done(ok);
                                           });
            guarded->print(&sharedPrinter());
        });
}

void pageLayoutSheet(QWidget* window)
{
    ReportPrintSettings& settings = sharedPrintSettings();
    settings.horizontallyCentered = false;
    settings.verticallyCentered = false;
    DialogEngine::instance().beginSheet(SheetKind::PageSetup, &sharedPrinter(), window, [](SheetResult) {});
}

} // namespace

QPrinter& sharedPrinter()
{
    static QPrinter* printer = [] {
        auto* p = new QPrinter(QPrinter::ScreenResolution); // lives as long as the process
        p->setFullPage(true);
        p->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        return p;
    }();
    return *printer;
}

ReportPrintSettings& sharedPrintSettings()
{
    static ReportPrintSettings settings;
    return settings;
}

void applyReportPrintSettings()
{
    ReportPrintSettings& settings = sharedPrintSettings();
    settings.horizontallyCentered = false;
    settings.verticallyCentered = false;
    settings.verticalPagination = 0;
    QPrinter& printer = sharedPrinter();
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

// ---- ReportPrinter

ReportPrinter::ReportPrinter(QObject* parent) : QObject(parent) {}

void ReportPrinter::runPageLayout(QWidget* journalWindow)
{
    pageLayoutSheet(journalWindow);
}

void ReportPrinter::printDocument(QWidget* journalWindow)
{
    if (m_printing || !m_printedView)
        return;
    m_printing = true;
    m_rememberedTab = m_tabView ? m_tabView->currentWidget() : nullptr;
    // The report is laid out and current while it prints.
    if (m_tabView && m_tabView->count() > kReportTab)
        m_tabView->setCurrentIndex(kReportTab);
    printWithSheet(m_printedView, journalWindow, this, [this](bool printed) { finish(printed); });
}

void ReportPrinter::finish(bool printed)
{
    m_printing = false;
    // A window closed meanwhile took its tab view along; nothing is touched then.
    if (m_tabView && m_rememberedTab && m_tabView->indexOf(m_rememberedTab) >= 0)
        m_tabView->setCurrentWidget(m_rememberedTab);
    emit printingEnded(printed);
}

// ---- ReportController

ReportController::ReportController(QObject* parent) : WindowController(QStringLiteral("ReportWindow"), parent) {}

QWidget* ReportController::makeWindow()
{
    auto* w = new QMainWindow;
    w->setObjectName(windowNibName());
    w->setWindowTitle(tr("Report"));
    w->resize(700, 800);
    m_reportView = new ReportView;
    m_reportView->setContent(m_allJournalEntries);
    w->setCentralWidget(m_reportView);
    m_reportView->awakeFromNib();
    return w;
}

void ReportController::runPageLayout()
{
    pageLayoutSheet(window());
}

void ReportController::printDocument()
{
    if (!window() || !m_reportView)
        return;
    printWithSheet(m_reportView, window(), this, [this](bool printed) { emit printingEnded(printed); });
}

} // namespace tessivar
