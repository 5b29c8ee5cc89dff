#include "platform/desktop/ScreenAreaPicker.h"

#include "support/QtOnX11.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using platform::ScreenAreaPicker;
using tessivar::test::QtX11Test;

namespace {

// The picture is the display's own: these tests run on the X display.
using ScreenAreaPickerTest = QtX11Test;

// Runs the action once the picker holds the screen, then waits for its answer.
bool pickWith(ScreenAreaPicker& picker, const std::function<void()>& action, QRect* area, QImage* part)
{
    QObject::connect(&picker, &ScreenAreaPicker::ready, &picker, [action] { QTimer::singleShot(50, action); },
                     Qt::SingleShotConnection);
    return picker.pick(area, part);
}

} // namespace

TEST_F(ScreenAreaPickerTest, ADragPicksThatPartOfTheGrab)
{
    ScreenAreaPicker picker;
    QRect area;
    QImage part;
    const bool picked = pickWith(
        picker,
        [&] {
            QTest::mousePress(&picker, Qt::LeftButton, {}, QPoint(10, 10));
            QTest::mouseMove(&picker, QPoint(60, 40));
            QTest::mouseRelease(&picker, Qt::LeftButton, {}, QPoint(110, 60));
        },
        &area, &part);
    ASSERT_TRUE(picked);
    const double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    EXPECT_EQ(area.size(), QSize(qRound(100 * ratio), qRound(50 * ratio)));
    EXPECT_EQ(part.size(), area.size());
    EXPECT_EQ(part, picker.grab().copy(area.translated(-picker.rootOrigin())));
}

TEST_F(ScreenAreaPickerTest, EscapeTheRightButtonAndReturn)
{
    ScreenAreaPicker picker;
    QRect area;
    QImage part;
    EXPECT_FALSE(pickWith(picker, [&] { QTest::keyClick(&picker, Qt::Key_Escape); }, &area, &part));
    EXPECT_TRUE(part.isNull());
    EXPECT_FALSE(pickWith(picker, [&] { QTest::mouseClick(&picker, Qt::RightButton, {}, QPoint(5, 5)); }, &area, &part));
    ASSERT_TRUE(pickWith(picker, [&] { QTest::keyClick(&picker, Qt::Key_Return); }, &area, &part));
    EXPECT_EQ(part.size(), picker.grab().size());
}
