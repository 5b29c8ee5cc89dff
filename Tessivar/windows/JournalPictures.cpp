#include "Tessivar/windows/JournalPictures.h"

#include "Tessivar/windows/ReportPrinter.h"
#include "Tessivar/windows/VisualizationController.h"
#include "Tessivar/windows/VisualizationViews.h"

#include <QTabWidget>

namespace tessivar {

namespace {

// Puts the view at the tab, in place of what stood there (added when the tab view is shorter).
template <typename View> View* placeAtTab(QTabWidget* tabs, int index, const QString& fallbackTitle)
{
    auto* view = new View;
    if (!tabs)
        return view;
    while (tabs->count() < index)
        tabs->addTab(new QWidget, QString());
    if (index < tabs->count()) {
        const QString title = tabs->tabText(index);
        QWidget* old = tabs->widget(index);
        tabs->removeTab(index);
        delete old;
        tabs->insertTab(index, view, title.isEmpty() ? fallbackTitle : title);
    } else {
        tabs->addTab(view, fallbackTitle);
    }
    return view;
}

template <typename Controller>
Controller* makeController(QObject* parent, QWidget* journalWindow, platform::ArrayController* entries)
{
    auto* controller = new Controller(parent);
    controller->setParentWindow(journalWindow);
    controller->setAllJournalEntries(entries);
    return controller;
}

} // namespace

JournalPictures::JournalPictures(QWidget* journalWindow, QTabWidget* tabs, platform::ArrayController* entries,
                                 QObject* journalFilter, QObject* parent)
    : QObject(parent), m_journalWindow(journalWindow)
{
    const int shown = tabs ? tabs->currentIndex() : -1;
    m_thumbnails = placeAtTab<ThumbnailView>(tabs, kThumbnailTab, tr("Thumbnails"));
    m_thumbnails->setContent(entries);
    m_thumbnails->setJournalFilter(journalFilter);
    m_report = placeAtTab<ReportView>(tabs, kReportTab, tr("Report"));
    m_report->setContent(entries);
    if (tabs && shown >= 0)
        tabs->setCurrentIndex(shown);
    m_thumbnails->awakeFromNib();
    m_report->awakeFromNib();

    m_printer = new ReportPrinter(this);
    m_printer->setPrintedView(m_report);
    m_printer->setTabView(tabs);

    m_timeline = makeController<TimelineController>(this, journalWindow, entries);
    m_calendar = makeController<CalController>(this, journalWindow, entries);
    m_map = makeController<MapController>(this, journalWindow, entries);
    m_tree = makeController<TreeController>(this, journalWindow, entries);
    m_reportWindow = new ReportController(this);
    m_reportWindow->setAllJournalEntries(entries);
}

JournalPictures::~JournalPictures() = default;

void JournalPictures::runPageLayout()
{
    m_printer->runPageLayout(m_journalWindow);
}

void JournalPictures::printDocument()
{
    m_printer->printDocument(m_journalWindow);
}

} // namespace tessivar
