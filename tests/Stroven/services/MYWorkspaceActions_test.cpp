#include "Stroven/services/MYWorkspaceActions.h"

#include "platform/values/Values.h"
#include "platform/workspace/FakeWorkspace.h"
#include "platform/workspace/Workspace.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QUrl>

#include <gtest/gtest.h>

using namespace stroven;
using platform::workspace::FakeWorkspace;
using platform::workspace::Workspace;

namespace {

class MYWorkspaceActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<FakeWorkspace>();
        fake = owned.get();
        Workspace::setShared(std::move(owned));
    }
    void TearDown() override { Workspace::setShared(nullptr); }

    FakeWorkspace* fake = nullptr;
    MYWorkspaceActions actions;
};

QUrl url(const char* text)
{
    return QUrl(QString::fromUtf8(text));
}

TEST_F(MYWorkspaceActionsTest, OpensTheFirstFileOrUrl)
{
    EXPECT_TRUE(actions.openFile(QStringLiteral("/tmp/a b.txt")));
    EXPECT_TRUE(actions.openFile(QVariantList{QStringLiteral("/tmp/first"), QStringLiteral("/tmp/second")}));
    EXPECT_TRUE(actions.openURL(QVariantList{url("https://example.org/one"), url("https://example.org/two")}));
    EXPECT_TRUE(actions.openURL(QStringLiteral("mailto:someone@example.org")));
    EXPECT_EQ(fake->opened, (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt")),
                                         QUrl::fromLocalFile(QStringLiteral("/tmp/first")),
                                         url("https://example.org/one"), url("mailto:someone@example.org")}));

    // A relative path is taken from the working folder.
    fake->opened.clear();
    EXPECT_TRUE(actions.openFile(QStringLiteral("notes.txt")));
    EXPECT_EQ(fake->opened, QList<QUrl>{QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("notes.txt")))});

    // The workspace's answer is the action's answer.
    fake->succeeds = false;
    EXPECT_FALSE(actions.openFile(QStringLiteral("/tmp/x")));
    EXPECT_FALSE(actions.openURL(url("https://example.org/")));
}

TEST_F(MYWorkspaceActionsTest, RefusesWhatIsNoFileOrUrl)
{
    const QVariant cases[] = {
        QVariant(), QVariantList{}, platform::nullObject(), QString(),
        QStringLiteral("not a url"), QStringLiteral("relative/path"), 42,
    };
    for (const QVariant& v : cases) {
        EXPECT_FALSE(actions.openURL(v)) << platform::description(v).toStdString();
    }
    EXPECT_FALSE(actions.openFile(QVariant()));
    EXPECT_FALSE(actions.openFile(QVariantList{}));
    EXPECT_FALSE(actions.openFile(QString()));
    EXPECT_TRUE(fake->opened.isEmpty());
}

TEST_F(MYWorkspaceActionsTest, RevealsFilesAndOpensOtherUrls)
{
    EXPECT_TRUE(actions.revealFile(QStringLiteral("/tmp/shown.txt")));
    EXPECT_TRUE(actions.revealFile(QVariantList{QUrl::fromLocalFile(QStringLiteral("/tmp/first")),
                                                QStringLiteral("/tmp/second")}));
    EXPECT_TRUE(actions.revealFile(url("https://example.org/")));
    EXPECT_EQ(fake->revealed, (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/shown.txt")),
                                           QUrl::fromLocalFile(QStringLiteral("/tmp/first"))}));
    EXPECT_EQ(fake->opened, QList<QUrl>{url("https://example.org/")});

    EXPECT_FALSE(actions.revealFile(QVariant()));
    EXPECT_FALSE(actions.revealFile(QVariantList{}));
    EXPECT_FALSE(actions.previewFile(QStringLiteral("/tmp/shown.txt")));
    EXPECT_FALSE(actions.previewFile(QVariant()));
}

TEST_F(MYWorkspaceActionsTest, CopiesTheDescriptionAsText)
{
    EXPECT_TRUE(actions.copyAsText(QVariantList{1, QStringLiteral("two")}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), platform::description(QVariantList{1, QStringLiteral("two")}));
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    EXPECT_FALSE(actions.copyAsText(QVariant()));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

} // namespace
