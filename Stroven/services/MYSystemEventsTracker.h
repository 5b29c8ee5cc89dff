#pragma once
// Tells its delegate each time another application comes to the front: the delegate's
// applicationFocusDidChange(const platform::Notification&) is called directly (no notification centre)
// with a notification named "applicationFocusDidChange" whose object is the tracker and whose user
// info describes the new front application (platform::FrontApplication::userInfo()).
//
// Every tracker starts the process-wide front-application source; each switch is reported once, to
// the tracker made last. Switches while that tracker has no delegate are dropped.

#include <QObject>
#include <QPointer>
#include <QVariantMap>

namespace stroven {

class MYSystemEventsTracker : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* delegate READ delegate WRITE setDelegate)
public:
    explicit MYSystemEventsTracker(QObject* parent = nullptr);
    ~MYSystemEventsTracker() override;

    // Not owned; forgotten when it is destroyed.
    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }

    // The tracker made last; nullptr before any, or once it has been destroyed.
    static MYSystemEventsTracker* sharedInstance();

public Q_SLOTS:
    // Tells the delegate about the application in front now (nothing when no window has the front).
    void onAppFocusChange();

private:
    static void installSwitchHandler();
    void tellDelegate(const QVariantMap& userInfo);

    QPointer<QObject> m_delegate;
};

} // namespace stroven
