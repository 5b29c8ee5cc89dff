#include "platform/workspace/DesktopEntry.h"
#include "platform/workspace/KeyFile.h"

#include "WorkspaceTestFiles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace platform::workspace;
using namespace tessivar::test;

namespace {

QString appsDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/applications");
}

DesktopEntry entryWithExec(const char* execLine)
{
    // Through the key-file reader, so string escapes are decoded as in a real file.
    const KeyFile kf = KeyFile::parse(QByteArray("[Desktop Entry]\nExec=") + execLine + "\n");
    DesktopEntry e;
    e.exec = kf.string(QStringLiteral("Desktop Entry"), QStringLiteral("Exec"));
    e.name = QStringLiteral("Viewer");
    e.icon = QStringLiteral("viewer-icon");
    e.filePath = QStringLiteral("/apps/viewer.desktop");
    return e;
}

std::string show(const std::optional<QList<QStringList>>& cmds)
{
    if (!cmds)
        return "<invalid>";
    QStringList parts;
    for (const QStringList& c : *cmds)
        parts.append(QLatin1Char('[') + c.join(QStringLiteral("|")) + QLatin1Char(']'));
    return parts.join(QLatin1Char(' ')).toStdString();
}

} // namespace

TEST(DesktopEntry, ExecFieldCodesBecomeArgumentLists)
{
    const QList<QUrl> two{QUrl::fromLocalFile(t("/tmp/a b.txt")),
                          QUrl::fromLocalFile(t("/tmp/$(rm -rf x);.txt"))};
    const QList<QUrl> web{QUrl(t("https://example.org/x?q=1"))};
    const QList<QUrl> mixed{QUrl::fromLocalFile(t("/tmp/a b.txt")), web.first()};
    struct Case
    {
        const char* exec;
        QList<QUrl> urls;
        const char* expected;
    } cases[] = {
        // one command per file for %f, all files in one for %F; names stay single arguments
        {"viewer %f", two, "[viewer|/tmp/a b.txt] [viewer|/tmp/$(rm -rf x);.txt]"},
        {"viewer --open %F", two, "[viewer|--open|/tmp/a b.txt|/tmp/$(rm -rf x);.txt]"},
        {"viewer %U", two, "[viewer|file:///tmp/a%20b.txt|file:///tmp/$(rm%20-rf%20x);.txt]"},
        {"viewer %u", web, "[viewer|https://example.org/x?q=1]"},
        // %f/%F pass local files only; a web address alone cannot be handed to them
        {"viewer %F", mixed, "[viewer|/tmp/a b.txt]"},
        {"viewer %f", web, "<invalid>"},
        // no file: the code vanishes; no code: files are not passed
        {"viewer %f", {}, "[viewer]"},
        {"viewer --new-window", two, "[viewer|--new-window]"},
        // embedded codes stay one argument
        {"viewer --file=%f", {QUrl::fromLocalFile(t("/x/y"))}, "[viewer|--file=/x/y]"},
        // %i %c %k %%, deprecated codes dropped
        {"viewer %i --title %c --from %k 100%% %d %m",
         {},
         "[viewer|--icon|viewer-icon|--title|Viewer|--from|/apps/viewer.desktop|100%]"},
        // quoting: double quotes with their escapes (written escaped twice in the file), single quotes
        {"\"/opt/my app/bin\" \"say \\\\\"hi\\\\\"\" 'a b' %f",
         {QUrl::fromLocalFile(t("/f"))},
         "[/opt/my app/bin|say \"hi\"|a b|/f]"},
        {"viewer \"\" %f", {QUrl::fromLocalFile(t("/f"))}, "[viewer||/f]"},
        // malformed lines are refused rather than guessed at
        {"sh -c \"cat %f\"", {QUrl::fromLocalFile(t("/f"))}, "<invalid>"},
        {"viewer --files=%F", two, "<invalid>"},
        {"viewer %x", {}, "<invalid>"},
        {"viewer \"open", {}, "<invalid>"},
        {"viewer %f %U", two, "<invalid>"},
        {"viewer 50%", {}, "<invalid>"},
        {"", {}, "<invalid>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(show(entryWithExec(c.exec).commandLines(c.urls)), c.expected) << c.exec;
}

TEST(DesktopEntry, KeyFileValues)
{
    const KeyFile kf = KeyFile::parse("# comment\n[Desktop Entry]\nName=A\\sB\nName=ignored\n"
                                      "MimeType=text/plain;image/png;;\nList=a\\;b;c\nTerminal=true\n"
                                      "[Other]\nName=C\n");
    const QString g = QStringLiteral("Desktop Entry");
    EXPECT_EQ(kf.string(g, t("Name")), t("A B"));
    EXPECT_EQ(kf.stringList(g, t("MimeType")), QStringList({t("text/plain"), t("image/png")}));
    EXPECT_EQ(kf.stringList(g, t("List")), QStringList({t("a;b"), t("c")}));
    EXPECT_TRUE(kf.boolean(g, t("Terminal")));
    EXPECT_TRUE(kf.string(g, t("Missing")).isNull());
    EXPECT_EQ(kf.string(t("Other"), t("Name")), t("C"));
}

TEST(DesktopEntry, FindsIdsInSubfoldersAndSkipsHiddenOnes)
{
    writeFile(appsDir() + t("/vendor/tool.desktop"),
              "[Desktop Entry]\nType=Application\nName=Tool\nExec=tool %U\n");
    writeFile(appsDir() + t("/gone.desktop"),
              "[Desktop Entry]\nType=Application\nName=Gone\nExec=gone\nHidden=true\n");
    writeFile(appsDir() + t("/missing.desktop"),
              "[Desktop Entry]\nType=Application\nName=M\nExec=m\nTryExec=/nonexistent/prog\n");
    writeFile(appsDir() + t("/link.desktop"), "[Desktop Entry]\nType=Link\nName=L\nURL=https://x/\n");

    const std::optional<DesktopEntry> tool = DesktopEntry::find(t("vendor-tool.desktop"));
    ASSERT_TRUE(tool.has_value());
    EXPECT_EQ(tool->id, t("vendor-tool.desktop"));
    EXPECT_EQ(tool->name, t("Tool"));
    EXPECT_TRUE(DesktopEntry::find(t("vendor-tool")).has_value()) << "the suffix may be left off";
    EXPECT_TRUE(DesktopEntry::find(appsDir() + t("/vendor/tool.desktop")).has_value());
    EXPECT_FALSE(DesktopEntry::find(t("gone.desktop")).has_value());
    EXPECT_FALSE(DesktopEntry::find(t("missing.desktop")).has_value());
    EXPECT_FALSE(DesktopEntry::find(t("link.desktop")).has_value());
    EXPECT_FALSE(DesktopEntry::find(t("nothing-here.desktop")).has_value());
}
