#include "Tessivar/journal/JournalStoreOptions.h"

#include "Stroven/foundation/GlobalEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessivar;

namespace {

QString env(const char* name)
{
    return stroven::f(QStringLiteral("${%1}").arg(QString::fromLatin1(name)));
}

TEST(JournalStoreOptions, RecordsFolderBecomesALinkToTheMetadataFolder)
{
    const QString coredata = env("APP_COREDATA");
    const QString metadata = env("APP_METADATA");
    // An old folder of records stands there.
    ASSERT_TRUE(QDir().mkpath(coredata + QStringLiteral("/old")));

    EXPECT_EQ(prepareJournalRecordsFolder(), coredata);
    EXPECT_TRUE(QFileInfo(coredata).isSymLink());
    EXPECT_EQ(QFileInfo(coredata).symLinkTarget(), metadata);
    EXPECT_TRUE(QFileInfo(metadata).isDir());
    // A second journal finds the link and leaves it.
    EXPECT_EQ(prepareJournalRecordsFolder(), coredata);

    const platform::ExternalRecordOptions options = journalRecordOptions();
    EXPECT_EQ(options.extension, QStringLiteral("tessievent"));
    EXPECT_EQ(options.entities, QStringList{QStringLiteral("JournalEntry")});
    EXPECT_EQ(options.format, platform::plist::Format::Xml);
    EXPECT_TRUE(platform::ExternalRecords::recordPath(options, QStringLiteral("ID"),
                                                      QStringLiteral("JournalEntry"), 3)
                    .contains(QStringLiteral("/JournalEntry/_records")));
}

TEST(JournalStoreOptions, AFolderOutsideTheMetadataFolderIsNeverRemoved)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString precious = elsewhere.path() + QStringLiteral("/precious");
    ASSERT_TRUE(QDir().mkpath(precious + QStringLiteral("/inside")));
    const QString cacheMetadata = QDir::homePath() + QStringLiteral("/.cache/Metadata");
    for (const QString& where : {precious, QString(), QStringLiteral("relative/path"), cacheMetadata,
                                 QString(cacheMetadata + QStringLiteral("/x/../../.."))}) {
        stroven::GlobalEnv::setValue(QStringLiteral("APP_COREDATA"), where);
        EXPECT_TRUE(prepareJournalRecordsFolder().isNull()) << where.toStdString();
        EXPECT_FALSE(journalRecordOptions().isEnabled());
    }
    EXPECT_TRUE(QFileInfo(precious + QStringLiteral("/inside")).isDir());
    EXPECT_TRUE(QFileInfo(cacheMetadata).isDir() || !QFileInfo::exists(cacheMetadata));
}

} // namespace
