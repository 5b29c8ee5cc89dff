#pragma once
// Which application has the front, and a notice each time another one takes it. One engine per
// process, chosen by a factory: the X11 backend (the window manager's active window) or a fake that
// tests drive by hand.
//
// A switch is a change of application, not of window: two windows of one process are one
// application, and a moment without any front window (as during a switch, or a front window that was
// destroyed) is no switch at all, so A -> none -> A is silent.

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtGlobal>

#include <memory>
#include <optional>

namespace platform {

// The keys of FrontApplication::userInfo().
inline const QString kApplicationNameKey = QStringLiteral("NSApplicationName");
inline const QString kApplicationBundleIdentifierKey = QStringLiteral("NSApplicationBundleIdentifier");
inline const QString kApplicationProcessIdentifierKey = QStringLiteral("NSApplicationProcessIdentifier");
inline const QString kApplicationPathKey = QStringLiteral("NSApplicationPath");
inline const QString kWindowIdKey = QStringLiteral("window_id");
inline const QString kWindowTitleKey = QStringLiteral("window_title");
inline const QString kWindowInstanceKey = QStringLiteral("wm_instance");
inline const QString kWindowClassKey = QStringLiteral("wm_class");
inline const QString kDesktopFileKey = QStringLiteral("desktop_file");

struct FrontApplication
{
    // The front window itself.
    quint32 windowId = 0;
    QString windowTitle;
    QString resourceName;  // WM_CLASS instance
    QString resourceClass; // WM_CLASS class

    // The process that owns it; -1 when unknown.
    qint64 pid = -1;
    // The application id (what the design calls the bundle identifier), see ApplicationIdentity.h.
    QString applicationId;
    QString name;
    // The path of the matching .desktop file; empty when none matched.
    QString desktopFile;
    // The program file the process runs; empty when it cannot be read.
    QString executable;

    // Name, application id and, where known, pid and executable under the NSApplication* keys, and
    // the window fields under the lower-case keys.
    QVariantMap userInfo() const;

    // One process and one application id: switching between such windows is no switch.
    bool isSameApplication(const FrontApplication& other) const
    {
        return pid == other.pid && applicationId == other.applicationId;
    }
};

class FrontApplicationSource : public QObject
{
    Q_OBJECT
public:
    enum class Backend {
        Automatic, // TESSIVAR_WINDOW_SYSTEM ("x11" or "fake"), else X11
        X11,
        Fake,
    };

    static std::unique_ptr<FrontApplicationSource> create(Backend backend = Backend::Automatic);

    // The process-wide source, made by create() on first use; it belongs to the main thread.
    static FrontApplicationSource& shared();
    // Puts another source in place (tests); nullptr goes back to create() on next use.
    static void setShared(std::unique_ptr<FrontApplicationSource> source);

    ~FrontApplicationSource() override;

    // False when there is no desktop to watch (no X server).
    virtual bool isAvailable() = 0;

    // The front application as it is now, read afresh (the title too); nothing when no window has
    // the front.
    virtual std::optional<FrontApplication> current() = 0;

    // Starts watching, on the main thread; switches are counted from the application in front now.
    // False when there is nothing to watch; true at once when already started.
    bool start();
    bool isStarted() const { return m_started; }

Q_SIGNALS:
    // Once per application switch, on the main thread, after the switch, with the new front
    // application as read then.
    void applicationSwitched(const platform::FrontApplication& application);

protected:
    FrontApplicationSource() = default;

    // Begins the backend's watch; false when it cannot.
    virtual bool startWatching() = 0;
    // The backend's notice that the front window may have changed.
    void frontMayHaveChanged();

private:
    bool m_started = false;
    std::optional<FrontApplication> m_last;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::FrontApplication)
