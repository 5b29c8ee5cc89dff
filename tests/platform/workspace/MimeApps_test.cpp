#include "platform/workspace/MimeApps.h"

#include "WorkspaceTestFiles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace platform::workspace;
using namespace tessivar::test;

namespace {

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString configHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

void app(const char* id, const char* mimeTypes)
{
    writeFile(dataHome() + t("/applications/") + t(id),
              QByteArray("[Desktop Entry]\nType=Application\nName=X\nExec=true %U\nMimeType=") + mimeTypes +
                  "\n");
}

} // namespace

TEST(MimeApps, DefaultFirstThenEveryOtherHandlerOnce)
{
    const char* type = "application/x-tessivar-test";
    app("alpha.desktop", "application/x-tessivar-test;");
    app("beta.desktop", "application/x-tessivar-test;image/png;");
    app("gamma.desktop", "application/x-tessivar-test;");
    app("delta.desktop", "image/png;");
    // The user's list decides over the one beside the desktop files.
    writeFile(configHome() + t("/mimeapps.list"),
              "[Default Applications]\napplication/x-tessivar-test=nothere.desktop;gamma.desktop\n"
              "[Added Associations]\napplication/x-tessivar-test=delta.desktop;\n"
              "[Removed Associations]\napplication/x-tessivar-test=alpha.desktop;\n");
    writeFile(dataHome() + t("/applications/mimeapps.list"),
              "[Default Applications]\napplication/x-tessivar-test=beta.desktop\n"
              "[Added Associations]\napplication/x-tessivar-test=alpha.desktop\n");

    EXPECT_EQ(MimeApps::applicationIds(t(type)),
              QStringList({t("gamma.desktop"), t("delta.desktop"), t("beta.desktop")}));
    const std::optional<DesktopEntry> def = MimeApps::defaultApplication(t(type));
    ASSERT_TRUE(def.has_value());
    EXPECT_EQ(def->id, t("gamma.desktop")) << "the first installed default wins";
}

TEST(MimeApps, WithoutDefaultTheFirstHandlerServesAndParentsFollow)
{
    app("luaedit.desktop", "text/x-lua;");
    app("editor.desktop", "text/plain;");
    writeFile(configHome() + t("/mimeapps.list"), "[Default Applications]\ntext/plain=editor.desktop\n");

    const QStringList ids = MimeApps::applicationIds(t("text/x-lua"));
    ASSERT_GE(ids.size(), 2);
    EXPECT_EQ(ids.mid(0, 2), QStringList({t("luaedit.desktop"), t("editor.desktop")}));
    EXPECT_EQ(ids.count(t("editor.desktop")), 1);
    EXPECT_EQ(MimeApps::defaultApplication(t("text/x-lua"))->id, t("luaedit.desktop"));
    // A type nobody claims falls back to its parent's default.
    EXPECT_EQ(MimeApps::defaultApplication(t("text/x-python"))->id, t("editor.desktop"));
    EXPECT_FALSE(MimeApps::defaultApplication(t("application/x-tessivar-nobody")).has_value());
    EXPECT_TRUE(MimeApps::applicationIds(QString()).isEmpty());
}
