#pragma once
// What a journal window sets up for its pictures: the thumbnail grid on its thumbnail tab and the
// report on tab 2 (each replacing what stood there, under the same tab title), the report's printer,
// and the controllers of the timeline, calendar, tree-map, relation-graph and report windows, all on
// the window's entry controller.

#include <QObject>
#include <QPointer>

class QTabWidget;

namespace platform {
class ArrayController;
}

namespace tessivar {

class CalController;
class MapController;
class ReportController;
class ReportPrinter;
class ReportView;
class ThumbnailView;
class TimelineController;
class TreeController;

class JournalPictures : public QObject
{
    Q_OBJECT
public:
    static constexpr int kThumbnailTab = 1;
    static constexpr int kReportTab = 2;

    // The filter hears of selections made in the grid (changeSelection(QVariantList, QObject*)).
    JournalPictures(QWidget* journalWindow, QTabWidget* tabs, platform::ArrayController* entries,
                    QObject* journalFilter, QObject* parent = nullptr);
    ~JournalPictures() override;

    ThumbnailView* thumbnailView() const { return m_thumbnails; }
    ReportView* reportView() const { return m_report; }
    ReportPrinter* reportPrinter() const { return m_printer; }
    TimelineController* timelineController() const { return m_timeline; }
    CalController* calController() const { return m_calendar; }
    MapController* mapController() const { return m_map; }
    TreeController* treeController() const { return m_tree; }
    ReportController* reportController() const { return m_reportWindow; }

    // The journal window's page-layout and print commands.
    void runPageLayout();
    void printDocument();

private:
    QPointer<QWidget> m_journalWindow;
    QPointer<ThumbnailView> m_thumbnails;
    QPointer<ReportView> m_report;
    ReportPrinter* m_printer = nullptr;
    TimelineController* m_timeline = nullptr;
    CalController* m_calendar = nullptr;
    MapController* m_map = nullptr;
    TreeController* m_tree = nullptr;
    ReportController* m_reportWindow = nullptr;
};

} // namespace tessivar
