#pragma once
// Which mode the event loop runs in. Timed calls and idle-time notifications run only in the default
// mode; while an application-modal dialog, a popup menu or a drag is up they wait until it ends.
// Qt's own modal and popup widgets and running drags are seen by themselves; other code (our own
// dialogs, drags that do not go through QDrag) says when its session begins and ends.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace platform {

class ModeTracker : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Default, ModalPanel, EventTracking };

    static ModeTracker& instance();

    Mode mode() const;
    bool isDefault() const { return mode() == Mode::Default; }

    // Sessions nest; each begin needs its end.
    void beginModalSession();
    void endModalSession();
    void beginEventTracking();
    void endEventTracking();

    // Runs fn now when the loop is in the default mode and nothing waits before it; else once the
    // default mode is back, in the order asked. Dropped when context is destroyed first.
    void whenDefault(QObject* context, std::function<void()> fn);
    int waitingCount() const { return int(m_waiting.size()); }

private:
    explicit ModeTracker(QObject* parent = nullptr);
    static bool qtModalWindowShown();
    static bool qtPopupOrDragRunning();
    void endSession(int& sessions);
    void flush();

    struct Waiting
    {
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    int m_modalSessions = 0;
    int m_trackingSessions = 0;
    QList<Waiting> m_waiting;
    QTimer m_poll;
    bool m_flushing = false;
};

// Marks a modal session (or event tracking) for the life of the guard.
class ModeSession
{
public:
    explicit ModeSession(ModeTracker::Mode mode = ModeTracker::Mode::ModalPanel);
    ~ModeSession();
    ModeSession(const ModeSession&) = delete;
    ModeSession& operator=(const ModeSession&) = delete;

private:
    ModeTracker::Mode m_mode;
};

} // namespace platform
