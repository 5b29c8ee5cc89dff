#include "platform/workspace/Thumbnailer.h"

#include "WorkspaceTestFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <thread>

using namespace platform::workspace;
using namespace tessivar::test;

namespace {

QString blueImage(const char* name, QSize size)
{
    return writeImage(inHome(name), size, Qt::blue);
}

QString homeFile(const char* name, const QByteArray& content)
{
    return writeFile(inHome(name), content);
}

// One page of 200 x 100 points with a red square.
QByteArray onePagePdf()
{
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R >>",
        "<< /Length 25 >>\nstream\n1 0 0 rg 10 10 50 50 re f\nendstream",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (qsizetype o : offsets)
        pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace

TEST(Thumbnailer, ImagesAreScaledDownNeverUp)
{
    const QSize box(512, 512);
    EXPECT_EQ(Thumbnailer::thumbnail(blueImage("wide.png", {1000, 500}), box).size(), QSize(512, 256));
    EXPECT_EQ(Thumbnailer::thumbnail(blueImage("tall.png", {300, 900}), box).size(), QSize(170, 512));
    EXPECT_EQ(Thumbnailer::thumbnail(blueImage("small.png", {100, 50}), box).size(), QSize(100, 50));
    // The colour survives: it is the picture, not an icon.
    EXPECT_EQ(QColor(Thumbnailer::thumbnail(blueImage("blue.png", {10, 10}), box).pixel(5, 5)),
              QColor(Qt::blue));
}

TEST(Thumbnailer, NothingForWhatCannotBePictured)
{
    const QSize box(512, 512);
    EXPECT_TRUE(Thumbnailer::thumbnail(homeFile("broken.png", "\x89PNG\r\n\x1a\nnot really"), box).isNull());
    EXPECT_TRUE(Thumbnailer::thumbnail(homeFile("notes.txt", "text"), box).isNull());
    EXPECT_TRUE(Thumbnailer::thumbnail(QDir::homePath() + t("/missing.png"), box).isNull());
    EXPECT_TRUE(Thumbnailer::thumbnail(QDir::homePath(), box).isNull());
}

TEST(Thumbnailer, FirstPageOfAPdf)
{
    if (QStandardPaths::findExecutable(t("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    const QImage img = Thumbnailer::thumbnail(homeFile("-page.pdf", onePagePdf()), QSize(512, 512));
    EXPECT_EQ(img.size(), QSize(512, 256));
    EXPECT_EQ(QColor(img.pixel(60, 200)), QColor(Qt::red));
    EXPECT_TRUE(Thumbnailer::thumbnail(homeFile("bad.pdf", "%PDF-1.4\ngarbage"), QSize(512, 512)).isNull());
}

TEST(Thumbnailer, WorksOffTheGuiThread)
{
    const QString path = blueImage("threaded.png", {800, 800});
    QSize got;
    std::thread worker([&] { got = Thumbnailer::thumbnail(path, QSize(512, 512)).size(); });
    worker.join();
    EXPECT_EQ(got, QSize(512, 512));
}
