#pragma once
// The event bus, timed and direct calls by method name, and running the event loop from inside a call.
//
// Argument lists: for events and timed calls the list stops at its first nil, so none of their
// arguments is nil; eval_func takes nil arguments as they come. A method gets as many arguments as it
// has parameters: extra ones are dropped, missing ones are nil. Methods are slots or Q_INVOKABLE.

#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace stroven {

// The user-info key under which an event's arguments travel.
inline const QString eventArgumentsKey = QStringLiteral("__NotificationProxy_args");

// Subscribes subscriber->selector to events of that name from sender (nullptr: from any sender). A
// subscriber already bound to that name keeps its first subscription, whatever sender or method. The
// subscription does not keep the subscriber alive and ends when it is destroyed. The method receives
// the event's arguments, or the notification itself when it was not sent by send_event and friends.
void bind_event(QObject* sender, const QString& event, QObject* subscriber, QByteArrayView selector);
// Removes the subscriber's first subscription of that name; sender is not used.
void unbind_event(QObject* sender, const QString& event, QObject* subscriber);
// Every subscriber has run when these return.
void send_event(QObject* sender, const QString& event, const QVariantList& args = QVariantList());
void post_event(QObject* sender, const QString& event, const QVariantList& args = QVariantList());
// Delivered once the event loop is idle; a waiting event of the same name is replaced by this one.
void enqueue_event(QObject* sender, const QString& event, const QVariantList& args = QVariantList());

// Calls target->selector once after delay seconds, cancelling its pending call of that selector
// first: requests within the delay collapse into one call with the last arguments.
void eval_single_func_after(QObject* target, QByteArrayView selector, double delay,
                            const QVariantList& args = QVariantList());
// The same, leaving pending calls alone.
void eval_func_after(QObject* target, QByteArrayView selector, double delay,
                     const QVariantList& args = QVariantList());
// Calls repeatedly; nothing cancels it, it ends only with its target.
void eval_func_every(QObject* target, QByteArrayView selector, double interval,
                     const QVariantList& args = QVariantList());
// Cancels every pending timed call of the target; its subscriptions stay.
void clear_all_notifications(QObject* target);
// Calls now; the method's result, nil for a method without one (or when the call fails).
QVariant eval_func(QObject* target, QByteArrayView selector, const QVariantList& args = QVariantList());
// Calls the first object after responder in its responder chain that has the method; nil when none has.
QVariant eval_func_chain(QObject* responder, QByteArrayView selector, const QVariantList& args = QVariantList());

// Serves the event loop once, waiting at most 0.1 s for input.
void run_idle_loop();
// Keeps serving events and timers until the seconds have passed.
void sleep_main_loop(double seconds);

// Distributed notifications, seen by every program of the user's session. The observer's method
// receives the notification itself (a platform::Notification). A null sender observes every sender.
void bind_system_event(const QString& sender, const QString& name, QObject* observer, QByteArrayView selector);
void unbind_system_event(const QString& sender, const QString& name, QObject* observer);
// False when it could not be sent (no session bus, a user info that is no property list).
[[nodiscard]] bool post_system_event(const QString& sender, const QString& name,
                                     const QVariantMap& userInfo = QVariantMap());

} // namespace stroven
