#pragma once
// Methods called by name after a delay, in the default mode of the event loop (see ModeTracker).
// Single-shot calls live in one registry keyed by target and method, so a newer request can replace
// a pending one and a target's calls can be cancelled. A call holds its target weakly and copies its
// arguments; it is dropped when the target, or an object it is to be handed, is destroyed first.
// Repeating calls are not registered: they run until the process ends or their target is destroyed.

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <vector>

namespace platform {

class TimedCalls : public QObject
{
    Q_OBJECT
public:
    enum class Pending { Keep, Replace };

    static TimedCalls& instance();

    // Calls target->method(args) once, `seconds` from now. Replace first cancels the oldest pending
    // call of the same target and method. False, with a warning, when the target lacks the method.
    bool callAfter(QObject* target, QByteArrayView method, const QVariantList& args, double seconds,
                   Pending pending = Pending::Keep);
    bool callEvery(QObject* target, QByteArrayView method, const QVariantList& args, double seconds);

    // The oldest pending call of that target and method; false when there was none.
    bool cancel(const QObject* target, QByteArrayView method);
    // Every pending call of the target; repeating calls go on. Answers how many were cancelled.
    int cancelAll(const QObject* target);

    // Pending single-shot calls, of one target (and method) when given.
    int pendingCount(const QObject* target = nullptr, QByteArrayView method = QByteArrayView()) const;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    struct Call
    {
        quint64 id = 0;
        QPointer<QObject> target;
        const QObject* targetKey = nullptr;
        QByteArray method;
        QVariantList args;
        QList<QPointer<QObject>> objectArgs;
        int timerId = 0;
        bool repeating = false;
        bool due = false;
        QMetaObject::Connection destroyedConnection;
    };

    explicit TimedCalls(QObject* parent = nullptr);
    bool schedule(QObject* target, QByteArrayView method, const QVariantList& args, double seconds,
                  bool repeating, Pending pending);
    std::size_t indexOf(quint64 id) const;
    void eraseAt(std::size_t index);
    void dropTarget(const QObject* target);
    void run(quint64 id);

    std::vector<Call> m_calls;
    quint64 m_nextId = 1;
};

} // namespace platform
