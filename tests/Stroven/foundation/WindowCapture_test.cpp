#include "Stroven/foundation/WindowCapture.h"

#include "platform/desktop/FakeWindowSystem.h"

#include "tests/platform/desktop/X11TestSupport.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace stroven;
using namespace tessivar::test;

namespace {

using WindowCaptureX11 = X11DisplayTest;

TEST_F(WindowCaptureX11, FrontWindowRules)
{
    struct Case
    {
        const char* what;
        TestWindow candidate;
        bool picked;
    };
    auto named = [](QRect r) {
        TestWindow o;
        o.rect = r;
        o.name = QByteArray("doc");
        return o;
    };
    auto with = [&](QRect r, auto change) {
        TestWindow o = named(r);
        change(o);
        return o;
    };
    const QRect ok(50, 50, 200, 200);
    const Case cases[] = {
        {"ordinary", named(ok), true},
        {"21 by 21", named(QRect(50, 50, 21, 21)), true},
        {"20 wide", named(QRect(50, 50, 20, 400)), false},
        {"20 high", named(QRect(50, 50, 400, 20)), false},
        {"empty name", with(ok, [](TestWindow& o) { o.name = QByteArray(); }), true},
        {"empty UTF-8 name only",
         with(ok,
              [](TestWindow& o) {
                  o.name.reset();
                  o.netName = QByteArray();
              }),
         true},
        {"no name", with(ok, [](TestWindow& o) { o.name.reset(); }), false},
        {"unmapped", with(ok, [](TestWindow& o) { o.map = false; }), false},
        {"dialog", with(ok, [](TestWindow& o) { o.types = {"_NET_WM_WINDOW_TYPE_DIALOG"}; }), true},
        {"palette", with(ok, [](TestWindow& o) { o.types = {"_NET_WM_WINDOW_TYPE_UTILITY"}; }), false},
        {"menu", with(ok, [](TestWindow& o) { o.overrideRedirect = true; }), false},
        {"another process", with(ok, [](TestWindow& o) { o.pid = 1; }), false},
        {"owner known to the server only", with(ok, [](TestWindow& o) { o.pid.reset(); }), true},
    };
    for (const Case& k : cases) {
        // The focused window makes this process the front application; the candidate lies above it.
        const xcb_window_t behind = x->create(named(QRect(400, 400, 300, 300)));
        const xcb_window_t candidate = x->create(k.candidate);
        x->focus(behind);
        EXPECT_EQ(frontmost_window_id(), int(k.picked ? candidate : behind)) << k.what;
        x->destroy(candidate);
        x->destroy(behind);
    }
}

TEST_F(WindowCaptureX11, HiddenWindowIsSkipped)
{
    TestWindow o;
    o.name = QByteArray("doc");
    const xcb_window_t behind = x->create(o);
    const xcb_window_t hidden = x->create(o);
    x->focus(behind);
    EXPECT_EQ(frontmost_window_id(), int(hidden));
    x->setAtoms(hidden, x->atom("_NET_WM_STATE"), {x->atom("_NET_WM_STATE_HIDDEN")});
    EXPECT_EQ(frontmost_window_id(), int(behind));
}

TEST_F(WindowCaptureX11, NoFrontWindow)
{
    TestWindow palette;
    palette.name = QByteArray("Colors");
    palette.types = {"_NET_WM_WINDOW_TYPE_UTILITY"};
    const xcb_window_t p = x->create(palette);
    TestWindow tiny;
    tiny.name = QByteArray("badge");
    tiny.rect = QRect(0, 0, 16, 16);
    x->create(tiny);
    x->focus(p);
    EXPECT_EQ(frontmost_window_id(), -1); // only palettes and small windows of the front application

    x->focus(XCB_INPUT_FOCUS_POINTER_ROOT);
    EXPECT_EQ(frontmost_window_id(), -1); // no front application
}

TEST_F(WindowCaptureX11, ScreenshotOfOneWindow)
{
    TestWindow o;
    o.rect = QRect(120, 140, 160, 90);
    o.color = 0x208040;
    const xcb_window_t w = x->create(o);
    TestWindow above = o;
    above.rect = QRect(0, 0, 100, 100);
    above.color = 0xffffff;
    x->create(above); // overlaps elsewhere on screen, not the captured window

    const QImage image = take_window_screenshot(int(w));
    ASSERT_EQ(image.size(), QSize(160, 90));
    EXPECT_EQ(image.pixel(0, 0), 0xff208040u);
    EXPECT_EQ(image.pixel(159, 89), 0xff208040u);

    o.rect = QRect(10, 10, 1, 50);
    EXPECT_TRUE(take_window_screenshot(int(x->create(o))).isNull()); // narrower than 2 pixels
    o.rect = QRect(10, 10, 2, 50);
    EXPECT_EQ(take_window_screenshot(int(x->create(o))).width(), 2);

    x->destroy(w);
    EXPECT_TRUE(take_window_screenshot(int(w)).isNull());
    EXPECT_TRUE(take_window_screenshot(-1).isNull());
}

TEST_F(WindowCaptureX11, NewWindowUnderOpenboxIsFrontWithoutItsFrame)
{
    Openbox wm(*x);
    ASSERT_TRUE(wm.start());
    TestWindow o;
    o.name = QByteArray("notes.txt - Editor");
    o.rect = QRect(300, 200, 320, 240);
    o.color = 0x884422;
    o.pid.reset(); // as some programs do; the server still knows the owner
    x->create(o);
    o.rect = QRect(350, 250, 320, 240);
    const xcb_window_t w = x->create(o);
    // The window manager gives a new window the front as it maps it.
    ASSERT_TRUE(waitUntil([&] { return frontmost_window_id() == int(w); }));
    const QImage image = take_window_screenshot(int(w));
    ASSERT_EQ(image.size(), QSize(320, 240));
    EXPECT_EQ(image.pixel(0, 0), 0xff884422u);
}

TEST(WindowCapture, FakeOwnerUnknownMatchesNothing)
{
    auto fake = std::make_unique<platform::FakeWindowSystem>();
    platform::WindowInfo w;
    w.id = 7;
    w.hasName = true;
    w.onScreen = true;
    w.bounds = QRect(0, 0, 100, 100);
    fake->addWindow(w); // pid unknown
    fake->setActiveWindow(7);
    platform::FakeWindowSystem* f = fake.get();
    platform::WindowSystem::setShared(std::move(fake));
    EXPECT_EQ(frontmost_window_id(), -1);
    w.pid = 42;
    f->addWindow(w, QImage(1, 10, QImage::Format_RGB32));
    EXPECT_EQ(frontmost_window_id(), 7);
    EXPECT_TRUE(take_window_screenshot(7).isNull());
    platform::WindowSystem::setShared(nullptr);
}

QImage twoColours(int w, int h, Qt::Orientation split)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        for (int i = 0; i < w; ++i) {
            const bool first = split == Qt::Horizontal ? i < w / 2 : y < h / 2;
            image.setPixel(i, y, first ? 0xffff0000u : 0xff0000ffu);
        }
    }
    return image;
}

