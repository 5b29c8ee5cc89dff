#include "Stroven/interface/MYSplitView.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/interface/NSSplitView_ext.h"
#include "Stroven/interface/SplitLayout.h"
#include "platform/defaults/UserDefaults.h"
#include "support/LogCapture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace stroven;
using split::Pane;

namespace {

// The 400-point side-by-side split view: panes of 100 and 299, a divider of 1.
const QList<Pane> twoPanes = {{0, 100}, {101, 299}};

} // namespace

TEST(SplitLayout, ReadsConstraints)
{
    struct Case
    {
        const char* text; // nullptr: a null text
        QMap<int, double> minimums;
        QMap<int, int> priorities;
    };
    const Case cases[] = {
        {"1:200,0:*", {{0, 0}, {1, 200}}, {{0, 1}, {1, 0}}},
        {"0:90.7,1:150", {{0, 90}, {1, 150}}, {{0, 0}, {1, 1}}},
        {nullptr, {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {1, 1}, {2, 2}}},
        // An item without a colon is skipped; the others keep their places as priorities.
        {"0:*,nonsense,2:40", {{0, 0}, {2, 40}}, {{0, 0}, {2, 2}}},
    };
    for (const Case& c : cases) {
        const split::Constraints got =
            split::parseConstraints(c.text ? QString::fromLatin1(c.text) : QString(), 3);
        EXPECT_EQ(got.minimumLengths, c.minimums) << (c.text ? c.text : "nil");
        EXPECT_EQ(got.priorities, c.priorities) << (c.text ? c.text : "nil");
    }
}

TEST(SplitLayout, ResizesByPriority)
{
    struct Case
    {
        const char* what;
        const char* constraints;
        double newLength;
        std::optional<QList<Pane>> expected;
    };
    const Case cases[] = {
        {"grow by 50", "0:*,1:150", 450, QList<Pane>{{0, 150}, {151, 299}}},
        {"shrink by 80, no minimum", "0:*,1:150", 320, QList<Pane>{{0, 20}, {21, 299}}},
        {"shrink by 80, minimum 90", "0:90,1:150", 320, QList<Pane>{{0, 90}, {91, 229}}},
        // Both at their minimums: the rest of the shrink is dropped, and the last pane still ends at
        // the edge.
        {"minimums not met", "0:90,1:250", 300, QList<Pane>{{0, 90}, {91, 209}}},
        {"pane without a priority", "0:*", 450, std::nullopt},
        {"priority of a missing pane is skipped", "0:*,1:*,5:*", 450, QList<Pane>{{0, 150}, {151, 299}}},
    };
    for (const Case& c : cases) {
        const auto constraints = split::parseConstraints(QString::fromLatin1(c.constraints), 2);
        EXPECT_EQ(split::resizePanes(twoPanes, 400, c.newLength, 1, constraints), c.expected) << c.what;
    }
    // A collapsed pane has no minimum and, behind another pane, gets no growth.
    const auto c = split::parseConstraints(QStringLiteral("1:150,0:90"), 2);
    EXPECT_EQ(split::resizePanes({{0, 0}, {1, 399}}, 400, 450, 1, c), (QList<Pane>{{0, 0}, {1, 449}}));
}

TEST(SplitLayout, DividerLimitsCollapseAndToggle)
{
    const QMap<int, double> minimums{{0, 90}, {1, 150}};
    struct LimitCase
    {
        bool collapsing;
        double minimum, maximum;
    };
    for (const LimitCase& c : {LimitCase{false, 90, 249}, LimitCase{true, 0, 249}}) {
        const split::Limits l = split::dividerLimits(twoPanes, 0, minimums, c.collapsing);
        EXPECT_EQ(l.minimum, c.minimum);
        EXPECT_EQ(l.maximum, c.maximum);
    }
    EXPECT_EQ(split::clampToLimits(10, {90, 249}), 90);
    EXPECT_EQ(split::clampToLimits(300, {90, 249}), 249);
    EXPECT_EQ(split::clampToLimits(50, {90, 60}), 90);

    const split::Toggle collapsed = split::collapse(twoPanes);
    EXPECT_EQ(collapsed.defaultPosition, 100);
    EXPECT_EQ(collapsed.position, 0);
    const QList<Pane> closed = {{0, 0}, {1, 399}};
    struct ToggleCase
    {
        const char* what;
        QList<Pane> panes;
        double defaultPosition, minimum;
        double expectedPosition;
        bool missing;
    };
    const ToggleCase toggles[] = {
        {"open pane collapses", twoPanes, 0, 0, 0, false},
        {"comes back where it was", closed, 100, 0, 100, false},
        {"after a reload: its minimum", closed, 0, 90, 90, false},
        {"after a reload without minimum: 100", closed, 0, 0, 100, true},
    };
    for (const ToggleCase& t : toggles) {
        const split::Toggle got = split::toggle(t.panes, t.defaultPosition, t.minimum);
        EXPECT_EQ(got.position, t.expectedPosition) << t.what;
        EXPECT_EQ(got.minimumMissing, t.missing) << t.what;
    }
    EXPECT_EQ(split::toggle(twoPanes, 0, 0).defaultPosition, 100);

    EXPECT_EQ(split::positionOfDividerAtIndex(twoPanes, 1), 400);
    EXPECT_EQ(split::positionOfDividerAtIndex({{0, 0}, {1, 0}, {2, 50}}, 1), 0);
    EXPECT_EQ(split::positionOfDividerAtIndex({{0, 30}, {31, 0}, {32, 50}}, 1), 30);
}

