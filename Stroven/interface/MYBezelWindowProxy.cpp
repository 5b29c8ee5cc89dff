#include "Stroven/interface/MYBezelWindowProxy.h"

#include "platform/desktop/WindowManagerRequests.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace stroven::detail {

MYBezelWindowProxy::MYBezelWindowProxy(const QRect& frame)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // Before the native window is made: its visual must have an alpha channel.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(frame);
}

MYBezelWindowProxy::~MYBezelWindowProxy() = default;

void MYBezelWindowProxy::keyPressEvent(QKeyEvent* event)
{
    event->accept();
}

void MYBezelWindowProxy::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
}

void MYBezelWindowProxy::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (QGuiApplication::platformName() == QLatin1StringView("xcb"))
        platform::setWindowSticky(quint32(winId()), true);
}

} // namespace stroven::detail
