#include "Stroven/services/MYRTFDocument.h"

#include "platform/documents/WindowController.h"
#include "platform/richtext/RichText.h"
#include "platform/richtext/RtfdPackage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include <gtest/gtest.h>

#include "Tessivar/journal/FileSizeLimit.h"

#include <csignal>
#include <memory>
#include <sys/resource.h>

using stroven::MYRTFDocument;

namespace {

const QString kType = QStringLiteral("com.pelvaro.tessivar.tessinoted");

struct Opened
{
    std::unique_ptr<MYRTFDocument> doc = std::make_unique<MYRTFDocument>();
    platform::WindowController* controller = nullptr;
    QWidget* window = nullptr;
};

// A document of the file (or untitled) with its window loaded.
Opened open(const QString& path)
{
    Opened o;
    QString error;
    if (path.isEmpty())
        EXPECT_TRUE(o.doc->initWithType(kType, &error));
    else
        EXPECT_TRUE(o.doc->initWithContentsOfURLOfType(QUrl::fromLocalFile(path), kType, &error)) << qPrintable(error);
    o.controller = new platform::WindowController();
    o.doc->addWindowController(o.controller);
    o.window = o.controller->window();
    o.window->show();
    return o;
}

QString writePackage(const QString& path, const QString& text)
{
    QTextDocument doc;
    doc.setPlainText(text);
    EXPECT_TRUE(platform::richtext::writeRtfdPackage(path, doc, {{platform::richtext::kTitle, text}}));
    return path;
}

TEST(MYRTFDocument, KeepsTheFramePerFileAndAcrossSaveAs)
{
    QTemporaryDir dir;
    const QString a = writePackage(dir.filePath(QStringLiteral("A.tessinoted")), QStringLiteral("a"));
    const QRect frame(120, 140, 420, 310);
    {
        Opened o = open(a);
        EXPECT_EQ(o.doc->frameName(), MYRTFDocument::frameNameForPath(a));
        EXPECT_EQ(o.doc->frameName().size(), 32);
        o.window->setGeometry(frame);
        // Zooming keeps the frame.
        EXPECT_EQ(o.doc->windowWillUseStandardFrame(o.window, QRect(0, 0, 1000, 900)), o.window->geometry());
        EXPECT_EQ(o.doc->windowWillUseStandardFrame(nullptr, QRect(0, 0, 1000, 900)), QRect());
    }
    {
        Opened o = open(a);
        EXPECT_EQ(o.window->geometry(), frame) << "same path, same frame";
        const QRect moved(200, 210, 380, 290);
        o.window->setGeometry(moved);
        const QString b = dir.filePath(QStringLiteral("B.tessinoted"));
        QString error;
        ASSERT_TRUE(o.doc->saveToURLOfTypeForSaveOperation(QUrl::fromLocalFile(b), kType,
                                                           platform::Document::SaveOperation::SaveAs, &error))
            << qPrintable(error);
        EXPECT_EQ(o.doc->frameName(), MYRTFDocument::frameNameForPath(b));
        Opened reopened = open(b);
        EXPECT_EQ(reopened.window->geometry(), moved) << "the new path has the frame of saving";
    }
}

TEST(MYRTFDocument, UntitledHasNoFrameAndSavesEmptyTextWithItsInfo)
{
    QTemporaryDir dir;
    Opened o = open(QString());
    EXPECT_TRUE(o.doc->frameName().isEmpty());
    EXPECT_EQ(o.doc->attributedString(), nullptr);
    o.doc->setDocumentInfo({{platform::richtext::kTitle, QStringLiteral("Empty one")}});
    const QString path = dir.filePath(QStringLiteral("E.tessinoted"));
    QString error;
    ASSERT_TRUE(o.doc->saveToURLOfTypeForSaveOperation(QUrl::fromLocalFile(path), kType,
                                                       platform::Document::SaveOperation::SaveAs, &error));
    QTextDocument back;
    QVariantMap info;
    ASSERT_TRUE(platform::richtext::readRtfdPackage(path, back, &info));
    EXPECT_TRUE(back.isEmpty());
    EXPECT_EQ(info.value(platform::richtext::kTitle), QStringLiteral("Empty one"));
    QFile rtf(path + QStringLiteral("/TXT.rtf"));
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    EXPECT_FALSE(rtf.readAll().contains("rtfd")) << "the type stays out of the text";
}

TEST(MYRTFDocument, UnreadableTextDoesNotOpen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Bad.tessinoted"));
    ASSERT_TRUE(QDir().mkdir(path));
    QFile f(path + QStringLiteral("/TXT.rtf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not rich text");
    f.close();
    MYRTFDocument doc;
    QString error;
    EXPECT_FALSE(doc.initWithContentsOfURLOfType(QUrl::fromLocalFile(path), kType, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("-4"))) << qPrintable(error);
    EXPECT_EQ(doc.attributedString(), nullptr);
}

TEST(MYRTFDocument, TypingMarksEditedAndAFailedSaveKeepsTheOldPackage)
{
    QTemporaryDir dir;
    const QString path = writePackage(dir.filePath(QStringLiteral("K.tessinoted")), QStringLiteral("kept"));
    Opened o = open(path);
    ASSERT_NE(o.doc->attributedString(), nullptr);
    EXPECT_FALSE(o.doc->isDocumentEdited());
    QTextCursor(o.doc->attributedString()).insertText(QString(100000, QLatin1Char('n')));
    EXPECT_TRUE(o.doc->isDocumentEdited());

    QString error;
    bool saved = false;
    {
        tessivar::test::FileSizeLimit limit(4096);
        saved = o.doc->saveDocument(&error);
    }
    EXPECT_FALSE(saved);
    EXPECT_TRUE(o.doc->isDocumentEdited());
    QTextDocument back;
    ASSERT_TRUE(platform::richtext::readRtfdPackage(path, back, nullptr));
    EXPECT_EQ(back.toPlainText(), QStringLiteral("kept"));

    ASSERT_TRUE(o.doc->saveDocument(&error)) << qPrintable(error);
    EXPECT_FALSE(o.doc->isDocumentEdited());
    EXPECT_FALSE(o.doc->attributedString()->isModified());
}

} // namespace
