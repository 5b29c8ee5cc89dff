#include "platform/defaults/UserDefaults.h"
#include "platform/values/Values.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

TEST(UserDefaults, PersistentOverRegistered)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sub/defaults.plist"));
    {
        UserDefaults d(path);
        d.registerDefaults({{QStringLiteral("do_record"), true}, {QStringLiteral("n"), 3}});
        EXPECT_TRUE(d.boolForKey(QStringLiteral("do_record")));
        QSignalSpy spy(&d, &UserDefaults::changed);
        d.setBoolForKey(false, QStringLiteral("do_record"));
        d.setObjectForKey(QStringLiteral("x"), QStringLiteral("s"));
        EXPECT_EQ(spy.count(), 2);
        EXPECT_FALSE(d.boolForKey(QStringLiteral("do_record")));
        EXPECT_EQ(d.integerForKey(QStringLiteral("n")), 3);
        EXPECT_EQ(d.dictionaryRepresentation().value(QStringLiteral("s")).toString(), QStringLiteral("x"));
        ASSERT_TRUE(d.synchronize());
    }
    UserDefaults again(path);
    EXPECT_FALSE(again.boolForKey(QStringLiteral("do_record")));
    EXPECT_EQ(again.stringForKey(QStringLiteral("s")), QStringLiteral("x"));
    EXPECT_TRUE(isNil(again.objectForKey(QStringLiteral("n"))));
    again.setObjectForKey(nil(), QStringLiteral("s"));
    EXPECT_TRUE(isNil(again.objectForKey(QStringLiteral("s"))));
}

TEST(UserDefaults, FailedWriteIsReported)
{
    UserDefaults d(QStringLiteral("/dev/full"));
    d.setIntegerForKey(1, QStringLiteral("k"));
    EXPECT_FALSE(d.synchronize());
}

TEST(UserDefaults, StandardLivesInTheConfigFolder)
{
    EXPECT_TRUE(UserDefaults::standard().filePath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
}
