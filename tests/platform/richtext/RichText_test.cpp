#include "platform/richtext/RichText.h"
#include "platform/richtext/RtfdPackage.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

#include <functional>

namespace rt = platform::richtext;

namespace {

QByteArray fixture(const QString& name)
{
    QFile f(QStringLiteral(TESSIVAR_FIXTURES "/richtext/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray tinyPng()
{
    return fixture(QStringLiteral("original.rtfd/dot.png"));
}

// Everything the codec keeps, as one comparable text.
QString describe(const QTextDocument& doc)
{
    QString out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
        out += QStringLiteral("<p %1 %2 %3 %4 %5 %6>")
                   .arg(bf.hasProperty(QTextFormat::BlockAlignment) ? int(a) : int(Qt::AlignLeft))
                   .arg(bf.leftMargin())
                   .arg(bf.rightMargin())
                   .arg(bf.textIndent())
                   .arg(bf.topMargin())
                   .arg(bf.bottomMargin());
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const QTextCharFormat f = fr.charFormat();
            if (f.isImageFormat()) {
                const QTextImageFormat im = f.toImageFormat();
                out += QStringLiteral("[attachment %1 %2 %3x%4]")
                           .arg(im.property(rt::kAttachmentNameProperty).toString(),
                                QString::fromLatin1(QCryptographicHash::hash(
                                                        im.property(rt::kAttachmentDataProperty).toByteArray(),
                                                        QCryptographicHash::Md5)
                                                        .toHex()))
                           .arg(im.width())
                           .arg(im.height());
                continue;
            }
            out += QStringLiteral("[%1|b%2 i%3 u%4 s%5 v%6 pt%7 %8 fg%9 bg%10 a%11]")
                       .arg(fr.text())
                       .arg(f.fontWeight() >= QFont::DemiBold)
                       .arg(f.fontItalic())
                       .arg(f.fontUnderline())
                       .arg(f.fontStrikeOut())
                       .arg(int(f.verticalAlignment()))
                       .arg(f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : 0)
                       .arg(f.fontFamilies().toStringList().join(QLatin1Char(',')))
                       .arg(f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name()
                                                                          : QString())
                       .arg(f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color().name()
                                                                          : QString())
                       .arg(f.isAnchor() ? f.anchorHref() : QString());
        }
        out += QStringLiteral("</p>");
    }
    return out;
}

QTextCharFormat fmt(const std::function<void(QTextCharFormat&)>& set)
{
    QTextCharFormat f;
    set(f);
    return f;
}

QTextBlockFormat block(const std::function<void(QTextBlockFormat&)>& set)
{
    QTextBlockFormat f;
    set(f);
    return f;
}

struct RoundTrip
{
    const char* name;
    std::function<void(QTextCursor&)> build;
    QVariantMap info{};
};

// Through RTF (and through a package, with attachments as files) and back: nothing lost.
TEST(RichText, RoundTripKeepsTextStylesAndInfo)
{
    const QByteArray png = tinyPng();
    const QByteArray pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n";
    const RoundTrip cases[] = {
        {"ascii", [](QTextCursor& c) { c.insertText(QStringLiteral("Plain text, with {braces} and \\ back\tslash")); }},
        {"latin-1", [](QTextCursor& c) { c.insertText(QStringLiteral("Café crème, naïve façade ÿ")); }},
        {"cjk", [](QTextCursor& c) { c.insertText(QStringLiteral("日本語のテキスト 한국어 中文")); }},
        {"surrogate pair", [](QTextCursor& c) { c.insertText(QStringLiteral("smile \U0001F600 and \U0001D11E")); }},
        {"styles",
         [](QTextCursor& c) {
             c.insertText(QStringLiteral("bold"), fmt([](auto& f) { f.setFontWeight(QFont::Bold); }));
             c.insertText(QStringLiteral("italic"), fmt([](auto& f) { f.setFontItalic(true); }));
             c.insertText(QStringLiteral("under"), fmt([](auto& f) { f.setFontUnderline(true); }));
             c.insertText(QStringLiteral("strike"), fmt([](auto& f) { f.setFontStrikeOut(true); }));
             c.insertText(QStringLiteral("big"), fmt([](auto& f) { f.setFontPointSize(30.5); }));
             c.insertText(QStringLiteral("x"), fmt([](auto& f) {
                              f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
                          }));
             c.insertText(QStringLiteral("y"),
                          fmt([](auto& f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); }));
             c.insertText(QStringLiteral("times"),
                          fmt([](auto& f) { f.setFontFamilies(QStringList{QStringLiteral("Times New Roman")}); }));
             c.insertText(QStringLiteral("mono"), fmt([](auto& f) {
                              f.setFontFamilies(QStringList{QStringLiteral("Courier")});
                              f.setFontWeight(QFont::Bold);
                          }));
             c.insertText(QStringLiteral("red on yellow"), fmt([](auto& f) {
                              f.setForeground(QColor(200, 0, 0));
                              f.setBackground(QColor(255, 255, 0));
                          }));
         }},
        {"alignments and indents",
         [](QTextCursor& c) {
             c.setBlockFormat(block([](auto& f) { f.setAlignment(Qt::AlignHCenter); }));
             c.insertText(QStringLiteral("centre"));
             c.insertBlock(block([](auto& f) { f.setAlignment(Qt::AlignRight); }));
             c.insertText(QStringLiteral("right"));
             c.insertBlock(block([](auto& f) {
                 f.setAlignment(Qt::AlignJustify);
                 f.setLeftMargin(36);
                 f.setRightMargin(18);
                 f.setTextIndent(-9);
                 f.setTopMargin(6);
                 f.setBottomMargin(12);
             }));
             c.insertText(QStringLiteral("justified and indented"));
             c.insertBlock(QTextBlockFormat());
             c.insertText(QStringLiteral("left again"));
             c.insertBlock(QTextBlockFormat());
         }},
        {"links",
         [](QTextCursor& c) {
             c.insertText(QStringLiteral("see "));
             c.insertText(QStringLiteral("the site"), fmt([](auto& f) {
                              f.setAnchor(true);
                              f.setAnchorHref(QStringLiteral("https://example.org/a?b=1&c=2"));
                          }));
             c.insertText(QStringLiteral(" or "));
             c.insertText(QStringLiteral("this"), fmt([](auto& f) {
                              f.setAnchor(true);
                              f.setAnchorHref(QStringLiteral("https://example.org/\"quoted\"\\path"));
                          }));
         }},
        {"attachments",
         [&](QTextCursor& c) {
             c.insertText(QStringLiteral("picture "));
             rt::insertAttachment(c, {QStringLiteral("dot.png"), png}, QSizeF(20, 20));
             c.insertText(QStringLiteral(" and document "));
             rt::insertAttachment(c, {QStringLiteral("paper.pdf"), pdf});
         }},
        {"info",
         [](QTextCursor& c) { c.insertText(QStringLiteral("body")); },
         QVariantMap{{rt::kTitle, QStringLiteral("A {title} with \\ and é 日本")},
                     {rt::kAuthor, QStringLiteral("Ann")},
                     {rt::kSubject, QStringLiteral("Subject")},
                     {rt::kKeywords, QStringLiteral("one, two")},
                     {rt::kComment, QStringLiteral("comment")},
                     {rt::kCopyright, QStringLiteral("© 2026")},
                     {rt::kCreationTime, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))},
                     {rt::kModificationTime, QDateTime(QDate(2026, 12, 19), QTime(23, 59, 58))},
                     {rt::kPaperSize, QSizeF(595, 842)},
                     {rt::kMargins, QVariantMap{{QStringLiteral("left"), 72.0},
                                                {QStringLiteral("right"), 72.0},
                                                {QStringLiteral("top"), 36.0},
                                                {QStringLiteral("bottom"), 36.5}}}}},
        {"empty", [](QTextCursor&) {}},
        {"only an attachment", [&](QTextCursor& c) { rt::insertAttachment(c, {QStringLiteral("a.pdf"), pdf}); }},
    };
    for (const RoundTrip& rc : cases) {
        SCOPED_TRACE(rc.name);
        QTextDocument original;
        QTextCursor cursor(&original);
        rc.build(cursor);

        QList<rt::Attachment> files;
        const QByteArray rtf = rt::writeRtf(original, rc.info, &files);
        for (char ch : rtf)
            ASSERT_TRUE(uchar(ch) < 0x80) << "7-bit output";
        EXPECT_EQ(rt::writeRtf(original, rc.info), rt::writeRtf(original, rc.info)) << "deterministic";

        QTextDocument copy;
        const auto info = rt::readRtf(rtf, copy, rt::attachmentsLoader(files));
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(describe(copy), describe(original));
        EXPECT_EQ(*info, rc.info);
        // Read back, it writes the same bytes again.
        QList<rt::Attachment> again;
        EXPECT_EQ(rt::writeRtf(copy, *info, &again), rtf);
    }
}

