// Files that are not sound journals, opened as journals: each is refused with a clear reason shown to
// the user, and comes out as it went in (bytes, mode, no files left beside it).
#include "DamagedStores.h"

#include "Tessivar/journal/AppDelegate.h"
#include "Tessivar/journal/StoreJournals.h"
#include "platform/dialogs/FakeDialogEngine.h"
#include "platform/documents/DocumentController.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tessivar;
using namespace tessivar::test;

namespace {

struct FileState
{
    QByteArray digest;
    mode_t mode = 0;
    QStringList folder;
    bool operator==(const FileState&) const = default;
};

FileState stateOf(const QString& path)
{
    FileState state;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        state.digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        state.mode = st.st_mode;
    state.folder = QFileInfo(path).dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    return state;
}

TEST(DamagedJournals, EachIsRefusedWithItsReasonAndLeftAsItWas)
{
    auto engine = std::make_unique<platform::dialogs::FakeDialogEngine>();
    platform::dialogs::FakeDialogEngine* dialogs = engine.get();
    platform::dialogs::DialogEngine::setInstance(std::move(engine));
    platform::DocumentController controller;
    StoreJournals journals(controller);

    for (const DamagedInput& input : kDamagedInputs) {
        SCOPED_TRACE(input.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Diary.tessivar"));
        ASSERT_TRUE(input.make(path));
        // A mode no write of ours would give, so a replaced or re-created file shows.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        const FileState before = stateOf(path);
        const qsizetype alerts = dialogs->requests().size();

        QString error;
        EXPECT_EQ(journals.openDocument(QUrl::fromLocalFile(path), true, &error), nullptr);
        EXPECT_TRUE(error.contains(QLatin1String(input.reason))) << error.toStdString();
        EXPECT_TRUE(journals.openJournals().isEmpty());
        ASSERT_EQ(dialogs->requests().size(), alerts + 1);
        const platform::dialogs::DialogRequest alert = dialogs->requests().constLast();
        EXPECT_EQ(alert.title, QStringLiteral("The journal “Diary.tessivar” could not be opened."));
        EXPECT_TRUE(alert.informativeText.contains(error)) << alert.informativeText.toStdString();
        EXPECT_TRUE(alert.informativeText.contains(path));
        EXPECT_EQ(stateOf(path), before);
    }
}

} // namespace
