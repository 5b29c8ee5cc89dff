#include "platform/defaults/UserDefaults.h"
#include "platform/values/Values.h"

#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

TEST(UserDefaults, UnreadableFileIsMovedAsideAndDefaultsStartEmpty)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"garbage", "not a property list"},
        {"nested too deeply", "<plist>" + QByteArray("<array>").repeated(100000) + "</plist>"},
        {"a list, not a dictionary", "<plist><array><true/></array></plist>"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.plist"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();

        tessivar::test::LogCapture log;
        UserDefaults d(path);
        EXPECT_TRUE(d.dictionaryRepresentation().isEmpty()) << c.name;
        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("defaults.plist.damaged-*")});
        ASSERT_EQ(aside.size(), 1) << c.name;
        EXPECT_FALSE(QFileInfo::exists(path)) << c.name;
        QFile kept(dir.filePath(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.bytes) << c.name;
        EXPECT_TRUE(log.contains(aside.first())) << c.name << ": the log says where";

        // The next save starts a new file and leaves the damaged one alone.
        d.setBoolForKey(true, QStringLiteral("do_record"));
        ASSERT_TRUE(d.synchronize());
        EXPECT_TRUE(UserDefaults(path).boolForKey(QStringLiteral("do_record"))) << c.name;
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("defaults.plist.damaged-*")}).size(), 1) << c.name;
    }
}
