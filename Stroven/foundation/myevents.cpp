#include "Stroven/foundation/myevents.h"

#include "platform/events/DistributedNotificationCenter.h"
#include "platform/events/MethodInvoker.h"
#include "platform/events/NotificationCenter.h"
#include "platform/events/Responder.h"
#include "platform/events/RunLoop.h"
#include "platform/events/TimedCalls.h"
#include "platform/format/Format.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QSet>

#include <cmath>
#include <limits>

namespace {
Q_LOGGING_CATEGORY(lcEvents, "stroven.foundation", QtInfoMsg)

using platform::Notification;

// Calls the subscriber's method with the event's arguments, or, for a notification that carries none,
// with the notification itself.
void deliver(QObject* subscriber, const QByteArray& selector, const Notification& n)
{
    const QMetaMethod method = platform::findMethod(subscriber, selector);
    if (!method.isValid()) {
        qCWarning(lcEvents) << subscriber->metaObject()->className() << "cannot receive events with" << selector;
        return;
    }
    QVariantList args;
    if (method.parameterCount() > 0) {
        const auto it = n.userInfo.constFind(stroven::eventArgumentsKey);
        if (it != n.userInfo.constEnd())
            args = it->toList();
        else
            args = {QVariant::fromValue(n)};
    }
    if (!platform::invokeMethod(subscriber, selector, args))
        qCWarning(lcEvents) << "event" << n.name << "did not reach" << selector;
}

platform::NotificationCenter::Handler deliveryTo(QObject* subscriber, QByteArrayView selector)
{
    return [subscriber = QPointer<QObject>(subscriber), selector = selector.toByteArray()](const Notification& n) {
        if (subscriber)
            deliver(subscriber, selector, n);
    };
}

Notification eventNotification(QObject* sender, const QString& event, const QVariantList& args)
{
    return Notification{event, sender ? QVariant::fromValue(sender) : QVariant(),
                        QVariantMap{{stroven::eventArgumentsKey, platform::argumentsBeforeNil(args)}}};
}

QString describeObject(const QObject* o)
{
    QString text = QString::fromLatin1(o->metaObject()->className());
    if (!o->objectName().isEmpty())
        text += u' ' + o->objectName();
    return QStringLiteral("<%1: 0x%2>").arg(text).arg(quintptr(o), 0, 16);
}
} // namespace

namespace stroven {

void bind_event(QObject* sender, const QString& event, QObject* subscriber, QByteArrayView selector)
{
    if (!subscriber)
        return;
    auto& center = platform::NotificationCenter::defaultCenter();
    if (!center.observations(subscriber, event).isEmpty())
        return;
    center.addObserver(subscriber, event, sender, deliveryTo(subscriber, selector));
}

void unbind_event(QObject* sender, const QString& event, QObject* subscriber)
{
    Q_UNUSED(sender);
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto ids = center.observations(subscriber, event);
    if (!ids.isEmpty())
        center.removeObservation(ids.first());
}

void send_event(QObject* sender, const QString& event, const QVariantList& args)
{
    platform::NotificationCenter::defaultCenter().post(eventNotification(sender, event, args));
}

void post_event(QObject* sender, const QString& event, const QVariantList& args)
{
    send_event(sender, event, args);
}

void enqueue_event(QObject* sender, const QString& event, const QVariantList& args)
{
    platform::NotificationCenter::defaultCenter().enqueue(eventNotification(sender, event, args));
}

void eval_single_func_after(QObject* target, QByteArrayView selector, double delay, const QVariantList& args)
{
    (void)platform::TimedCalls::instance().callAfter(target, selector, platform::argumentsBeforeNil(args), delay,
                                                     platform::TimedCalls::Pending::Replace);
}

void eval_func_after(QObject* target, QByteArrayView selector, double delay, const QVariantList& args)
{
    (void)platform::TimedCalls::instance().callAfter(target, selector, platform::argumentsBeforeNil(args), delay,
                                                     platform::TimedCalls::Pending::Keep);
}

void eval_func_every(QObject* target, QByteArrayView selector, double interval, const QVariantList& args)
{
    (void)platform::TimedCalls::instance().callEvery(target, selector, platform::argumentsBeforeNil(args), interval);
}

void clear_all_notifications(QObject* target)
{
    platform::TimedCalls::instance().cancelAll(target);
}

QVariant eval_func(QObject* target, QByteArrayView selector, const QVariantList& args)
{
    QVariant result;
    (void)platform::invokeMethod(target, selector, args, &result);
    return result;
}

QVariant eval_func_chain(QObject* responder, QByteArrayView selector, const QVariantList& args)
{
    QSet<const QObject*> visited{responder};
    for (QObject* o = platform::nextResponder(responder); o && !visited.contains(o); o = platform::nextResponder(o)) {
        visited.insert(o);
        qCDebug(lcEvents).noquote() << platform::format(QStringLiteral("responder:%@"), {describeObject(o)});
        if (platform::findMethod(o, selector).isValid())
            return eval_func(o, selector, platform::argumentsBeforeNil(args));
    }
    return QVariant();
}

void run_idle_loop()
{
    platform::runEventLoopOnce(100);
}

void sleep_main_loop(double seconds)
{
    const double ms = seconds > 0 ? std::round(seconds * 1000.0) : 0.0; // also NaN
    platform::runEventLoopFor(ms >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(ms));
}

void bind_system_event(const QString& sender, const QString& name, QObject* observer, QByteArrayView selector)
{
    if (!observer)
        return;
    platform::DistributedNotificationCenter::defaultCenter().addObserver(
        observer, name, sender,
        [observer = QPointer<QObject>(observer), selector = selector.toByteArray()](const Notification& n) {
            if (observer && !platform::invokeMethod(observer, selector, {QVariant::fromValue(n)}))
                qCWarning(lcEvents) << "system event" << n.name << "did not reach" << selector;
        });
}

void unbind_system_event(const QString& sender, const QString& name, QObject* observer)
{
    platform::DistributedNotificationCenter::defaultCenter().removeObserver(observer, name, sender);
}

bool post_system_event(const QString& sender, const QString& name, const QVariantMap& userInfo)
{
    return platform::DistributedNotificationCenter::defaultCenter().post(name, sender, userInfo);
}

} // namespace stroven
