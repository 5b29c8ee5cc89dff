#include "platform/defaults/UserDefaults.h"
#include "platform/desktop/ScreenAreaPicker.h"
#include "platform/desktop/ScreenCaptureRunner.h"

#include "support/QtOnX11.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace platform;

TEST(ScreenCaptureRunner, ArgumentsComeFromTheSettingsWithTheFileAsOneArgument)
{
    auto& defaults = UserDefaults::standard();
    const QString file = QStringLiteral("/tmp/a b; rm -rf x.png");
    EXPECT_EQ(ScreenCaptureRunner::program(), QStringLiteral("scrot"));
    EXPECT_EQ(ScreenCaptureRunner::argumentsFor(file),
              (QStringList{QStringLiteral("--select"), QStringLiteral("--overwrite"), file}));

    defaults.setObjectForKey(QStringLiteral("gnome-screenshot"), ScreenCaptureRunner::kProgramKey);
    defaults.setObjectForKey(QVariantList{QStringLiteral("-a"), QStringLiteral("-f"), QStringLiteral("%@")},
                             ScreenCaptureRunner::kArgumentsKey);
    EXPECT_EQ(ScreenCaptureRunner::program(), QStringLiteral("gnome-screenshot"));
    EXPECT_EQ(ScreenCaptureRunner::argumentsFor(file), (QStringList{QStringLiteral("-a"), QStringLiteral("-f"), file}));
    // Without a place for the file it goes last.
    defaults.setObjectForKey(QVariantList{QStringLiteral("-s")}, ScreenCaptureRunner::kArgumentsKey);
    EXPECT_EQ(ScreenCaptureRunner::argumentsFor(file), (QStringList{QStringLiteral("-s"), file}));
}

TEST(ScreenCaptureRunner, ReportsAMissingProgramAndAFailingOne)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shot.png"));
    auto runner = ScreenCaptureRunner::create(ScreenCaptureRunner::Backend::Process);
    auto& defaults = UserDefaults::standard();

    defaults.setObjectForKey(QStringLiteral("no-such-capture-tool"), ScreenCaptureRunner::kProgramKey);
    ScreenCaptureRunner::Result r = runner->capture(file);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("\"no-such-capture-tool\" is installed"))) << r.error.toStdString();

    defaults.setObjectForKey(QStringLiteral("false"), ScreenCaptureRunner::kProgramKey);
    r = runner->capture(file);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("ended with status 1")));

    // A program that ends well but writes nothing (the user pressed Escape) made no image.
    defaults.setObjectForKey(QStringLiteral("true"), ScreenCaptureRunner::kProgramKey);
    r = runner->capture(file);
    EXPECT_FALSE(r.ok);

    // touch writes the file it is given: the whole path arrives as one argument, blanks and all.
    const QString odd = dir.filePath(QStringLiteral("a b;c.png"));
    defaults.setObjectForKey(QStringLiteral("touch"), ScreenCaptureRunner::kProgramKey);
    defaults.setObjectForKey(QVariantList{QStringLiteral("%@")}, ScreenCaptureRunner::kArgumentsKey);
    r = runner->capture(odd);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(QFileInfo(odd).isFile());
    EXPECT_FALSE(QFileInfo(dir.filePath(QStringLiteral("a"))).exists());
}

namespace {

using ScreenCaptureOverlayTest = tessivar::test::QtX11Test;

// Once the overlay runner's picker is on screen, runs the action on it (with the grab it shows).
void whenThePickerShows(const std::function<void(ScreenAreaPicker&)>& action)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* picker = qobject_cast<ScreenAreaPicker*>(w); picker && picker->isVisible()) {
                poll->stop();
                poll->deleteLater();
                action(*picker);
                return;
            }
    });
    poll->start(20);
}

} // namespace

TEST_F(ScreenCaptureOverlayTest, ADragWritesThatPartOfTheScreenAsPng)
{
    // A window of known pixels at the top left of the screen: every pixel tells where it lies.
    QImage pattern(200, 100, QImage::Format_RGB32);
    for (int y = 0; y < pattern.height(); ++y)
        for (int x = 0; x < pattern.width(); ++x)
            pattern.setPixel(x, y, qRgb(x, y, 128));
    QLabel window;
    window.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    window.setPixmap(QPixmap::fromImage(pattern));
    window.setGeometry(0, 0, pattern.width(), pattern.height());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(100);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("part.png"));
    auto runner = ScreenCaptureRunner::create(ScreenCaptureRunner::Backend::Overlay);
    QImage expected;
    double ratio = 1.0;
    whenThePickerShows([&](ScreenAreaPicker& picker) {
        ratio = picker.grab().devicePixelRatio();
        const QRect part(QPoint(qRound(10 * ratio), qRound(10 * ratio)),
                         QSize(qRound(100 * ratio), qRound(50 * ratio)));
        expected = picker.grab().copy(part);
        expected.setDevicePixelRatio(1.0);
        QTest::mousePress(&picker, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(&picker, QPoint(60, 40));
        QTest::mouseRelease(&picker, Qt::LeftButton, {}, QPoint(110, 60));
    });
    const ScreenCaptureRunner::Result r = runner->capture(file);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    QImageReader reader(file);
    EXPECT_EQ(reader.format(), QByteArray("png"));
    const QImage written = reader.read();
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), QSize(qRound(100 * ratio), qRound(50 * ratio)));
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
    if (ratio == 1.0 && window.devicePixelRatio() == 1.0)
        EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), pattern.copy(10, 10, 100, 50))
            << "the file holds the screen from (10,10) to (110,60)";
}

TEST_F(ScreenCaptureOverlayTest, EscapeWritesNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("part.png"));
    auto runner = ScreenCaptureRunner::create(ScreenCaptureRunner::Backend::Overlay);
    whenThePickerShows([](ScreenAreaPicker& picker) { QTest::keyClick(&picker, Qt::Key_Escape); });
    EXPECT_FALSE(runner->capture(file).ok);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}