TEST(RichText, WithoutPackageEmbedsPicturesOnly)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("a"));
    rt::insertAttachment(c, {QStringLiteral("dot.png"), tinyPng()});
    rt::insertAttachment(c, {QStringLiteral("x.pdf"), "%PDF-1.4 x"});
    c.insertText(QStringLiteral("b"));
    const QByteArray rtf = rt::writeRtf(doc, {});
    EXPECT_TRUE(rtf.contains("\\pngblip"));
    QTextDocument copy;
    ASSERT_TRUE(rt::readRtf(rtf, copy));
    EXPECT_EQ(copy.toPlainText().size(), 3);
    EXPECT_TRUE(describe(copy).contains(QString::fromLatin1(
        QCryptographicHash::hash(tinyPng(), QCryptographicHash::Md5).toHex())));
}

// Found by fuzzing: a name with bytes outside ASCII was written escaped and no longer matched its file.
TEST(RichText, AttachmentsAreWrittenUnderPlainNames)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    for (const QString& name : {QStringLiteral("\u00e0dot.png"), QStringLiteral("a{b}\\c;d.pdf"), QStringLiteral(". .hidden"),
                                QStringLiteral("TXT.rtf"), QStringLiteral("dot.png")})
        rt::insertAttachment(c, {name, name.toUtf8()});
    QList<rt::Attachment> files;
    const QByteArray rtf = rt::writeRtf(doc, {}, &files);
    QStringList names;
    for (const auto& f : files)
        names << f.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("_dot.png"), QStringLiteral("a_b__c_d.pdf"), QStringLiteral("hidden"),
                                  QStringLiteral("TXT 2.rtf"), QStringLiteral("dot.png")}));
    QTextDocument copy;
    ASSERT_TRUE(rt::readRtf(rtf, copy, rt::attachmentsLoader(files)));
    EXPECT_EQ(copy.toPlainText(), QString(5, QChar::ObjectReplacementCharacter));
}

