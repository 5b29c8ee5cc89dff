#include "Stroven/services/MYSystemEventsTracker.h"

#include "platform/desktop/FakeFrontApplicationSource.h"
#include "platform/desktop/FrontApplicationSource.h"
#include "platform/desktop/X11Connection_p.h"
#include "platform/events/Notification.h"

#include "support/LogCapture.h"
#include "tests/platform/desktop/X11TestSupport.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace platform;
using namespace stroven;
using namespace tessivar::test;

namespace {

class Delegate : public QObject
{
    Q_OBJECT
public:
    QList<Notification> calls;

public Q_SLOTS:
    void applicationFocusDidChange(const platform::Notification& n) { calls.append(n); }
};

QByteArray wmClass(const char* instance, const char* cls)
{
    return QByteArray(instance) + '\0' + QByteArray(cls) + '\0';
}

// Every test drives the window manager's active window itself and watches the real X11 source.
class TrackerX11Test : public X11DisplayTest
{
protected:
    void SetUp() override
    {
        X11DisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        wm = std::make_unique<PretendedWindowManager>(*x);
        tracker = std::make_unique<MYSystemEventsTracker>();
        ASSERT_TRUE(FrontApplicationSource::shared().isStarted());
        switches = std::make_unique<QSignalSpy>(&FrontApplicationSource::shared(),
                                                &FrontApplicationSource::applicationSwitched);
        // Listeners are called in the order they were added, so this one hears each change of the
        // active window after the source has handled it.
        auto* connection = detail::X11Connection::shared();
        const xcb_atom_t active = connection->ewmh()->_NET_ACTIVE_WINDOW;
        connection->addListener(connection->root(), XCB_EVENT_MASK_PROPERTY_CHANGE, &listenerContext,
                                [this, active](const xcb_generic_event_t* e) {
                                    if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                                        reinterpret_cast<const xcb_property_notify_event_t*>(e)->atom == active)
                                        ++changesHandled;
                                });
    }
    void TearDown() override
    {
        wm.reset();
        X11DisplayTest::TearDown();
    }

    xcb_window_t window(const char* cls, std::optional<uint32_t> pid, const char* title = "untitled")
    {
        TestWindow o;
        o.wmClass = wmClass(cls, cls);
        o.pid = pid;
        o.netName = QByteArray(title);
        return x->create(o);
    }

    // Activates the window and waits until the source has handled the change; it has then reported
    // `reported` switches in all.
    void activate(xcb_window_t w, qsizetype reported)
    {
        const int before = changesHandled;
        wm->setActive(w);
        ASSERT_TRUE(waitUntil([&] { return changesHandled > before; })) << "the change was not seen";
        ASSERT_EQ(switches->count(), reported);
    }

    std::unique_ptr<PretendedWindowManager> wm;
    std::unique_ptr<MYSystemEventsTracker> tracker;
    std::unique_ptr<QSignalSpy> switches;
    QObject listenerContext;
    int changesHandled = 0;
    Delegate delegate;
};

TEST_F(TrackerX11Test, SwitchBeforeTheDelegateIsSetIsDropped)
{
    const xcb_window_t a = window("Alpha", 1);
    const xcb_window_t b = window("Beta", 2);
    LogCapture log;
    activate(a, 1);
    EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join(u'\n').toStdString();

    tracker->setDelegate(&delegate);
    activate(b, 2);
    ASSERT_EQ(delegate.calls.size(), 1);
    EXPECT_EQ(delegate.calls.at(0).userInfo.value(kApplicationNameKey), QStringLiteral("Beta"));
}

