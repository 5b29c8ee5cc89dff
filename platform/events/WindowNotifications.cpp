#include "platform/events/WindowNotifications.h"

#include "platform/events/NotificationCenter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QWidget>

namespace platform {

namespace {

QPointer<WindowNotifications> g_filter;

QWidget* windowOf(QObject* watched)
{
    if (!watched->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(watched);
    if (!w->isWindow())
        return nullptr;
    const Qt::WindowType type = w->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip)
        return nullptr;
    return w;
}

} // namespace

WindowNotifications::WindowNotifications(QObject* parent) : QObject(parent) {}

void WindowNotifications::install()
{
    if (g_filter || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    g_filter = new WindowNotifications(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(g_filter);
}

bool WindowNotifications::isInstalled()
{
    return bool(g_filter);
}

bool WindowNotifications::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Close && type != QEvent::Resize && type != QEvent::WindowActivate &&
        type != QEvent::WindowDeactivate)
        return false;
    QWidget* window = windowOf(watched);
    if (!window)
        return false;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    switch (type) {
    case QEvent::Close: {
        if (m_closing == watched)
            return false; // the close handed on below
        // Hand the close on to the window (its own filters and closeEvent) and post only when it
        // was accepted: a close that the window refused is no will-close.
        QPointer<QWidget> guard(window);
        QObject* outer = m_closing;
        m_closing = watched;
        QCoreApplication::sendEvent(window, event);
        m_closing = outer;
        if (guard && event->isAccepted())
            center.post(windowWillCloseNotification, window);
        return true;
    }
    case QEvent::Resize:
        center.post(windowDidResizeNotification, window);
        break;
    case QEvent::WindowActivate:
        center.post(windowDidBecomeKeyNotification, window);
        break;
    case QEvent::WindowDeactivate:
        center.post(windowDidResignKeyNotification, window);
        break;
    default:
        break;
    }
    return false;
}

} // namespace platform
