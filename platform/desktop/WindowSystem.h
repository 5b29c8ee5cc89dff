#pragma once
// The desktop's windows as the recorder sees them: the list of top-level windows from front to back,
// the front window, and a picture of one window. One engine per process, chosen by a factory: the X11
// backend on a real desktop, a fake that tests fill by hand.

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

namespace platform {

struct WindowInfo
{
    // The application's own window (never a window manager's frame).
    quint32 id = 0;
    // Owning process; -1 when unknown.
    qint64 pid = -1;
    // The window's own area in screen coordinates, frame and border excluded.
    QRect bounds;
    // Whether the window carries a name at all (an empty name counts), and the name.
    bool hasName = false;
    QString title;
    // 0 for ordinary windows (normal, dialog or untyped); 1 for palettes, docks, menus, tooltips and
    // every window that bypasses the window manager.
    int layer = 0;
    // Mapped (and every ancestor too) and not minimised.
    bool onScreen = false;
    // WM_CLASS: instance and class name.
    QString resourceName;
    QString resourceClass;
};

class WindowSystem
{
public:
    enum class Backend {
        Automatic, // TESSIVAR_WINDOW_SYSTEM ("x11" or "fake"), else X11
        X11,
        Fake,
    };

    static std::unique_ptr<WindowSystem> create(Backend backend = Backend::Automatic);

    // The process-wide engine, made by create() on first use.
    static WindowSystem& shared();
    // Puts another engine in place (tests); nullptr goes back to create() on next use.
    static void setShared(std::unique_ptr<WindowSystem> engine);

    virtual ~WindowSystem();

    // False when there is no desktop to ask (no X server); every answer is then empty.
    virtual bool isAvailable() = 0;

    // Top-level windows from front to back, desktop backgrounds left out; windows that are not on
    // screen are included with onScreen false.
    virtual QList<WindowInfo> windows() = 0;
    // One window as windows() would show it; nothing when it no longer exists.
    virtual std::optional<WindowInfo> window(quint32 id) = 0;
    // The window that has the front (the active window, or where the keyboard focus is when no window
    // manager says); 0 when there is none.
    virtual quint32 activeWindow() = 0;
    // The pixels of the window's own area, without frame or shadow; a null image when the window is
    // gone or not on screen. Without a compositor, parts outside the screen are cut off and covered
    // parts show what covers them.
    virtual QImage windowImage(quint32 id) = 0;

    // The owner of the active window; -1 when there is none or it is unknown.
    qint64 frontProcessId();
};

} // namespace platform
