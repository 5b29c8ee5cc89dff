#include "Tessivar/windows/VisualizationController.h"

#include "Stroven/foundation/mymacros.h"
#include "Tessivar/windows/VisualizationViews.h"
#include "platform/controllers/ArrayController.h"

#include <QAction>
#include <QCloseEvent>
#include <QMainWindow>
#include <QToolBar>

namespace tessivar {

namespace {
const QString kWindowIsVisible = QStringLiteral("windowIsVisible");
}

VisualizationController::VisualizationController(const QString& windowNibName, QObject* parent)
    : WindowController(windowNibName, parent)
{
    setShouldCascadeWindows(true);
}

bool VisualizationController::windowIsVisible() const
{
    if (!isWindowLoaded())
        return false;
    return const_cast<VisualizationController*>(this)->window()->isVisible();
}

void VisualizationController::setWindowIsVisible(bool visible)
{
    if (visible) {
        showWindow();
        announceVisibility();
    } else if (isWindowLoaded()) {
        window()->close();
    }
}

void VisualizationController::announceVisibility()
{
    stroven::detail::changing_start(this, kWindowIsVisible);
    stroven::detail::changing_end(this, kWindowIsVisible);
}

void VisualizationController::windowWillClose()
{
    announceVisibility();
}

QWidget* VisualizationController::makeWindow()
{
    auto* w = new QMainWindow;
    w->setObjectName(windowNibName());
    w->setWindowTitle(windowTitle());
    w->resize(900, 600);
    m_view = makeView();
    m_view->setContent(m_allJournalEntries);
    w->setCentralWidget(m_view);
    addControls(w);
    m_view->awakeFromNib();
    return w;
}

void VisualizationController::windowDidLoad()
{
    WindowController::windowDidLoad();
    // The controller is the window's delegate: it hears of closing first.
    if (QWidget* w = window())
        w->installEventFilter(this);
}

bool VisualizationController::eventFilter(QObject* watched, QEvent* event)
{
    if (isWindowLoaded() && watched == window() && event->type() == QEvent::Close) {
        // Hidden, not gone: showing it again brings back the same window.
        event->accept();
        window()->hide();
        windowWillClose();
        return true;
    }
    return WindowController::eventFilter(watched, event);
}

// ---- the four windows

TimelineController::TimelineController(QObject* parent)
    : VisualizationController(QStringLiteral("TimelineWindow"), parent)
{
}

VisualizationView* TimelineController::makeView()
{
    return new TimelineView;
}

QString TimelineController::windowTitle() const
{
    return tr("Timeline");
}

CalController::CalController(QObject* parent) : VisualizationController(QStringLiteral("CalWindow"), parent) {}

VisualizationView* CalController::makeView()
{
    return new CalView;
}

CalView* CalController::calendarView() const
{
    return qobject_cast<CalView*>(view());
}

QString CalController::windowTitle() const
{
    return tr("Calendar");
}

void CalController::addControls(QWidget* window)
{
    auto* main = qobject_cast<QMainWindow*>(window);
    if (!main)
        return;
    auto* bar = main->addToolBar(tr("Calendar"));
    bar->setObjectName(QStringLiteral("CalendarToolBar"));
    bar->setMovable(false);
    struct Command { const char* title; void (CalView::*action)(); };
    const Command commands[] = {{QT_TR_NOOP("Day"), &CalView::selectDayView},
                                {QT_TR_NOOP("Week"), &CalView::selectWeekView},
                                {QT_TR_NOOP("Month"), &CalView::selectMonthView},
                                {QT_TR_NOOP("Previous"), &CalView::goPreviousDay},
                                {QT_TR_NOOP("Today"), &CalView::goToday},
                                {QT_TR_NOOP("Next"), &CalView::goNextDay}};
    for (const Command& c : commands) {
        QAction* action = bar->addAction(tr(c.title));
        connect(action, &QAction::triggered, this, [this, method = c.action] {
            if (CalView* calendar = calendarView())
                (calendar->*method)();
        });
    }
}

MapController::MapController(QObject* parent) : VisualizationController(QStringLiteral("MapWindow"), parent) {}

VisualizationView* MapController::makeView()
{
    return new MapView;
}

QString MapController::windowTitle() const
{
    return tr("Tree Map");
}

TreeController::TreeController(QObject* parent) : VisualizationController(QStringLiteral("TreeWindow"), parent) {}

VisualizationView* TreeController::makeView()
{
    return new TreeView;
}

QString TreeController::windowTitle() const
{
    return tr("Relations");
}

} // namespace tessivar
