#include "platform/events/ModeTracker.h"

#include "platform/events/MainThread_p.h"

#include <QApplication>
#include <QDrag>
#include <QLoggingCategory>
#include <QWidget>
#include <QWindow>

namespace {
Q_LOGGING_CATEGORY(lcEvents, "platform.events", QtInfoMsg)

// How often waiting work looks again whether the modal dialog, menu or drag has ended. Qt runs
// nested event loops for them, so this timer is served meanwhile.
constexpr int pollMs = 20;
} // namespace

namespace platform {

ModeTracker& ModeTracker::instance()
{
    static ModeTracker* tracker = detail::onMainThread(new ModeTracker);
    return *tracker;
}

ModeTracker::ModeTracker(QObject* parent)
    : QObject(parent)
{
    m_poll.setInterval(pollMs);
    connect(&m_poll, &QTimer::timeout, this, &ModeTracker::flush);
}

bool ModeTracker::qtModalWindowShown()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    // Window-modal dialogs (sheets) leave the loop in the default mode; only application-modal ones count.
    if (QWidget* w = QApplication::activeModalWidget(); w && w->windowModality() == Qt::ApplicationModal)
        return true;
    const QList<QWidget*> tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops) {
        if (w->isVisible() && w->windowModality() == Qt::ApplicationModal)
            return true;
    }
    QWindow* modal = QGuiApplication::modalWindow();
    return modal && modal->modality() == Qt::ApplicationModal;
}

bool ModeTracker::qtPopupOrDragRunning()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    if (QApplication::activePopupWidget())
        return true;
    // Qt publishes no "drag running" flag; a QDrag lives from its creation by the source until Qt
    // deletes it after exec() returns, so finding one is a drag under way.
    if (!QCoreApplication::instance()->findChildren<QDrag*>().isEmpty())
        return true;
    const QList<QWidget*> tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops) {
        if (w->findChild<QDrag*>())
            return true;
    }
    return false;
}

ModeTracker::Mode ModeTracker::mode() const
{
    if (m_modalSessions > 0 || qtModalWindowShown())
        return Mode::ModalPanel;
    if (m_trackingSessions > 0 || qtPopupOrDragRunning())
        return Mode::EventTracking;
    return Mode::Default;
}

void ModeTracker::beginModalSession()
{
    ++m_modalSessions;
}

void ModeTracker::endModalSession()
{
    endSession(m_modalSessions);
}

void ModeTracker::beginEventTracking()
{
    ++m_trackingSessions;
}

void ModeTracker::endEventTracking()
{
    endSession(m_trackingSessions);
}

void ModeTracker::endSession(int& sessions)
{
    if (sessions == 0) {
        qCWarning(lcEvents) << "a session ended that never began";
        return;
    }
    --sessions;
    // Waiting work runs once the loop is back, not inside the code that ends the session.
    if (!m_waiting.isEmpty())
        QTimer::singleShot(0, this, &ModeTracker::flush);
}

void ModeTracker::whenDefault(QObject* context, std::function<void()> fn)
{
    if (!fn)
        return;
    if (m_waiting.isEmpty() && !m_flushing && isDefault()) {
        fn();
        return;
    }
    m_waiting.append(Waiting{context, std::move(fn)});
    if (!m_poll.isActive())
        m_poll.start();
}

void ModeTracker::flush()
{
    // Work that opens a dialog of its own runs its nested loop inside this one; what waits behind it
    // keeps waiting until it has returned.
    if (m_flushing)
        return;
    m_flushing = true;
    while (!m_waiting.isEmpty() && isDefault()) {
        const Waiting w = m_waiting.takeFirst();
        if (w.context)
            w.fn();
    }
    m_flushing = false;
    if (m_waiting.isEmpty())
        m_poll.stop();
}

ModeSession::ModeSession(ModeTracker::Mode mode)
    : m_mode(mode)
{
    if (m_mode == ModeTracker::Mode::ModalPanel)
        ModeTracker::instance().beginModalSession();
    else if (m_mode == ModeTracker::Mode::EventTracking)
        ModeTracker::instance().beginEventTracking();
}

ModeSession::~ModeSession()
{
    if (m_mode == ModeTracker::Mode::ModalPanel)
        ModeTracker::instance().endModalSession();
    else if (m_mode == ModeTracker::Mode::EventTracking)
        ModeTracker::instance().endEventTracking();
}

} // namespace platform
