#include "Stroven/services/MYXAttr.h"

#include "platform/plist/PropertyList.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/xattr.h>

using stroven::MYXAttr;

namespace {

class MYXAttrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        file = dir.filePath(QStringLiteral("f"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        if (::setxattr(QFile::encodeName(file).constData(), "user.probe", "1", 1, 0) != 0)
            GTEST_SKIP() << "this file system keeps no user attributes";
        ::removexattr(QFile::encodeName(file).constData(), "user.probe");
    }
    // A string whose binary property list is exactly `bytes` long.
    static QString valueOfPlistSize(qsizetype bytes)
    {
        QString s;
        for (qsizetype n = bytes; n > 0; --n) {
            s = QString(n, QLatin1Char('x'));
            const qsizetype size = platform::plist::toData(s, platform::plist::Format::Binary).size();
            if (size == bytes)
                return s;
            if (size < bytes)
                return QString(n + (bytes - size), QLatin1Char('x'));
        }
        return s;
    }
    QTemporaryDir dir;
    QString file;
};

TEST_F(MYXAttrTest, StoresReadsAndRemovesWithinTheLimit)
{
    QString fits = valueOfPlistSize(4096);
    ASSERT_EQ(platform::plist::toData(fits, platform::plist::Format::Binary).size(), 4096);
    auto stored = MYXAttr::setXAttrForKeyPath(fits, QStringLiteral("org.openmetainfo:kMDItemOMUserTags"), file);
    if (stored && stored->domain == QStringLiteral("posix") && stored->code == ENOSPC) {
        // ext4 keeps a little less than a block per attribute: the limit is ours, the room the disk's.
        fits = valueOfPlistSize(3000);
        stored = MYXAttr::setXAttrForKeyPath(fits, QStringLiteral("org.openmetainfo:kMDItemOMUserTags"), file);
    }
    EXPECT_FALSE(stored) << qPrintable(stored ? stored->info() : QString());
    std::optional<stroven::MYXAttrError> error;
    EXPECT_EQ(MYXAttr::getXAttrPath(QStringLiteral("org.openmetainfo:kMDItemOMUserTags"), file, &error), fits);
    EXPECT_FALSE(error);

    const QString tooBig = valueOfPlistSize(4097);
    const auto big = MYXAttr::setXAttrForKeyPath(tooBig, QStringLiteral("big"), file);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->domain, QStringLiteral("xmeta"));
    EXPECT_EQ(big->code, -3);
    EXPECT_EQ(big->info(), QStringLiteral("data too big"));
    EXPECT_FALSE(MYXAttr::getXAttrPath(QStringLiteral("big"), file, &error).isValid()) << "nothing written";
    EXPECT_FALSE(error) << "missing is no error";

    EXPECT_FALSE(MYXAttr::setXAttrForKeyPath(QVariant(), QStringLiteral("org.openmetainfo:kMDItemOMUserTags"), file));
    EXPECT_FALSE(MYXAttr::getXAttrPath(QStringLiteral("org.openmetainfo:kMDItemOMUserTags"), file, &error).isValid());
    EXPECT_FALSE(error);

    // A name Linux never takes is answered nil before any call.
    EXPECT_FALSE(MYXAttr::getXAttrPath(QString(300, QLatin1Char('n')), file, &error).isValid());
    EXPECT_FALSE(error);
}

TEST_F(MYXAttrTest, ErrorsLinksAndOpenMetaNames)
{
    const auto empty = MYXAttr::setXAttrForKeyPath(QStringLiteral("v"), QStringLiteral("k"), QString());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->code, -1);
    EXPECT_EQ(empty->info(), QStringLiteral("invalid path"));
    std::optional<stroven::MYXAttrError> error;
    EXPECT_FALSE(MYXAttr::getXAttrPath(QStringLiteral("k"), QString(), &error).isValid());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->info(), QStringLiteral("getXAttr error"));
    EXPECT_EQ(stroven::xatt_errnoString(2), QStringLiteral("errno error: 2, No such file or directory"));

    // On a link the link itself is meant: Linux keeps no user attributes there, the target gains nothing.
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(file, link));
    const auto onLink = MYXAttr::setXAttrForKeyPath(QStringLiteral("v"), QStringLiteral("kMDItemOMx"), link);
    ASSERT_TRUE(onLink);
    EXPECT_EQ(onLink->info(), QStringLiteral("errno error: 1, Operation not permitted"));
    EXPECT_FALSE(MYXAttr::getXAttrPath(QStringLiteral("kMDItemOMx"), file, &error).isValid());
    EXPECT_FALSE(MYXAttr::getXAttrPath(QStringLiteral("kMDItemOMx"), link, &error).isValid());
    EXPECT_FALSE(error);

    EXPECT_EQ(MYXAttr::restoreOpenMetaDictToFile(
                  QVariantMap{{QStringLiteral("org.openmetainfo:a"), 1},
                              {QStringLiteral("kMDItemOMUserTags"), QVariantList{QStringLiteral("t")}},
                              {QStringLiteral("other"), 3},
                              {QStringLiteral("big"), valueOfPlistSize(5000)}},
                  file),
              0);
    EXPECT_EQ(MYXAttr::openMetaDictForPath(file),
              (QVariantMap{{QStringLiteral("org.openmetainfo:a"), qint64(1)},
                           {QStringLiteral("kMDItemOMUserTags"), QVariantList{QStringLiteral("t")}}}));
    EXPECT_FALSE(MYXAttr::openMetaDictForPath(QString()));
}

} // namespace
