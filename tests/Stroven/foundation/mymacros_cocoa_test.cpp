#include "Stroven/foundation/mymacros_cocoa.h"

#include "platform/dialogs/FakeDialogEngine.h"
#include "support/LogCapture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace stroven;
using platform::dialogs::Attention;
using platform::dialogs::DialogEngine;
using platform::dialogs::FakeDialogEngine;
using Kind = platform::dialogs::FakeDialogEngine::Event::Kind;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

class Dialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto engine = std::make_unique<FakeDialogEngine>();
        fake = engine.get();
        DialogEngine::setInstance(std::move(engine));
    }
    void TearDown() override { DialogEngine::setInstance(nullptr); }

    FakeDialogEngine* fake = nullptr;
};

} // namespace

TEST_F(Dialogs, AlertAndErrorRequestAttentionFirst)
{
    MYDisplayAlert(S("The storage file /a/100%@.sqlite has been externally modified"));
    MYDisplayError(S("The store could not be opened."), S("Check the disk."));
    const auto events = fake->events();
    ASSERT_EQ(events.size(), 4);
    EXPECT_EQ(events.at(0).kind, Kind::Attention);
    EXPECT_EQ(events.at(0).attention, Attention::Critical);
    EXPECT_EQ(events.at(1).kind, Kind::Dialog);
    EXPECT_EQ(events.at(1).request.title, S("The storage file /a/100%@.sqlite has been externally modified"));
    EXPECT_TRUE(events.at(1).request.informativeText.isEmpty());
    EXPECT_EQ(events.at(1).request.buttons, QStringList{S("OK")});
    EXPECT_EQ(events.at(2).kind, Kind::Attention);
    EXPECT_EQ(events.at(3).request.title, S("The store could not be opened."));
    EXPECT_EQ(events.at(3).request.informativeText, S("Check the disk."));
    EXPECT_EQ(events.at(3).request.style, platform::dialogs::AlertStyle::Critical);
}

TEST_F(Dialogs, QuestionTitlesButtonsAndAnswers)
{
    struct Case
    {
        const char* message;
        const char* title;
        const char* text;
    };
    const QList<Case> cases = {
        {"Installing Plugin Mail\nSaves %@ mails\nand more", "Installing Plugin Mail",
         "Saves %@ mails\nand more"},
        {"No line feed", "Alert", "No line feed"},
        {"\nStarts with a line feed", "Alert", "\nStarts with a line feed"},
    };
    for (const Case& c : cases) {
        fake->answer(0); // the default button, as Return presses it
        EXPECT_FALSE(MYDisplayQuestion(S(c.message), S("Yes - install"), S("No")));
        const auto request = fake->requests().last();
        EXPECT_EQ(request.title, S(c.title));
        EXPECT_EQ(request.informativeText, S(c.text));
        EXPECT_EQ(request.buttons, (QStringList{S("No"), S("Yes - install")}));
    }
    EXPECT_EQ(fake->attentionRequests(), 3);
    EXPECT_EQ(fake->events().at(0).kind, Kind::Attention);

    fake->answer(1);
    EXPECT_TRUE(MYDisplayQuestion(S("Q"), S("Yes"), S("No")));
    fake->answer(-1); // closed without a button
    EXPECT_FALSE(MYDisplayQuestion(S("Q"), S("Yes"), S("No")));
}