struct Reading
{
    const char* file;
    const char* text; // UTF-8; U+FFFC for each attachment
    QString title;
    std::function<void(const QTextDocument&, const QVariantMap&)> check;
};

TEST(RichText, ReadsWhatOthersWrite)
{
    const QString png = QString::fromLatin1(QCryptographicHash::hash(tinyPng(), QCryptographicHash::Md5).toHex());
    const Reading cases[] = {
        {"cp1251.rtf", "Привет", {}, {}},
        {"mac.rtf", "café crème", {}, {}},
        {"shiftjis.rtf", "日本語", {}, {}},
        {"uc2.rtf", "日本!", {}, {}},
        {"pict-png.rtf", "a\xef\xbf\xbc" "b", {},
         [&](const QTextDocument& d, const QVariantMap&) {
             EXPECT_TRUE(describe(d).contains(png + QStringLiteral(" 15x15"))) << qPrintable(describe(d));
         }},
        {"bin-picture.rtf", "a\xef\xbf\xbc" "b", {},
         [&](const QTextDocument& d, const QVariantMap&) { EXPECT_TRUE(describe(d).contains(png)); }},
        {"original.rtfd", "Before \xef\xbf\xbc" "after red code", QStringLiteral("Meeting notes"),
         [&](const QTextDocument& d, const QVariantMap& info) {
             const QString s = describe(d);
             EXPECT_TRUE(s.contains(QStringLiteral("[attachment dot.png ") + png + QStringLiteral(" 2x2]"))) << qPrintable(s);
             EXPECT_TRUE(s.contains(QStringLiteral("[red code|b1 i0 u0 s0 v0 pt12 Menlo-Regular fg#c80000"))) << qPrintable(s);
             EXPECT_EQ(info.value(rt::kAuthor), QStringLiteral("Ann"));
             EXPECT_EQ(info.value(rt::kPaperSize).toSizeF(), QSizeF(595, 842));
         }},
        {"../../../resources/NoteTemplate.tessinoted", "", {}, {}},
        {"old-scrap.rtf", "line\nsecond\tx {y}", QStringLiteral("Café"), {}},
    };
    for (const Reading& rc : cases) {
        SCOPED_TRACE(rc.file);
        QTextDocument doc;
        QVariantMap info;
        const QString name = QString::fromUtf8(rc.file);
        if (name.endsWith(QLatin1String(".rtf"))) {
            const auto read = rt::readRtf(fixture(name), doc);
            ASSERT_TRUE(read.has_value());
            info = *read;
        } else {
            QString error;
            ASSERT_TRUE(rt::readRtfdPackage(QStringLiteral(TESSIVAR_FIXTURES "/richtext/") + name, doc, &info, &error))
                << qPrintable(error);
        }
        EXPECT_EQ(doc.toPlainText(), QString::fromUtf8(rc.text));
        EXPECT_EQ(info.value(rt::kTitle).toString(), rc.title);
        if (rc.check)
            rc.check(doc, info);
    }
}