TEST(MYSplitView, PlacesItsPanesByItsOwnRules)
{
    tessivar::test::LogCapture log;
    GlobalEnv::setValue(QStringLiteral("CURRENT_DOCUMENT_ID"), QStringLiteral("ABC"));
    MYSplitView split(Qt::Horizontal);
    EXPECT_TRUE(split.isVertical());
    split.setHandleWidth(1);
    auto* left = new QWidget;
    auto* right = new QWidget;
    // QSplitter would keep these minimums; ours are the constraints.
    left->setMinimumWidth(80);
    split.addWidget(left);
    split.addWidget(right);
    split.setConstraints(QStringLiteral("0:90,1:150"));
    split.setAutosaveName(QStringLiteral("Main@docid"));
    EXPECT_EQ(split.autosaveName(), QStringLiteral("Main@ABC"));
    split.resize(400, 200);
    split.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&split));
    split.setPositionOfDividerAtIndex(100, 0);
    EXPECT_EQ(split.panes(), (QList<Pane>{{0, 100}, {101, 299}}));

    split.resize(320, 200);
    EXPECT_EQ(left->geometry(), QRect(0, 0, 90, 200));
    EXPECT_EQ(right->geometry(), QRect(91, 0, 229, 200));
    // Drags and commands stay inside the limits.
    split.setPositionOfDividerAtIndex(10, 0);
    EXPECT_EQ(left->width(), 90);
    QSplitterHandle* handle = split.handle(1);
    ASSERT_TRUE(handle->isVisible());
    EXPECT_EQ(handle->geometry(), QRect(90, 0, 1, 200));
    const QPoint grip(0, 100);
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip - QPoint(60, 0));
    EXPECT_EQ(left->width(), 90); // below pane 0's minimum
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(40, 0)),
                     handle->mapToGlobal(QPointF(grip + QPoint(40, 0))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    EXPECT_EQ(left->width(), 130);
    EXPECT_EQ(right->geometry(), QRect(131, 0, 189, 200));
    QMouseEvent far(QEvent::MouseMove, QPointF(grip + QPoint(500, 0)),
                    handle->mapToGlobal(QPointF(grip + QPoint(500, 0))), Qt::NoButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(handle, &far);
    EXPECT_EQ(right->width(), 150); // not below pane 1's minimum
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip);
    split.setPositionOfDividerAtIndex(90, 0);

    split.toggleCollapsedSplitFromSender(nullptr);
    EXPECT_TRUE(split.isSubviewCollapsed(left));
    EXPECT_EQ(NSSplitView_ext::positionOfDividerAtIndex(&split, 0), 0);
    EXPECT_EQ(NSSplitView_ext::positionOfDividerAtIndex(&split, 1), 320);
    split.toggleCollapsedSplitFromSender(nullptr);
    EXPECT_EQ(left->width(), 90);
    split.collapseSubview(nullptr);
    EXPECT_TRUE(split.isSubviewCollapsed(left));
    EXPECT_FALSE(left->geometry().intersects(split.rect()));
    EXPECT_FALSE(log.contains(QStringLiteral("min value is not propertly set")));

    split.setHidden(true);
    EXPECT_TRUE(split.isHidden());
    EXPECT_TRUE(split.isVisible());
    EXPECT_EQ(left->width(), 90); // 20, held at the minimum
    split.setHidden(false);
    EXPECT_FALSE(split.isHidden());
    EXPECT_EQ(left->width(), 90);

    const QVariantList frames = platform::UserDefaults::standard()
                                    .objectForKey(MYSplitView::framesKey(QStringLiteral("Main@ABC")))
                                    .toList();
    EXPECT_EQ(frames,
              (QVariantList{QStringLiteral("0, 0, 90, 200, NO"), QStringLiteral("91, 0, 229, 200, NO")}));
}

TEST(MYSplitView, ARestoredViewKeepsItsPanesAndTogglesBackToItsMinimum)
{
    tessivar::test::LogCapture log;
    for (const double minimum : {0.0, 120.0}) {
        platform::UserDefaults::standard().setObjectForKey(
            QVariantList{QStringLiteral("0, 0, 0, 200, YES"), QStringLiteral("1, 0, 399, 200, NO")},
            MYSplitView::framesKey(QStringLiteral("Tags")));
        log.clear();
        MYSplitView split(Qt::Horizontal);
        split.setHandleWidth(1);
        split.addWidget(new QWidget);
        split.addWidget(new QWidget);
        split.setConstraints(minimum > 0 ? QStringLiteral("1:*,0:120") : QString());
        split.setAutosaveName(QStringLiteral("Tags"));
        split.resize(400, 200);
        split.show();
        EXPECT_EQ(split.panes(), (QList<Pane>{{0, 0}, {1, 399}}));
        split.toggleCollapsedSplitFromSender(nullptr);
        EXPECT_EQ(split.panes().first().length, minimum > 0 ? 120 : 100);
        EXPECT_EQ(log.contains(QStringLiteral("min value is not propertly set")), minimum == 0);
    }
}