TEST_F(Dialogs, PromptAnswersTheTextOnlyForOkAndNeverAsksForAttention)
{
    fake->answer(0, S("my journal"));
    EXPECT_EQ(MYDisplayPrompt(S("Name\nEnter a name"), S("Create"), S("Cancel")), S("my journal"));
    const auto request = fake->requests().last();
    EXPECT_EQ(request.title, S("Name"));
    EXPECT_EQ(request.informativeText, S("Enter a name"));
    EXPECT_EQ(request.buttons, (QStringList{S("Create"), S("Cancel")}));
    EXPECT_TRUE(request.hasTextField);
    EXPECT_EQ(request.textFieldSize, QSize(300, 24));

    fake->answer(0, QString(S("")));
    EXPECT_TRUE(MYDisplayPrompt(S("p"), S("OK"), S("Cancel")).isNull());
    fake->answer(1, S("typed"));
    EXPECT_TRUE(MYDisplayPrompt(S("p"), S("OK"), S("Cancel")).isNull());
    EXPECT_EQ(fake->requests().last().title, S("Prompt"));
    EXPECT_EQ(fake->attentionRequests(), 0);
}

TEST(mymacros_cocoa, GeometryAndColour)
{
    const QRectF r = MYGrowRect(QRectF(10, 20, 100, 50), 80.0f, 0.1f);
    EXPECT_EQ(r.x(), -70.0);
    EXPECT_DOUBLE_EQ(r.y(), 20.0 - double(0.1f));
    EXPECT_EQ(r.width(), 260.0);
    // The doubling is done in float: 2 * 0.1f, then widened.
    EXPECT_EQ(r.height(), 50.0 + double(2.0f * 0.1f));
    const QColor c = rgba(1.0, 0.5, 0.0, 0.25);
    EXPECT_EQ(c.red(), 255);
    EXPECT_EQ(c.blue(), 0);
    EXPECT_NEAR(c.alphaF(), 0.25, 1e-4);
}

TEST(mymacros_cocoa, SeparatorsByTitleAndInterfacesByName)
{
    QMenu menu;
    QAction* sep = menu.addAction(S("---"));
    QAction* item = menu.addAction(S("--- not quite"));
    QMenu* sub = menu.addMenu(S("Sub"));
    QAction* subSep = sub->addAction(S("---"));
    EXPECT_TRUE(menu_item_is_separator(sep));
    EXPECT_FALSE(menu_item_is_separator(item));
    EXPECT_FALSE(menu_item_is_separator(nullptr));
    menu_mark_separators(&menu);
    EXPECT_TRUE(sep->isSeparator());
    EXPECT_FALSE(item->isSeparator());
    EXPECT_TRUE(subSep->isSeparator());

    QObject owner;
    QObject* built = nullptr;
    register_interface(S("Panel"), [&](QObject* o) { built = o; });
    EXPECT_EQ(load_object(S("Panel"), &owner), 0);
    EXPECT_EQ(built, &owner);
    tessivar::test::LogCapture log;
    EXPECT_EQ(load_object(S("Missing"), &owner), 0);
    EXPECT_TRUE(log.contains(S("no interface named Missing")));
}

TEST(mymacros_cocoa, ResponderDumpsNameTheChain)
{
    QWidget window;
    window.setObjectName(S("win"));
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QWidget;
    box->setObjectName(S("box"));
    auto* edit = new QLineEdit;
    edit->setObjectName(S("edit"));
    new QVBoxLayout(box);
    box->layout()->addWidget(edit);
    layout->addWidget(box);

    tessivar::test::LogCapture log;
    detail::dump_responder_chain(edit);
    const QStringList lines = log.messages();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.at(0), S("start"));
    EXPECT_TRUE(lines.at(1).startsWith(S("    responder:<QWidget: 0x"))) << qPrintable(lines.at(1));
    EXPECT_TRUE(lines.at(1).endsWith(S("'box'>")));
    EXPECT_TRUE(lines.at(2).endsWith(S("'win'>")));
    EXPECT_EQ(lines.at(3), S("end"));

    log.clear();
    detail::dump_children_views(&window);
    const QStringList tree = log.messages();
    ASSERT_EQ(tree.size(), 3);
    EXPECT_TRUE(tree.at(1).startsWith(S("  <QWidget")));
    EXPECT_TRUE(tree.at(2).startsWith(S("  |\t<QLineEdit")));
    EXPECT_EQ(detail::get_first_responder(edit), nullptr); // the window is not active
}
