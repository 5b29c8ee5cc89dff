#include "Tessivar/journal/JournalRecorderHost.h"

#include "EditorInFront.h"
#include "RecorderTestHost.h"
#include "Stroven/foundation/MYGlobalContext.h"
#include "Tessivar/journal/JournalModel.h"
#include "Tessivar/journal/RecordController.h"
#include "Tessivar/journal/RecordingRules.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/desktop/ActiveSpaceSource.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessivar;

namespace {

struct Journal
{
    Journal()
    {
        context = std::make_unique<platform::ObjectContext>(journalModel());
        (void)context->setPersistentStore(std::make_unique<platform::InMemoryStore>(context->sharedModel()));
        context->setUserInfoValue(kJournalSupportKey, support.path());
        host.hooks.journalContext = [this] { return context.get(); };
    }
    QTemporaryDir support;
    std::unique_ptr<platform::ObjectContext> context;
    JournalRecorderHost host;
};

} // namespace

TEST(JournalRecorderHost, SettingsAreReadWithoutMakingARowAndOnlyWhileTheWindowIsLoaded)
{
    Journal j;
    EXPECT_TRUE(j.host.journalConfig().isEmpty());
    EXPECT_TRUE(j.context->fetch(QStringLiteral("JournalConfig"), QStringLiteral("TRUEPREDICATE"))->isEmpty());
    platform::ManagedObject* row = j.context->insertNewObject(QStringLiteral("JournalConfig"));
    row->setValueForKey(QStringLiteral("this_space_only"), 1);
    EXPECT_EQ(j.host.journalConfig().value(QStringLiteral("this_space_only")).toInt(), 1);
    j.host.hooks.journalWindowLoaded = [] { return false; };
    EXPECT_TRUE(j.host.journalConfig().isEmpty());
    j.host.hooks.journalContext = nullptr;
    EXPECT_FALSE(j.host.journalContext());
}

TEST(JournalRecorderHost, SupportFolderFormsResolveToFileUrls)
{
    Journal j;
    EXPECT_EQ(j.host.mkProperURLPath(QStringLiteral("./Notes/a.rtf")),
              fileURLTextForPath(QString(j.support.path() + QStringLiteral("/Notes/a.rtf"))));
    EXPECT_EQ(j.host.makeRelativePath(fileURLTextForPath(QString(j.support.path() + QStringLiteral("/b.txt")))),
              QStringLiteral("./b.txt"));
    EXPECT_EQ(j.host.mkProperURLPath(QStringLiteral("http://x/")), QStringLiteral("http://x/"));
}

// The recorder's road with the journal core's own rules, relation count and shared context.
TEST(JournalRecorderHost, PassesRecordIntoTheJournalAndPublishTheDocument)
{
    Journal j;
    stroven::MYGlobalContext shared;
    shared.awakeFromNib();
    platform::FakeActiveSpaceSource spaces;
    test::EditorInFront editor(&j.host, &spaces);
    platform::UserDefaults::standard().setBoolForKey(true, QStringLiteral("do_record"));
    platform::UserDefaults::standard().setBoolForKey(true, QStringLiteral("do_record_relations"));

    editor.plugin->answer = {{QStringLiteral("CURRENT_PATH"), QStringLiteral("/srv/a.txt")}, {QStringLiteral("APP_NAME"), QStringLiteral("Editor")}};
    editor.recorder.recordJournalNow();
    EXPECT_EQ(shared.get(QStringLiteral("url_path")), QStringLiteral("file://localhost/srv/a.txt"));
    editor.plugin->answer = {{QStringLiteral("CURRENT_PATH"), QStringLiteral("/srv/b.txt")}, {QStringLiteral("APP_NAME"), QStringLiteral("Editor")}};
    editor.recorder.recordJournalNow();
    EXPECT_EQ(j.context->fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"))->size(), 2);
    EXPECT_EQ(j.context->fetch(QStringLiteral("RelationEntry"), QStringLiteral("TRUEPREDICATE"))->size(), 1);

    // A system location is never recorded automatically.
    editor.plugin->answer = {{QStringLiteral("CURRENT_PATH"), QStringLiteral("/usr/share/doc/x.txt")}};
    editor.recorder.recordJournalAsImportantWithFlags(editor.app.applicationId, false, RecordController::Automatic);
    EXPECT_EQ(j.context->fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"))->size(), 2);
}