TEST_F(TrackerX11Test, UserInfoDescribesTheFrontWindow)
{
    tracker->setDelegate(&delegate);
    const xcb_window_t w = window("Editor", uint32_t(getpid()), "notes.txt - Editor");
    activate(w, 1);
    ASSERT_EQ(delegate.calls.size(), 1);
    const Notification& n = delegate.calls.at(0);
    EXPECT_EQ(n.name, QStringLiteral("applicationFocusDidChange"));
    EXPECT_EQ(n.sender(), tracker.get());
    const QVariantMap& info = n.userInfo;
    EXPECT_EQ(info.value(kApplicationNameKey), QStringLiteral("Editor"));
    EXPECT_EQ(info.value(kApplicationBundleIdentifierKey), QStringLiteral("Editor"));
    EXPECT_EQ(info.value(kApplicationProcessIdentifierKey), int(getpid()));
    EXPECT_EQ(info.value(kApplicationPathKey), QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    EXPECT_EQ(info.value(kWindowIdKey), qlonglong(w));
    EXPECT_EQ(info.value(kWindowTitleKey), QStringLiteral("notes.txt - Editor"));
    EXPECT_EQ(info.value(kWindowClassKey), QStringLiteral("Editor"));

    // A window without _NET_WM_PID still names its process (the server knows its client).
    const xcb_window_t silent = window("Viewer", std::nullopt);
    activate(silent, 2);
    EXPECT_EQ(delegate.calls.at(1).userInfo.value(kApplicationProcessIdentifierKey), int(getpid()));

    // Asked directly, the tracker reads the front window afresh.
    x->setProperty(silent, x->atom("_NET_WM_NAME"), x->atom("UTF8_STRING"), 8, "page 2");
    tracker->onAppFocusChange();
    ASSERT_EQ(delegate.calls.size(), 3);
    EXPECT_EQ(delegate.calls.at(2).userInfo.value(kWindowTitleKey), QStringLiteral("page 2"));
}

TEST_F(TrackerX11Test, OneCallPerApplicationSwitch)
{
    tracker->setDelegate(&delegate);
    const xcb_window_t a1 = window("Alpha", 100);
    const xcb_window_t a2 = window("Alpha", 100);
    const xcb_window_t b = window("Beta", 200);
    const xcb_window_t gone = window("Gamma", 300);
    activate(a1, 1);

    // Another window of the same application, no window at all and back, and a destroyed window
    // are no switches.
    activate(a2, 1);
    activate(XCB_WINDOW_NONE, 1);
    activate(a1, 1);
    x->destroy(gone);
    activate(gone, 1);
    activate(b, 2);

    ASSERT_EQ(delegate.calls.size(), 2);
    EXPECT_EQ(delegate.calls.at(0).userInfo.value(kApplicationProcessIdentifierKey), 100);
    EXPECT_EQ(delegate.calls.at(1).userInfo.value(kApplicationProcessIdentifierKey), 200);
}

TEST(MYSystemEventsTracker, OnlyTheTrackerMadeLastHearsEachSwitchOnce)
{
    auto owned = std::make_unique<FakeFrontApplicationSource>();
    FakeFrontApplicationSource* source = owned.get();
    FrontApplicationSource::setShared(std::move(owned));
    EXPECT_EQ(MYSystemEventsTracker::sharedInstance(), nullptr);

    FrontApplication a;
    a.pid = 1;
    a.applicationId = QStringLiteral("a");
    FrontApplication b = a;
    b.pid = 2;
    b.applicationId = QStringLiteral("b");

    Delegate first, second;
    MYSystemEventsTracker one;
    one.setDelegate(&first);
    auto two = std::make_unique<MYSystemEventsTracker>();
    two->setDelegate(&second);
    EXPECT_EQ(MYSystemEventsTracker::sharedInstance(), two.get());

    source->setFront(a);
    EXPECT_EQ(first.calls.size(), 0);
    EXPECT_EQ(second.calls.size(), 1);

    // A destroyed tracker is no longer the shared one, and nobody hears the switch.
    two.reset();
    EXPECT_EQ(MYSystemEventsTracker::sharedInstance(), nullptr);
    source->setFront(b);
    EXPECT_EQ(first.calls.size(), 0);

    // A destroyed delegate is forgotten.
    MYSystemEventsTracker three;
    {
        Delegate shortLived;
        three.setDelegate(&shortLived);
    }
    EXPECT_EQ(three.delegate(), nullptr);
    source->setFront(a);

    // A delegate without the method is told so in the log.
    QObject mute;
    three.setDelegate(&mute);
    LogCapture log;
    source->setFront(b);
    EXPECT_TRUE(log.contains(QStringLiteral("applicationFocusDidChange")));
    FrontApplicationSource::setShared(nullptr);
}

} // namespace

#include "MYSystemEventsTracker_test.moc"