TEST(WindowCapture, ResizeFillsTheWholeArea)
{
    const QImage source = twoColours(10, 10, Qt::Vertical); // red over blue
    struct Case
    {
        double w, h;
        QSize size; // empty: no image
    };
    const Case cases[] = {
        {100, 10, QSize(100, 10)}, {4, 40, QSize(4, 40)}, {10.5, 3.2, QSize(11, 4)},
        {0, 10, QSize()},          {10, -1, QSize()},     {NAN, 10, QSize()},
    };
    for (const Case& k : cases) {
        const QImage a = resize_image(source, k.w, k.h);
        const QImage b = resize_image_rep(source, k.w, k.h);
        if (k.size.isEmpty()) {
            EXPECT_TRUE(a.isNull() && b.isNull()) << k.w << "x" << k.h;
            continue;
        }
        ASSERT_EQ(a.size(), k.size);
        ASSERT_EQ(b.size(), k.size);
        EXPECT_EQ(b.format(), QImage::Format_ARGB32);
        // Not flipped: red stays on top, the corners keep their colours.
        EXPECT_EQ(b.pixel(0, 0), 0xffff0000u) << k.w;
        EXPECT_EQ(b.pixel(k.size.width() - 1, 0), 0xffff0000u) << k.w;
        if (k.w == std::floor(k.w) && k.h == std::floor(k.h)) {
            EXPECT_EQ(b.pixel(0, k.size.height() - 1), 0xff0000ffu) << k.w;
        }
        EXPECT_EQ(a.convertToFormat(QImage::Format_ARGB32), b);
    }
    EXPECT_TRUE(resize_image(QImage(), 10, 10).isNull());

    // A half-transparent source stays half-transparent: drawn over nothing, at full opacity.
    QImage glass(4, 4, QImage::Format_ARGB32);
    glass.fill(QColor(0, 255, 0, 128));
    EXPECT_NEAR(qAlpha(resize_image_rep(glass, 8, 8).pixel(3, 3)), 128, 2);
}

TEST(WindowCapture, SaveImageWritesPlainPng)
{
    QTemporaryDir dir;
    QImage image = twoColours(6, 4, Qt::Horizontal);
    image.setText(QStringLiteral("Comment"), QStringLiteral("not to be stored"));
    const QString path = dir.filePath(QStringLiteral("shot.png"));
    save_image(image, path);
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray("png"));
    const QImage back = reader.read();
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), image.convertToFormat(QImage::Format_ARGB32));
    EXPECT_TRUE(back.textKeys().isEmpty());

    // Replacing an existing file is atomic; failures are silent and harmless.
    save_image(twoColours(2, 2, Qt::Horizontal), path);
    EXPECT_EQ(QImage(path).size(), QSize(2, 2));
    save_image(image, dir.filePath(QStringLiteral("missing/folder/shot.png")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing/folder/shot.png"))));
    save_image(image, QStringLiteral("/dev/full"));
    save_image(QImage(), dir.filePath(QStringLiteral("none.png")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.png"))));
}

} // namespace
