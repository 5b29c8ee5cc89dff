#include "platform/events/RunLoop.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace platform {

void runEventLoopOnce(int maxWaitMs)
{
    // The timer bounds the wait: its expiry is an event, which ends the wait for more events.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(std::max(maxWaitMs, 0));
    QEventLoop loop;
    loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void runEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(std::max(ms, 0), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace platform
