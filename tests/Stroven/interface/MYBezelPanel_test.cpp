#include "Stroven/interface/MYBezelPanel.h"

#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

using namespace stroven;

TEST(MYBezelPanel, FadesAndShowsAgainAtItsLoadedOpacity)
{
    MYBezelPanel panel;
    panel.resize(200, 100);
    auto* content = new QLabel(QStringLiteral("Recorded"));
    auto* effect = new QGraphicsOpacityEffect(content);
    effect->setOpacity(0.8);
    content->setGraphicsEffect(effect);
    panel.setContentView(content);
    panel.awakeFromNib();
    ASSERT_NE(panel.overlayWindow(), nullptr);
    EXPECT_EQ(content->window(), panel.overlayWindow());
    EXPECT_TRUE(panel.overlayWindow()->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(panel.overlayWindow()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_DOUBLE_EQ(panel.loadedOpacity(), 0.8);

    panel.orderFront(nullptr);
    EXPECT_TRUE(panel.overlayWindow()->isVisible());
    EXPECT_FALSE(panel.isVisible());

    // Timers fire during the fade; a second fade started meanwhile does nothing.
    int fired = 0;
    QTimer::singleShot(100, &panel, [&] {
        ++fired;
        EXPECT_TRUE(panel.isFading());
        EXPECT_LT(panel.contentOpacity(), 0.8);
        panel.fadeOut(nullptr);
    });
    QElapsedTimer clock;
    clock.start();
    panel.fadeOut(nullptr);
    EXPECT_GE(clock.elapsed(), 450);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(panel.overlayWindow()->isVisible());
    EXPECT_NEAR(panel.contentOpacity(), 0.0, 1e-6);

    panel.orderFront(nullptr);
    EXPECT_TRUE(panel.overlayWindow()->isVisible());
    EXPECT_DOUBLE_EQ(panel.contentOpacity(), 0.8);

    // Shown during a fade: the fade ends and the bezel stays.
    QTimer::singleShot(120, &panel, [&] { panel.orderFront(nullptr); });
    panel.fadeOut(nullptr);
    EXPECT_TRUE(panel.overlayWindow()->isVisible());
    EXPECT_DOUBLE_EQ(panel.contentOpacity(), 0.8);
    panel.orderOut(nullptr);
    EXPECT_FALSE(panel.overlayWindow()->isVisible());
}