// Outside input: none of these may crash, hang or read past the input.
TEST(RichText, SurvivesHostileInput)
{
    const struct
    {
        const char* name;
        QByteArray rtf;
        const char* text; // nullptr: anything
    } cases[] = {
        {"deep nesting", "{\\rtf1 " + QByteArray(300000, '{') + "deep" + QByteArray(300000, '}') + "after}",
         "deepafter"},
        {"unterminated", "{\\rtf1{\\b bold{\\i", "bold"},
        {"unterminated control word", "{\\rtf1 a\\", "a"},
        {"bin past the end", "{\\rtf1 a{\\pict\\pngblip\\bin999999999 abc", "a"},
        {"negative bin", "{\\rtf1 a\\bin-5 b}", "ab"},
        {"u below range", "{\\rtf1 \\u-65536 x}", "\xef\xbf\xbd"},
        {"u above range", "{\\rtf1 \\u99999999999999 x}", "\xef\xbf\xbd"},
        {"lone high surrogate", "{\\rtf1 \\u-10179?a}", "\xef\xbf\xbd" "a"},
        {"lone low surrogate", "{\\rtf1 \\u-8704?a}", "\xef\xbf\xbd" "a"},
        {"huge uc", "{\\rtf1\\uc999999999 \\u8364 abcdefghijklmnopqrstuvwxyz}", "€qrstuvwxyz"},
        {"huge fs", "{\\rtf1\\fs99999999999 x}", "x"},
        {"huge font and colour numbers", "{\\rtf1{\\fonttbl\\f99999999999 A;}{\\colortbl;\\red999\\green-4\\blue7;}"
                                         "\\f99999999999\\cf99999999\\cb1 x}",
         "x"},
        {"huge tables", [] {
             QByteArray r = "{\\rtf1{\\fonttbl";
             for (int i = 0; i < 20000; ++i)
                 r += "{\\f" + QByteArray::number(i) + " F;}";
             r += "}{\\colortbl;";
             for (int i = 0; i < 20000; ++i)
                 r += "\\red1;";
             return QByteArray(r + "}\\f19999\\cf19999 x}");
         }(), "x"},
        {"NUL bytes", QByteArray("{\\rtf1 a\0b\\u0?c}", 16), "abc"},
        {"control characters", "{\\rtf1 a\\'18b\\'00c\x7f\\'7f}", "abc"},
        {"odd hex", "{\\rtf1 a\\'zz\\'4 b\\'", "azz4 b"},
        {"odd picture hex", "{\\rtf1 a{\\pict\\pngblip 89504e4 }b}", "ab"},
        {"long control word", "{\\rtf1 \\" + QByteArray(100000, 'a') + " x}", nullptr},
        {"fields without end", QByteArray("{\\rtf1 ") + QByteArray(20000, ' ').replace(" ", "{\\field{\\*\\fldinst{HYPERLINK \"x"),
         nullptr},
        {"attachment name outside", "{\\rtf1 {{\\NeXTGraphic ../x \\width20}\\'ac}{{\\NeXTGraphic /etc/passwd}\\'ac}z}", "z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        QStringList asked;
        ASSERT_TRUE(rt::readRtf(c.rtf, doc, [&](const QString& n) -> std::optional<platform::FileWrapper> {
            asked << n;
            return std::nullopt;
        }));
        const auto plain = rt::plainTextOfRtf(c.rtf);
        ASSERT_TRUE(plain.has_value());
        if (c.text) {
            EXPECT_EQ(doc.toPlainText(), QString::fromUtf8(c.text));
            EXPECT_EQ(*plain, QString::fromUtf8(c.text));
        }
    }
}

} // namespace
