#pragma once
// Whether a menu is open anywhere on the desktop, with a notice when the first one opens and when the
// last one closes. Our own menus are seen as they show and hide; other programs' menus (X11 backend)
// as mapped override-redirect windows of a menu type (_NET_WM_WINDOW_TYPE dropdown, popup or menu).
// The fake lets tests open and close foreign menus by hand.

#include <QObject>
#include <QSet>

#include <memory>

namespace platform {

class MenuTrackingSource : public QObject
{
    Q_OBJECT
public:
    enum class Backend {
        Automatic, // TESSIVAR_WINDOW_SYSTEM ("x11" or "fake"), else X11
        X11,
        Fake,
    };

    static std::unique_ptr<MenuTrackingSource> create(Backend backend = Backend::Automatic);

    ~MenuTrackingSource() override;

    // Starts watching our own menus and, where the backend can, those of other programs. False when
    // only our own menus can be seen.
    bool start();
    bool isTracking() const { return !m_ownMenus.isEmpty() || m_foreignMenus > 0; }
    int ownMenuCount() const { return int(m_ownMenus.size()); }

Q_SIGNALS:
    void menuTrackingBegan();
    void menuTrackingEnded();

protected:
    MenuTrackingSource() = default;
    virtual bool startWatching() = 0;
    // The backend's count of other programs' open menus.
    void setForeignMenuCount(int count);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update(bool wasTracking);

    bool m_started = false;
    QSet<QObject*> m_ownMenus;
    QSet<QObject*> m_connectedMenus;
    int m_foreignMenus = 0;
};

class FakeMenuTrackingSource : public MenuTrackingSource
{
    Q_OBJECT
public:
    void openForeignMenu() { setForeignMenuCount(++m_open); }
    void closeForeignMenu() { setForeignMenuCount(m_open = std::max(0, m_open - 1)); }

protected:
    bool startWatching() override { return true; }

private:
    int m_open = 0;
};

} // namespace platform
