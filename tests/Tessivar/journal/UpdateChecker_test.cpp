#include "Tessivar/journal/UpdateChecker.h"

#include "platform/defaults/UserDefaults.h"
#include "platform/notifications/DesktopNotifications.h"
#include "platform/notifications/FakeDesktopNotificationEngine.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdlib>

using tessivar::UpdateChecker;

namespace {

class UpdateCheckerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("TESSIVAR_NOTIFICATIONS", "fake", 1);
        platform::UserDefaults::standard().setObjectForKey(QStringLiteral("https://updates.example.org"),
                                                           QStringLiteral("update_feed_endpoint"));
        checker = std::make_unique<UpdateChecker>();
        checker->setFetch([this](const QUrl& url, const UpdateChecker::Reply& reply) {
            asked.append(url);
            reply(feed, error);
        });
    }
    platform::FakeDesktopNotificationEngine* notifications()
    {
        return static_cast<platform::FakeDesktopNotificationEngine*>(
            platform::DesktopNotifications::instance().engine());
    }

    std::unique_ptr<UpdateChecker> checker;
    QList<QUrl> asked;
    QByteArray feed;
    QString error;
};

TEST_F(UpdateCheckerTest, AsksOnlyWhenTheUserSwitchedChecksOn)
{
    EXPECT_FALSE(UpdateChecker::automaticallyChecksForUpdates()) << "off unless the user switches it on";
    EXPECT_FALSE(checker->checkForUpdatesInBackground());
    EXPECT_TRUE(asked.isEmpty());

    UpdateChecker::setAutomaticallyChecksForUpdates(true);
    EXPECT_TRUE(checker->checkForUpdatesInBackground());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0).toString(),
              QString(QStringLiteral("https://updates.example.org/tessivar?t=") + UpdateChecker::installationStamp()));

    // No web address, no request: the endpoint is a setting.
    checker->setFeedURL(QUrl(QStringLiteral("file:///etc/passwd")));
    QSignalSpy finished(checker.get(), &UpdateChecker::checkFinished);
    checker->checkForUpdates();
    EXPECT_EQ(asked.size(), 1);
    ASSERT_EQ(finished.size(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toString().isEmpty());
}

TEST_F(UpdateCheckerTest, TellsOfANewerVersionAndNothingElse)
{
    struct Case
    {
        const char* name;
        QByteArray feed;
        QString error;
        bool offered;
    };
    const Case cases[] = {
        {"newer", R"({"version": "999.1", "url": "https://example.org/get"})", {}, true},
        {"the same or older", R"({"version": "0.0.1"})", {}, false},
        {"no version", R"({"url": "https://example.org/get"})", {}, false},
        {"not JSON", "<rss/>", {}, false},
        {"feed unreachable", {}, QStringLiteral("timed out"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        feed = c.feed;
        error = c.error;
        const qsizetype shownBefore = notifications()->shown().size();
        QSignalSpy offered(checker.get(), &UpdateChecker::updateAvailable);
        checker->checkForUpdates();
        QCoreApplication::processEvents(); // notifications are shown from the event loop
        EXPECT_EQ(offered.size(), c.offered ? 1 : 0);
        EXPECT_EQ(notifications()->shown().size() - shownBefore, c.offered ? 1 : 0);
    }
    EXPECT_TRUE(UpdateChecker::isOlderVersion(QStringLiteral("1.9"), QStringLiteral("1.10")));
    EXPECT_FALSE(UpdateChecker::isOlderVersion(QStringLiteral("1.10"), QStringLiteral("1.9")));
}

} // namespace
