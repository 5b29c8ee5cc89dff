// The input-event counter: the weights, the fake, and the X11 backend counting events that XTest
// sends to the test display.
#include "X11TestSupport.h"

#include "platform/desktop/FakeInputEventCounter.h"
#include "platform/desktop/InputEventCounter.h"

#include <xcb/xtest.h>

#include <gtest/gtest.h>

using namespace platform;
using Kind = InputEventCounter::Kind;
using tessivar::test::waitUntil;

namespace {

class InputEventCounterX11 : public tessivar::test::X11DisplayTest
{
protected:
    void SetUp() override
    {
        X11DisplayTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        counter = InputEventCounter::create(InputEventCounter::Backend::X11);
        ASSERT_TRUE(counter->isAvailable());
        // The pointer starts where no earlier test left a button held.
        motion(10, 10);
    }

    void fake(uint8_t type, uint8_t detail, int16_t x = 0, int16_t y = 0)
    {
        xcb_test_fake_input(this->x->c(), type, detail, XCB_CURRENT_TIME, this->x->root(), x, y, 0);
        this->x->sync();
    }
    void key(uint8_t keycode)
    {
        fake(XCB_KEY_PRESS, keycode);
        fake(XCB_KEY_RELEASE, keycode);
    }
    void press(uint8_t button) { fake(XCB_BUTTON_PRESS, button); }
    void release(uint8_t button) { fake(XCB_BUTTON_RELEASE, button); }
    void click(uint8_t button)
    {
        press(button);
        release(button);
    }
    void motion(int16_t x, int16_t y) { fake(XCB_MOTION_NOTIFY, 0, x, y); }

    // Waits until the kind has reached n, then lets late events arrive so that a count above n shows.
    ::testing::AssertionResult reaches(Kind kind, quint64 n)
    {
        waitUntil([&] { return counter->count(kind) >= n; }, 3000);
        waitUntil([] { return false; }, 100);
        const quint64 got = counter->count(kind);
        if (got == n)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "count " << got << ", expected " << n;
    }

    std::unique_ptr<InputEventCounter> counter;
};

} // namespace

TEST(InputEventCounter, WeightsAndWeightedSumOverEveryKindOnce)
{
    FakeInputEventCounter fake;
    EXPECT_EQ(fake.weightedCount(), 0);
    const struct
    {
        Kind kind;
        int weight;
    } table[] = {
        {Kind::KeyUp, 1},
        {Kind::ScrollWheel, 1},
        {Kind::OtherMouseDown, 1},
        {Kind::LeftMouseUp, 10},
        {Kind::RightMouseUp, 10},
        {Kind::LeftMouseDragged, 10},
        {Kind::RightMouseDragged, 10},
        {Kind::TabletPointer, 10},
        {Kind::OtherMouseUp, 10},
        {Kind::OtherMouseDragged, 10},
    };
    ASSERT_EQ(std::size(table), size_t(InputEventCounter::kKindCount));
    qint64 expected = 0;
    quint64 n = 1;
    for (const auto& row : table) {
        EXPECT_EQ(InputEventCounter::weight(row.kind), row.weight);
        fake.add(row.kind, n);
        expected += qint64(n) * row.weight;
        ++n; // a different count per kind, so a kind counted twice or not at all shows
    }
    EXPECT_EQ(fake.weightedCount(), expected);
    // 64 bits: counts far beyond 32 bits add up.
    fake.add(Kind::LeftMouseUp, quint64(1) << 40);
    EXPECT_EQ(fake.weightedCount(), expected + (qint64(1) << 40) * 10);
}

TEST(InputEventCounter, SharedEngineCanBeReplaced)
{
    auto fake = std::make_unique<FakeInputEventCounter>();
    fake->add(Kind::KeyUp, 3);
    InputEventCounter::setShared(std::move(fake));
    EXPECT_EQ(InputEventCounter::shared().weightedCount(), 3);
    InputEventCounter::setShared(nullptr);
}

TEST_F(InputEventCounterX11, KeyReleasesCountOncePressesNot)
{
    key(38);
    key(38);
    EXPECT_TRUE(reaches(Kind::KeyUp, 2));
    EXPECT_EQ(counter->weightedCount(), 2);
}

TEST_F(InputEventCounterX11, ButtonsByNumber)
{
    click(1);
    EXPECT_TRUE(reaches(Kind::LeftMouseUp, 1));
    click(3);
    EXPECT_TRUE(reaches(Kind::RightMouseUp, 1));
    click(2);
    EXPECT_TRUE(reaches(Kind::OtherMouseUp, 1));
    EXPECT_TRUE(reaches(Kind::OtherMouseDown, 1)); // only the middle press; left and right ones are not
    // A wheel notch (button 4 or 5 pressed and released) is one scroll event and nothing else.
    click(4);
    click(5);
    EXPECT_TRUE(reaches(Kind::ScrollWheel, 2));
    EXPECT_EQ(counter->count(Kind::OtherMouseUp), 1u);
    EXPECT_EQ(counter->count(Kind::OtherMouseDown), 1u);
    EXPECT_EQ(counter->weightedCount(), 10 + 10 + 1 + 10 + 2);
}

TEST_F(InputEventCounterX11, MotionCountsOnlyWhileAButtonIsHeld)
{
    motion(20, 20);
    motion(30, 30);
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(counter->weightedCount(), 0);

    press(1);
    motion(40, 40);
    motion(50, 50);
    EXPECT_TRUE(reaches(Kind::LeftMouseDragged, 2));
    release(1);
    EXPECT_TRUE(reaches(Kind::LeftMouseUp, 1));

    press(3);
    motion(60, 60);
    EXPECT_TRUE(reaches(Kind::RightMouseDragged, 1));
    release(3);
    press(2);
    motion(70, 70);
    EXPECT_TRUE(reaches(Kind::OtherMouseDragged, 1));
    release(2);
    motion(80, 80); // nothing held any more
    EXPECT_TRUE(reaches(Kind::LeftMouseDragged, 2));
    EXPECT_EQ(counter->count(Kind::TabletPointer), 0u); // the XTest pointer has no pen pressure
}
