#include "platform/events/DistributedNotificationCenter.h"

#include "platform/events/FakeDistributedNotificationEngine.h"
#include "platform/events/MainThread_p.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcEvents, "platform.events", QtInfoMsg)
}

namespace platform {

std::unique_ptr<DistributedNotificationEngine> createDistributedNotificationEngine()
{
    if (qEnvironmentVariable("TESSIVAR_DISTRIBUTED_NOTIFICATIONS") == QLatin1String("fake"))
        return std::make_unique<FakeDistributedNotificationEngine>();
    return createDBusDistributedNotificationEngine();
}

DistributedNotificationCenter& DistributedNotificationCenter::defaultCenter()
{
    static DistributedNotificationCenter* center =
        detail::onMainThread(new DistributedNotificationCenter(createDistributedNotificationEngine()));
    return *center;
}

DistributedNotificationCenter::DistributedNotificationCenter(std::unique_ptr<DistributedNotificationEngine> engine,
                                                             QObject* parent)
    : QObject(parent)
    , m_engine(std::move(engine))
    , m_local(this)
{
    // A child follows the centre to its thread; the member is destroyed before QObject would delete it.
    m_engine->setParent(this);
    connect(m_engine.get(), &DistributedNotificationEngine::received, this,
            [this](const Notification& n) { m_local.post(n); });
}

NotificationCenter::ObservationId DistributedNotificationCenter::addObserver(QObject* observer, const QString& name,
                                                                             const QString& object,
                                                                             NotificationCenter::Handler handler)
{
    if (!m_listening) {
        m_listening = m_engine->startListening();
        if (!m_listening)
            qCWarning(lcEvents) << "distributed notifications cannot be received";
    }
    return m_local.addObserver(observer, name, object.isNull() ? QVariant() : QVariant(object), std::move(handler));
}

void DistributedNotificationCenter::removeObserver(const QObject* observer, const QString& name,
                                                   const QString& object)
{
    m_local.removeObserver(observer, name, object.isNull() ? QVariant() : QVariant(object));
}

bool DistributedNotificationCenter::post(const QString& name, const QString& object, const QVariantMap& userInfo)
{
    return m_engine->post(Notification{name, object.isNull() ? QVariant() : QVariant(object), userInfo});
}

} // namespace platform
