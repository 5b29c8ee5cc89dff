#include "Stroven/interface/MYSearchField.h"

#include "platform/controllers/ArrayController.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace stroven;

TEST(MYSearchField, ArrowKeysMoveTheResultsAndLeaveTheCaret)
{
    platform::ArrayController results;
    results.setAvoidsEmptySelection(false);
    results.setContent({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QWidget window;
    auto* field = new MYSearchField(&window);
    window.show();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("abc"));
    field->setCursorPosition(1);

    field->setResults(&results);
    struct Step
    {
        Qt::Key key;
        int selected;
    };
    for (const Step& s :
         {Step{Qt::Key_Down, 0}, Step{Qt::Key_Down, 1}, Step{Qt::Key_Up, 0}, Step{Qt::Key_Up, 0}}) {
        QTest::keyClick(field, s.key);
        EXPECT_EQ(results.selectionIndex(), s.selected);
        EXPECT_EQ(field->cursorPosition(), 1);
    }
    // Without results the keys are the field's own: down goes to the end of the text.
    field->setResults(nullptr);
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(results.selectionIndex(), 0);
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
}

TEST(MYSearchField, InChangeFromAKeyUntilEditingEnds)
{
    QWidget window;
    auto* field = new MYSearchField(&window);
    auto* other = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    EXPECT_FALSE(field->inChange());
    QTest::keyClick(field, Qt::Key_X);
    EXPECT_TRUE(field->inChange());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(field->inChange());
    QTest::keyClick(field, Qt::Key_Y);
    EXPECT_TRUE(field->inChange());
    other->setFocus();
    EXPECT_FALSE(field->inChange());
    // A text set by code is no typing.
    field->setText(QStringLiteral("set"));
    EXPECT_FALSE(field->inChange());
}
