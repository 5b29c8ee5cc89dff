#include "Stroven/services/MYSystemEventsTracker.h"

#include "platform/desktop/FrontApplicationSource.h"
#include "platform/events/MethodInvoker.h"
#include "platform/events/Notification.h"

#include <QLoggingCategory>

namespace stroven {

namespace {

Q_LOGGING_CATEGORY(lcServices, "stroven.services", QtInfoMsg)

QPointer<MYSystemEventsTracker>& lastTracker()
{
    static QPointer<MYSystemEventsTracker> tracker;
    return tracker;
}

// The source the switch handler is connected to; one handler per source, whatever the number of
// trackers, so that each switch reaches the delegate once.
QPointer<platform::FrontApplicationSource>& handledSource()
{
    static QPointer<platform::FrontApplicationSource> source;
    return source;
}

} // namespace

MYSystemEventsTracker::MYSystemEventsTracker(QObject* parent)
    : QObject(parent)
{
    installSwitchHandler();
    lastTracker() = this;
}

void MYSystemEventsTracker::installSwitchHandler()
{
    platform::FrontApplicationSource& source = platform::FrontApplicationSource::shared();
    if (handledSource() != &source) {
        handledSource() = &source;
        QObject::connect(&source, &platform::FrontApplicationSource::applicationSwitched, &source,
                         [](const platform::FrontApplication& application) {
                             if (MYSystemEventsTracker* tracker = sharedInstance())
                                 tracker->tellDelegate(application.userInfo());
                         });
    }
    // Without a desktop there is nothing to hear; the tracker still answers direct calls.
    if (!source.start())
        qCDebug(lcServices, "no front-application switches can be heard");
}

MYSystemEventsTracker::~MYSystemEventsTracker() = default;

MYSystemEventsTracker* MYSystemEventsTracker::sharedInstance()
{
    return lastTracker();
}

void MYSystemEventsTracker::onAppFocusChange()
{
    if (const std::optional<platform::FrontApplication> front = platform::FrontApplicationSource::shared().current())
        tellDelegate(front->userInfo());
}

void MYSystemEventsTracker::tellDelegate(const QVariantMap& userInfo)
{
    if (!m_delegate)
        return;
    const platform::Notification notification{QStringLiteral("applicationFocusDidChange"),
                                              QVariant::fromValue(static_cast<QObject*>(this)), userInfo};
    if (!platform::invokeMethod(m_delegate, "applicationFocusDidChange", {QVariant::fromValue(notification)}))
        qCWarning(lcServices) << "the tracker's delegate does not answer applicationFocusDidChange";
}

} // namespace stroven
