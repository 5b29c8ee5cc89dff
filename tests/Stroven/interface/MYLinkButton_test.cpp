#include "Stroven/interface/MYLinkButton.h"

#include "Stroven/interface/MYPathControl.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/documents/FilePanelEngine.h"
#include "platform/workspace/FakeWorkspace.h"

#include <QDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace stroven;

namespace {

platform::workspace::FakeWorkspace* useFakeWorkspace()
{
    auto fake = std::make_unique<platform::workspace::FakeWorkspace>();
    auto* raw = fake.get();
    platform::workspace::Workspace::setShared(std::move(fake));
    return raw;
}

} // namespace

TEST(MYLinkButton, OpensItsLinkThroughTheWorkspace)
{
    auto* workspace = useFakeWorkspace();
    const QString home = QDir::homePath();
    struct Case
    {
        const char* link;
        QUrl opened; // empty: nothing opened
    };
    const Case cases[] = {
        {"${HOME}/Desktop", QUrl::fromLocalFile(home + QStringLiteral("/Desktop"))},
        {"https://example.org/a?b=1", QUrl(QStringLiteral("https://example.org/a?b=1"))},
        {"://x", QUrl::fromLocalFile(QStringLiteral("://x"))},
        {"", QUrl()},
    };
    for (const Case& c : cases) {
        workspace->opened.clear();
        MYLinkButton button;
        button.setAlternateTitle(QString::fromUtf8(c.link));
        button.awakeFromNib();
        button.awakeFromNib();
        button.click();
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(workspace->opened.isEmpty()) << c.link;
        } else {
            ASSERT_EQ(workspace->opened.size(), 1) << c.link;
            EXPECT_EQ(workspace->opened.first(), c.opened) << c.link;
        }
    }
}

TEST(MYPathControl, OpensClickedComponentsAndDragsOnlyTheItem)
{
    auto* workspace = useFakeWorkspace();
    MYPathControl control;
    control.awakeFromNib();
    control.setUrl(QUrl::fromLocalFile(QStringLiteral("/home/ann/notes.txt")));
    ASSERT_EQ(control.componentCount(), 4);
    const QList<QUrl> expected = {QUrl::fromLocalFile(QStringLiteral("/")),
                                  QUrl::fromLocalFile(QStringLiteral("/home")),
                                  QUrl::fromLocalFile(QStringLiteral("/home/ann")),
                                  QUrl::fromLocalFile(QStringLiteral("/home/ann/notes.txt"))};
    EXPECT_EQ(control.componentUrls(), expected);
    for (int i = 0; i < 4; ++i) {
        workspace->opened.clear();
        control.componentButton(i)->click();
        EXPECT_EQ(workspace->opened, QList<QUrl>{expected.at(i)});
        EXPECT_EQ(control.canDragComponent(i), i == 3);
    }
    EXPECT_EQ(platform::PathControl::dragOperations(true), Qt::IgnoreAction);
    EXPECT_EQ(platform::PathControl::dragOperations(false), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);

    // With a delegate, the clicks are the delegate's.
    QObject delegate;
    MYPathControl delegated;
    delegated.setDelegate(&delegate);
    delegated.awakeFromNib();
    delegated.setUrl(QUrl::fromLocalFile(QStringLiteral("/tmp")));
    workspace->opened.clear();
    delegated.componentButton(1)->click();
    EXPECT_TRUE(workspace->opened.isEmpty());
}

TEST(MYPathControl, BrowsesThroughAnOpenPanel)
{
    auto panels = std::make_unique<platform::FakeFilePanelEngine>();
    auto* fake = panels.get();
    platform::FilePanelEngine::setInstance(std::move(panels));
    MYPathControl control;
    const QUrl start = QUrl::fromLocalFile(QStringLiteral("/srv/start.txt"));
    control.setUrl(start);

    fake->answerOpen({QStringLiteral("/srv/chosen.txt")});
    control.browsePath(nullptr);
    EXPECT_EQ(control.url(), QUrl::fromLocalFile(QStringLiteral("/srv/chosen.txt")));
    control.browseDirectory(nullptr); // cancelled: nothing queued
    EXPECT_EQ(control.url(), QUrl::fromLocalFile(QStringLiteral("/srv/chosen.txt")));
    fake->answerOpen({QStringLiteral("/srv/folder")});
    control.browseDirectory(nullptr);
    EXPECT_EQ(control.url(), QUrl::fromLocalFile(QStringLiteral("/srv/folder")));

    const auto requests = fake->openRequests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_FALSE(requests.at(0).directoriesOnly);
    EXPECT_TRUE(requests.at(1).directoriesOnly);
    for (const auto& r : requests)
        EXPECT_FALSE(r.allowsMultipleSelection);
    platform::FilePanelEngine::setInstance(nullptr);
}
