#include "Tessivar/journal/JournalCreator.h"

#include "Stroven/interface/MYPathControl.h"
#include "Tessivar/journal/JournalDocumentStore.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dialogs/FakeDialogEngine.h"
#include "platform/documents/DocumentController.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tessivar;
using platform::dialogs::DialogEngine;
using platform::dialogs::FakeDialogEngine;

namespace {

struct Creation
{
    QTemporaryDir dir;
    FakeDialogEngine* dialogs = nullptr;
    JournalCreator creator;
    QList<JournalDocumentStore*> made;

    Creation()
    {
        auto engine = std::make_unique<FakeDialogEngine>();
        dialogs = engine.get();
        DialogEngine::setInstance(std::move(engine));
        platform::UserDefaults::standard().setObjectForKey(dir.path(), QStringLiteral("DEFAULT_DIRECTORY"));
        creator.setMakeCurrent([this](JournalDocumentStore* journal) { made << journal; });
        creator.awakeFromNib();
    }
    ~Creation() { qDeleteAll(platform::DocumentController::sharedDocumentController().documents()); }

    // The store file made for the name, empty when none was.
    QString create(const QString& name)
    {
        QSignalSpy created(&creator, &JournalCreator::journalCreated);
        creator.journalName()->setText(name);
        creator.doCreateNewJournal();
        return created.isEmpty() ? QString() : created.first().first().toString();
    }
    QString in(const QString& relative) const { return dir.filePath(relative); }
};

void expectJournalFolder(const QString& store)
{
    const QDir folder = QFileInfo(store).dir();
    EXPECT_TRUE(QFileInfo(store).isFile()) << store.toStdString();
    for (const char* sub : {"Notes", "Images", "Scraps"})
        EXPECT_TRUE(QFileInfo(folder.filePath(QLatin1String(sub))).isDir()) << sub;
}

} // namespace

TEST(JournalCreator, NamesBecomeFreeFoldersInTheParent)
{
    Creation c;
    EXPECT_EQ(c.creator.pathControl()->url(), QUrl::fromLocalFile(c.dir.path()));
    EXPECT_EQ(c.create(QStringLiteral("   ")), c.in(QStringLiteral("New Journal/New Journal.tessivar")));
    expectJournalFolder(c.in(QStringLiteral("New Journal/New Journal.tessivar")));

    const QString first = c.create(QStringLiteral("Diary"));
    const QString second = c.create(QStringLiteral(" Diary "));
    EXPECT_EQ(first, c.in(QStringLiteral("Diary/Diary.tessivar")));
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(QFileInfo(second).dir(), QFileInfo(first).dir());
    EXPECT_EQ(QFileInfo(second).dir().absolutePath().section(QLatin1Char('/'), 0, -2), c.dir.path());
    expectJournalFolder(first);
    expectJournalFolder(second);

    // Names never nest or climb out of the parent.
    EXPECT_EQ(c.create(QStringLiteral("a/b")), c.in(QStringLiteral("b/b.tessivar")));
    const QString dots = c.create(QStringLiteral(".."));
    EXPECT_EQ(QFileInfo(dots).dir().absolutePath().section(QLatin1Char('/'), 0, -2), c.dir.path());
    EXPECT_TRUE(c.dialogs->requests().isEmpty());
}

TEST(JournalCreator, TheNewJournalBecomesCurrentWithRecordingAsChosen)
{
    Creation c;
    c.creator.createJournal();
    EXPECT_TRUE(c.creator.window()->isVisible());
    c.creator.startRecording()->setChecked(false);
    const QString store = c.create(QStringLiteral("Work"));
    ASSERT_FALSE(store.isEmpty());
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(QStringLiteral("do_record")));
    EXPECT_FALSE(c.creator.window()->isVisible());
    EXPECT_TRUE(c.made.isEmpty()); // after the journal settled
    QTRY_COMPARE(c.made.size(), 1);
    EXPECT_EQ(c.made.first()->fileURL(), QUrl::fromLocalFile(store));
    c.creator.startRecording()->setChecked(true);
    (void)c.create(QStringLiteral("Work"));
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(QStringLiteral("do_record")));
}

TEST(JournalCreator, AnUnmakeableParentShowsTheErrorAndMakesNoJournal)
{
    Creation c;
    QFile blocker(c.in(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    c.creator.pathControl()->setUrl(QUrl::fromLocalFile(c.in(QStringLiteral("file/below"))));
    const int before = int(platform::DocumentController::sharedDocumentController().documents().size());
    EXPECT_TRUE(c.create(QStringLiteral("Diary")).isEmpty());
    ASSERT_EQ(c.dialogs->requests().size(), 1);
    EXPECT_EQ(c.dialogs->requests().first().title, QStringLiteral("The journal folder could not be made."));
    EXPECT_EQ(int(platform::DocumentController::sharedDocumentController().documents().size()), before);

    // No folder at all: refused, never the root.
    platform::UserDefaults::standard().setObjectForKey(QString(), QStringLiteral("DEFAULT_DIRECTORY"));
    c.creator.pathControl()->setUrl(QUrl());
    EXPECT_TRUE(c.create(QStringLiteral("Diary")).isEmpty());
    EXPECT_EQ(c.dialogs->requests().size(), 2);
    QTest::qWait(150);
    EXPECT_TRUE(c.made.isEmpty());
}
