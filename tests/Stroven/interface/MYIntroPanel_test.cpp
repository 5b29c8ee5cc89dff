#include "Stroven/interface/MYIntroPanel.h"

#include "Stroven/interface/NSWindow_ext.h"
#include "platform/defaults/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

using namespace stroven;

namespace {

platform::UserDefaults& defaults()
{
    return platform::UserDefaults::standard();
}

} // namespace

TEST(MYIntroPanel, ShownOncePerVersionUnlessAskedEveryTime)
{
    EXPECT_TRUE(MYIntroPanel::seenKey().startsWith(QStringLiteral("do_not_show_intro_")));
    EXPECT_GT(MYIntroPanel::seenKey().size(), QStringLiteral("do_not_show_intro_").size());
    struct Case
    {
        const char* what;
        std::optional<bool> everyTime; // "do_not_show_intro": missing, YES or NO
        bool seen;
        bool shown;
    };
    const Case cases[] = {
        {"missing, new version", std::nullopt, false, true},
        {"missing, seen", std::nullopt, true, false},
        {"YES, new version", true, false, true},
        {"YES, seen", true, true, false},
        {"NO, new version", false, false, true},
        {"NO, seen", false, true, true},
    };
    for (const Case& c : cases) {
        if (c.everyTime)
            defaults().setBoolForKey(*c.everyTime, QStringLiteral("do_not_show_intro"));
        else
            defaults().setObjectForKey(QVariant(), QStringLiteral("do_not_show_intro"));
        defaults().setBoolForKey(c.seen, MYIntroPanel::seenKey());
        MYIntroPanel panel;
        auto* view = new QTextEdit(&panel);
        panel.setIntroView(view);
        panel.awakeFromNib();
        EXPECT_EQ(panel.isVisible(), c.shown) << c.what;
        EXPECT_EQ(NSWindow_ext::topMost(&panel), c.shown) << c.what;
        EXPECT_TRUE(defaults().boolForKey(MYIntroPanel::seenKey())) << c.what;
        // The bundle's own introduction.
        EXPECT_TRUE(view->toPlainText().startsWith(QStringLiteral("Welcome to Tessivar"))) << c.what;
    }
}

TEST(MYIntroPanel, ReadsTheDocumentOfTheSettingAndSurvivesNone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("Mine.rtfd"))));
    QFile rtf(dir.filePath(QStringLiteral("Mine.rtfd/TXT.rtf")));
    ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
    rtf.write("{\\rtf1\\ansi Hello {\\b intro}\\par}");
    rtf.close();
    defaults().setObjectForKey(dir.path(), QStringLiteral("INTRO_DIR"));
    defaults().setObjectForKey(QStringLiteral("${INTRO_DIR}/Mine.rtfd"), QStringLiteral("INTRO_PATH"));

    MYIntroPanel panel;
    QTextEdit view;
    panel.setIntroView(&view);
    panel.loadDefaultDocument();
    EXPECT_EQ(view.toPlainText().trimmed(), QStringLiteral("Hello intro"));

    // A path that gives nothing keeps the text; without a view nothing is loaded and the panel
    // still shows once.
    defaults().setObjectForKey(QStringLiteral("/nonexistent/Intro.rtfd"), QStringLiteral("INTRO_PATH"));
    panel.loadDefaultDocument();
    EXPECT_EQ(view.toPlainText().trimmed(), QStringLiteral("Hello intro"));
    panel.loadDocument(QStringLiteral("Intro.rtfd"));
    EXPECT_TRUE(view.toPlainText().startsWith(QStringLiteral("Welcome")));

    defaults().setBoolForKey(false, MYIntroPanel::seenKey());
    MYIntroPanel viewless;
    viewless.awakeFromNib();
    EXPECT_TRUE(viewless.isVisible());
    EXPECT_TRUE(defaults().boolForKey(MYIntroPanel::seenKey()));
}
