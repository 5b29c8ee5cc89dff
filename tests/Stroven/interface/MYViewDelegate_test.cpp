#include "Stroven/interface/MYViewDelegate.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/mymacros_cocoa.h"
#include "Stroven/interface/BGImageView.h"
#include "Stroven/interface/MYFileChooser.h"
#include "Stroven/interface/MYToolbar.h"
#include "Stroven/interface/MYViewController.h"
#include "platform/documents/FilePanelEngine.h"
#include "platform/widgets/Popover.h"

#include <QPixmap>

#include <gtest/gtest.h>

using namespace stroven;

TEST(MYViewDelegate, InstallsItsViewOnce)
{
    int built = 0;
    register_interface(QStringLiteral("TagPane"), [&built](QObject* owner) {
        ++built;
        auto* d = static_cast<MYViewDelegate*>(owner);
        d->setView(new QWidget);
        d->awakeFromNib(); // the builder wakes its owner again
    });
    QWidget parent;
    parent.resize(240, 160);
    MYViewDelegate noParent(QStringLiteral("TagPane"));
    noParent.awakeFromNib();
    EXPECT_FALSE(noParent.loaded());
    EXPECT_EQ(built, 0);

    MYViewDelegate delegate(QStringLiteral("TagPane"));
    delegate.setParentView(&parent);
    delegate.awakeFromNib();
    delegate.awakeFromNib();
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(delegate.loaded());
    ASSERT_NE(delegate.view(), nullptr);
    EXPECT_EQ(delegate.view()->parentWidget(), &parent);
    EXPECT_EQ(delegate.view()->geometry(), QRect(0, 0, 240, 160));
    EXPECT_EQ(parent.findChildren<QWidget*>().size(), 1);
}

TEST(MYViewDelegate, SmallControls)
{
    platform::Popover popover;
    popover.show();
    MYViewController controller;
    controller.popoverClose(nullptr);
    controller.setParentPopover(&popover);
    controller.popoverClose(nullptr);
    EXPECT_FALSE(popover.isVisible());

    GlobalEnv::setValue(QStringLiteral("CURRENT_DOCUMENT_ID"), QStringLiteral("D1"));
    EXPECT_EQ(MYToolbar(QStringLiteral("Main")).identifier(), QStringLiteral("Main"));
    {
        MYToolbar bar(QStringLiteral("Tools@docid"));
        EXPECT_EQ(bar.identifier(), QStringLiteral("Tools@D1"));
        bar.setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    EXPECT_EQ(MYToolbar(QStringLiteral("Tools@docid")).toolButtonStyle(), Qt::ToolButtonTextOnly);

    // The veil lets the image through only faintly.
    BGImageView image;
    QPixmap black(20, 20);
    black.fill(Qt::black);
    image.setPixmap(black);
    image.resize(20, 20);
    const QColor shown = image.grab().toImage().pixelColor(10, 10);
    EXPECT_GT(shown.lightness(), 220);
    EXPECT_LT(shown.lightness(), 250);

    auto panels = std::make_unique<platform::FakeFilePanelEngine>();
    auto* fake = panels.get();
    platform::FilePanelEngine::setInstance(std::move(panels));
    MYFileChooser chooser;
    chooser.openDialog(nullptr);
    EXPECT_EQ(fake->openRequests().size(), 1);
    platform::FilePanelEngine::setInstance(nullptr);
}
