#pragma once
// Whether a window is on the desktop the user looks at, with a notice when another desktop becomes
// the active one. On X11 that is the root's _NET_CURRENT_DESKTOP against the window's _NET_WM_DESKTOP;
// a missing value on either side, 0xFFFFFFFF (a window on every desktop), or no window manager counts
// as on the active one.

#include <QHash>
#include <QObject>

#include <memory>
#include <optional>

namespace platform {

class ActiveSpaceSource : public QObject
{
    Q_OBJECT
public:
    enum class Backend {
        Automatic, // TESSIVAR_WINDOW_SYSTEM ("x11" or "fake"), else X11
        X11,
        Fake,
    };

    static constexpr quint32 kAllDesktops = 0xFFFFFFFFu;

    static std::unique_ptr<ActiveSpaceSource> create(Backend backend = Backend::Automatic);
    ~ActiveSpaceSource() override;

    // Begins watching for changes of the active desktop; false when there is nothing to watch.
    virtual bool start() = 0;

    // 0 (no window) counts as on the active desktop.
    bool isWindowOnActiveSpace(quint32 windowId);

Q_SIGNALS:
    void activeSpaceDidChange();

protected:
    ActiveSpaceSource() = default;
    virtual std::optional<quint32> currentDesktop() = 0;
    virtual std::optional<quint32> windowDesktop(quint32 windowId) = 0;
};

class FakeActiveSpaceSource : public ActiveSpaceSource
{
    Q_OBJECT
public:
    bool start() override { return true; }
    // Nothing means the property is missing. A change of the current desktop is announced.
    void setCurrentDesktop(std::optional<quint32> desktop);
    void setWindowDesktop(quint32 windowId, std::optional<quint32> desktop);

protected:
    std::optional<quint32> currentDesktop() override { return m_current; }
    std::optional<quint32> windowDesktop(quint32 windowId) override;

private:
    std::optional<quint32> m_current;
    QHash<quint32, quint32> m_windows;
};

} // namespace platform
