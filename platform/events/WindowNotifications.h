#pragma once
// Window notifications for every top-level widget of the application, posted on the default
// notification centre with the window as sender: "WindowWillClose" (only for a close that was
// accepted), "WindowDidResize", "WindowDidBecomeKey" and "WindowDidResignKey". Popups and tool tips
// are no windows here.

#include <QObject>
#include <QString>

namespace platform {

inline const QString windowWillCloseNotification = QStringLiteral("WindowWillClose");
inline const QString windowDidResizeNotification = QStringLiteral("WindowDidResize");
inline const QString windowDidBecomeKeyNotification = QStringLiteral("WindowDidBecomeKey");
inline const QString windowDidResignKeyNotification = QStringLiteral("WindowDidResignKey");

class WindowNotifications : public QObject
{
    Q_OBJECT
public:
    // Installs the filter on the application once; later calls do nothing. Needs a QApplication.
    static void install();
    static bool isInstalled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowNotifications(QObject* parent);
    // Set while a close event is handed on, so that its outcome can be read afterwards.
    QObject* m_closing = nullptr;
};

} // namespace platform
