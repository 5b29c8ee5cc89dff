#include "Tessivar/journal/JournalNotifications.h"

#include "platform/notifications/DesktopNotifications.h"
#include "platform/notifications/FakeDesktopNotificationEngine.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace tessivar;

namespace {

platform::FakeDesktopNotificationEngine& fakeEngine()
{
    // Each test is its own process, so the notifications are made here, on the fake engine.
    qputenv("TESSIVAR_NOTIFICATIONS", "fake");
    auto* fake = qobject_cast<platform::FakeDesktopNotificationEngine*>(
        platform::DesktopNotifications::instance().engine());
    if (!fake)
        qFatal("the notifications were made before the test chose the fake engine");
    return *fake;
}

} // namespace

TEST(JournalNotifications, PostsAreShownLaterAndAClickOnAnAddedRecordReachesTheHandlerWithTheRecid)
{
    auto& engine = fakeEngine();
    QStringList clicked;
    setRecordAddedClickHandler([&](const QString& recid) { clicked << recid; });

    const QString recid = QStringLiteral("0F8B7C2E-1D3A-4B5C-9E6F-A1B2C3D4E5F6");
    notify_added(QStringLiteral("Report recorded"),
                 QStringLiteral("click on this notification to change record's properties"), recid);
    notify_copied(QStringLiteral("VovuzOrad add to clipboard"), QStringLiteral("Report"));
    // The calls return before anything is shown.
    EXPECT_TRUE(engine.shown().isEmpty());
    QCoreApplication::processEvents();

    const auto shown = engine.shown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].kind, QStringLiteral("RecordAdded"));
    EXPECT_EQ(shown[0].title, QStringLiteral("Report recorded"));
    EXPECT_EQ(shown[0].body, QStringLiteral("click on this notification to change record's properties"));
    EXPECT_EQ(shown[0].clickContext, recid);
    EXPECT_EQ(shown[1].kind, QStringLiteral("VovuzOradCopied"));
    EXPECT_EQ(shown[1].title, QStringLiteral("VovuzOrad add to clipboard"));
    EXPECT_EQ(shown[1].body, QStringLiteral("Report"));
    EXPECT_FALSE(shown[1].clickContext);

    engine.click(1);
    EXPECT_TRUE(clicked.isEmpty());
    engine.click(0);
    EXPECT_EQ(clicked, QStringList{recid});
}

TEST(JournalNotifications, ClicksOfOtherKindsAndWithoutAHandlerGoNowhere)
{
    auto& engine = fakeEngine();
    QStringList clicked;
    setRecordAddedClickHandler([&](const QString& recid) { clicked << recid; });
    emit engine.clicked(QStringLiteral("SomethingElse"), QStringLiteral("x"));
    EXPECT_TRUE(clicked.isEmpty());

    setRecordAddedClickHandler({});
    notify_added(QStringLiteral("t"), QStringLiteral("d"), QStringLiteral("R"));
    QCoreApplication::processEvents();
    engine.click(0);
    EXPECT_TRUE(clicked.isEmpty());
}
