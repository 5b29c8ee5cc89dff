#include "Stroven/interface/NSWindow_ext.h"

#include "platform/desktop/WindowManagerRequests.h"
#include "platform/desktop/WindowSystem.h"

#include <QApplication>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace stroven::NSWindow_ext {

namespace {

const char fadeName[] = "__window_fade";
constexpr Qt::WindowFlags levelFlags = Qt::WindowStaysOnTopHint | Qt::WindowStaysOnBottomHint;

QPropertyAnimation* runningFade(const QWidget* w)
{
    return w->findChild<QPropertyAnimation*>(QLatin1StringView(fadeName), Qt::FindDirectChildrenOnly);
}

// Stops a running fade and leaves the window fully opaque.
void stopFade(QWidget* w)
{
    if (QPropertyAnimation* a = runningFade(w)) {
        a->setObjectName(QString());
        a->stop();
        a->deleteLater();
        w->setWindowOpacity(1.0);
    }
}

// A shown window keeps its native window: the flags go to it directly, and the widget is told so
// that a later re-creation keeps them. A window not yet shown simply takes the flags.
void applyFlags(QWidget* w, Qt::WindowFlags flags)
{
    if (flags == w->windowFlags())
        return;
    if (w->windowHandle() && w->isVisible()) {
        w->overrideWindowFlags(flags);
        w->windowHandle()->setFlags(flags);
    } else {
        w->setWindowFlags(flags);
    }
}

void setLevel(QWidget* w, Qt::WindowFlags level)
{
    applyFlags(w, (w->windowFlags() & ~levelFlags) | level);
}

// A window manager may refuse our own activation (focus stealing prevention) or see the request
// before the window is mapped: ask again as a pager would, a few times while the window is not active.
// A window shown again right after it was hidden can have the focus while Qt missed it: Qt is told.
void askWindowManager(QWidget* w, int attempts)
{
    if (attempts <= 0 || !w->isVisible() || w->isActiveWindow() ||
        QGuiApplication::platformName() != QLatin1StringView("xcb"))
        return;
    const auto id = quint32(w->winId());
    if (platform::WindowSystem::shared().activeWindow() == id) {
        QApplication::setActiveWindow(w);
        return;
    }
    platform::requestWindowActivation(id);
    QTimer::singleShot(100, w, [w, attempts] { askWindowManager(w, attempts - 1); });
}

QPropertyAnimation* startFade(QWidget* w, double from, double to)
{
    auto* a = new QPropertyAnimation(w, "windowOpacity", w);
    a->setObjectName(QLatin1StringView(fadeName));
    a->setDuration(300);
    a->setStartValue(from);
    a->setEndValue(to);
    return a;
}

} // namespace

void makeKeyAndActivate(QWidget* self, QObject* sender)
{
    Q_UNUSED(sender);
    if (!self)
        return;
    stopFade(self);
    self->show();
    self->raise();
    self->activateWindow();
    askWindowManager(self, 5);
}

void resignKeyAndOrderOut(QWidget* self, QObject* sender)
{
    Q_UNUSED(sender);
    if (!self)
        return;
    if (QWidget* focus = self->focusWidget())
        focus->clearFocus();
    self->hide();
}

void toggleWindowShown(QWidget* self, QObject* sender)
{
    if (!self)
        return;
    if (self->isVisible()) {
        stopFade(self);
        self->hide();
    } else {
        makeKeyAndActivate(self, sender);
    }
}

void setTopMost(QWidget* self, int on)
{
    setLevel(self, on == 1 ? Qt::WindowStaysOnTopHint : Qt::WindowFlags());
}

bool topMost(const QWidget* self)
{
    return self->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void setBottomMost(QWidget* self, int on)
{
    setLevel(self, on == 1 ? Qt::WindowStaysOnBottomHint : Qt::WindowFlags());
}

bool bottomMost(const QWidget* self)
{
    return self->windowFlags().testFlag(Qt::WindowStaysOnBottomHint);
}

void setBorderless(QWidget* self, int on)
{
    if (on == 1)
        applyFlags(self, self->windowFlags() | Qt::FramelessWindowHint);
}

bool borderless(const QWidget* self)
{
    return self->windowFlags().testFlag(Qt::FramelessWindowHint);
}

void setFrame(QWidget* self, const QRect& frame)
{
    self->setGeometry(frame);
    self->update();
}

void fadeIn(QWidget* self, QObject* sender)
{
    if (!self)
        return;
    stopFade(self);
    self->setWindowOpacity(0.0);
    makeKeyAndActivate(self, sender);
    QPropertyAnimation* a = startFade(self, 0.0, 1.0);
    QObject::connect(a, &QPropertyAnimation::finished, a, [a] {
        a->setObjectName(QString());
        a->deleteLater();
    });
    a->start();
}

void fadeOut(QWidget* self, QObject* sender)
{
    Q_UNUSED(sender);
    if (!self)
        return;
    const double from = runningFade(self) ? self->windowOpacity() : 1.0;
    stopFade(self);
    QPropertyAnimation* a = startFade(self, from, 0.0);
    QObject::connect(a, &QPropertyAnimation::finished, self, [self, a] {
        // Only the fade that is still running may hide: a stopped one was replaced by a show.
        if (a->objectName() != QLatin1StringView(fadeName))
            return;
        a->setObjectName(QString());
        a->deleteLater();
        self->hide();
        self->setWindowOpacity(1.0);
    });
    a->start();
}

bool isFading(const QWidget* self)
{
    return self && runningFade(self);
}

} // namespace stroven::NSWindow_ext
