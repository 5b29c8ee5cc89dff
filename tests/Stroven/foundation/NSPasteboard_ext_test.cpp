#include "Stroven/foundation/NSPasteboard_ext.h"

#include "platform/values/Values.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace stroven;
using namespace stroven::NSPasteboard_ext;
using platform::Pasteboard;
namespace PasteboardType = platform::PasteboardType;

namespace {

// What another program gets: every format copied into data of its own.
std::unique_ptr<QMimeData> transferred(const QMimeData* data)
{
    auto copy = std::make_unique<QMimeData>();
    const QStringList formats = data->formats();
    for (const QString& format : formats)
        copy->setData(format, data->data(format));
    return copy;
}

MYURLLink link(const QString& url, const std::optional<QString>& name)
{
    return *MYURLLink::URLWithStringAndName(url, name);
}

} // namespace

TEST(NSPasteboard_ext, NamedLinkIsWrittenInEveryFormAndReadBackThroughMimeData)
{
    Pasteboard drag;
    drag.setStringForType(QStringLiteral("old"), QStringLiteral("x-stale"));
    const QString url = QStringLiteral("https://example.com/page?q=1");
    setURLLink(drag, link(url, QStringLiteral("Example page")));

    EXPECT_FALSE(drag.hasType(QStringLiteral("x-stale")));
    EXPECT_EQ(drag.stringForType(PasteboardType::String), url);
    EXPECT_EQ(drag.stringForType(URLCorePboardType), url);
    EXPECT_EQ(drag.stringForType(URLNCorePboardType), QStringLiteral("Example page"));
    EXPECT_EQ(drag.propertyListForType(WebURLsWithTitlesPboardType),
              QVariant(QVariantList{QVariantList{url}, QVariantList{QStringLiteral("Example page")}}));
    EXPECT_EQ(drag.propertyListForType(PasteboardType::URL),
              QVariant(QVariantList{url, QStringLiteral("Example page")}));

    const auto copy = transferred(drag.mimeData());
    const auto back = URLLink(Pasteboard(copy.get()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->stringValue(), url);
    EXPECT_EQ(back->name(), QStringLiteral("Example page"));
}

TEST(NSPasteboard_ext, PlainUrlUsesItsTextAsTitle)
{
    Pasteboard drag;
    const QUrl url(QStringLiteral("file:///tmp/report.pdf"));
    setURLLink(drag, MYURLLink(url));
    EXPECT_EQ(drag.stringForType(URLNCorePboardType), url.toString());
    const auto back = URLLink(drag);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->url(), url);
    EXPECT_EQ(back->name(), url.toString());
}

TEST(NSPasteboard_ext, URLLinkReadsFlavoursThenTheTitledListThenABrowserLink)
{
    const QString a = QStringLiteral("https://a.example/");
    const QString b = QStringLiteral("https://b.example/");
    const QVariantList twoPairs{QVariantList{a, b}, QVariantList{QStringLiteral("A"), QStringLiteral("B")}};
    struct Case
    {
        const char* what;
        std::function<void(Pasteboard&)> fill;
        std::optional<QPair<QString, QString>> expected;
    };
    const QList<Case> cases{
        {"only the list: its first pair",
         [&](Pasteboard& p) { ASSERT_TRUE(p.setPropertyListForType(twoPairs, WebURLsWithTitlesPboardType)); },
         QPair{a, QStringLiteral("A")}},
        {"the URL flavour wins over the list",
         [&](Pasteboard& p) {
             ASSERT_TRUE(p.setPropertyListForType(twoPairs, WebURLsWithTitlesPboardType));
             p.setStringForType(b, URLCorePboardType);
             p.setStringForType(QStringLiteral("Bee"), URLNCorePboardType);
         },
         QPair{b, QStringLiteral("Bee")}},
        {"URL flavour without title: none, whatever the list holds",
         [&](Pasteboard& p) {
             ASSERT_TRUE(p.setPropertyListForType(twoPairs, WebURLsWithTitlesPboardType));
             p.setStringForType(b, URLCorePboardType);
         },
         std::nullopt},
        {"empty list",
         [&](Pasteboard& p) {
             ASSERT_TRUE(p.setPropertyListForType(QVariantList{}, WebURLsWithTitlesPboardType));
         },
         std::nullopt},
        {"list of another layout",
         [&](Pasteboard& p) {
             ASSERT_TRUE(p.setPropertyListForType(QVariantList{a, b}, WebURLsWithTitlesPboardType));
         },
         std::nullopt},
        {"URL text that makes no URL",
         [&](Pasteboard& p) {
             p.setStringForType(QStringLiteral("http://exa mple.com"), URLCorePboardType);
             p.setStringForType(QStringLiteral("T"), URLNCorePboardType);
         },
         std::nullopt},
        {"a link dragged from a Linux browser",
         [&](Pasteboard& p) {
             ASSERT_TRUE(p.setPropertyListForType(QVariantList{a, QStringLiteral("A")}, PasteboardType::URL));
         },
         QPair{a, QStringLiteral("A")}},
        {"a bare URL is no link", [&](Pasteboard& p) { p.setStringForType(a, PasteboardType::URL); },
         std::nullopt},
        {"nothing", [](Pasteboard&) {}, std::nullopt},
    };
    for (const Case& c : cases) {
        Pasteboard drag;
        c.fill(drag);
        const auto got = URLLink(drag);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
        if (got) {
            EXPECT_EQ(got->stringValue(), c.expected->first) << c.what;
            EXPECT_EQ(got->name(), c.expected->second) << c.what;
        }
    }
}

TEST(NSPasteboard_ext, InternalObjectsOnlyForTheDragThatStoredThem)
{
    const QString type = QStringLiteral("ITEM_LIST");
    Pasteboard drag;
    EXPECT_FALSE(internalObjectForType(drag, type).isValid()) << "before any store";

    const QVariant entries = QVariantList{QStringLiteral("e1"), QStringLiteral("e2")};
    setInternalObjectForType(drag, entries, type);
    EXPECT_EQ(drag.stringForType(type), type);

    // A drop in this process sees the drag's own data.
    std::unique_ptr<QMimeData> handed(drag.releaseMimeData());
    EXPECT_EQ(internalObjectForType(Pasteboard(handed.get()), type), entries);

    // The same type from another program, and a later drag of our own, get nothing.
    const auto foreign = transferred(handed.get());
    EXPECT_FALSE(internalObjectForType(Pasteboard(foreign.get()), type).isValid());
    Pasteboard later;
    later.setStringForType(type, type);
    EXPECT_FALSE(internalObjectForType(later, type).isValid());

    // The drag is over once its data goes, whether or not a drop was accepted.
    handed.reset();
    EXPECT_TRUE(detail::internalDragAndDropObject().isEmpty());
}

TEST(NSPasteboard_ext, StoringReplacesRemovesAndForgetsEarlierDrags)
{
    const QString type = QStringLiteral("ITEM_LIST");
    const QString other = QStringLiteral("dragDropControllerInternalPboardType");
    Pasteboard first;
    setInternalObjectForType(first, 1, other);
    Pasteboard second;
    setInternalObjectForType(second, 2, type);
    setInternalObjectForType(second, 3, type);
    EXPECT_EQ(internalObjectForType(second, type), QVariant(3));
    EXPECT_FALSE(detail::internalDragAndDropObject().contains(other)) << "the first drag's object is let go";

    setInternalObjectForType(second, QVariant(), type);
    EXPECT_FALSE(internalObjectForType(second, type).isValid());
    setInternalObjectForType(second, 4, type);
    clearInternalObjects(second);
    EXPECT_FALSE(internalObjectForType(second, type).isValid());

    QMimeData dropped;
    Pasteboard drop(&dropped);
    setInternalObjectForType(drop, 5, type);
    EXPECT_TRUE(detail::internalDragAndDropObject().isEmpty());
}

TEST(NSPasteboard_ext, FileAndUrlListsGoThroughTheNormalisers)
{
    Pasteboard drag;
    setFileList(drag, {QVariant(QUrl::fromLocalFile(QStringLiteral("/tmp/a b"))),
                       QStringLiteral("~/notes.txt"), QString(), platform::nullObject()});
    EXPECT_EQ(drag.propertyListForType(PasteboardType::Filenames),
              QVariant(QVariantList{QStringLiteral("/tmp/a b"),
                                    QString(QDir::homePath() + QStringLiteral("/notes.txt"))}));

    // Nothing that makes a path: the pasteboard stays as it was.
    setFileList(drag, {QStringLiteral("  "), QVariant()});
    EXPECT_TRUE(drag.hasType(PasteboardType::Filenames));

    setURLList(drag, {QStringLiteral("https://example.com/"), QStringLiteral("bad url:x y"), QVariant()});
    EXPECT_EQ(drag.readUrls(), QList<QUrl>{QUrl(QStringLiteral("https://example.com/"))});
    setURLList(drag, {QVariant()});
    EXPECT_TRUE(drag.types().isEmpty());
}

TEST(NSPasteboard_ext, FileListFromFileNamesOrFromTextNamingExistingPaths)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a file.txt"));
    QFile(file).open(QIODevice::WriteOnly);
    const QString folder = dir.path();
    const QString missing = dir.filePath(QStringLiteral("missing"));
    struct Case
    {
        const char* what;
        std::function<void(Pasteboard&)> fill;
        std::optional<QStringList> expected;
    };
    auto text = [](const QString& s) {
        return [s](Pasteboard& p) { p.setStringForType(s, PasteboardType::String); };
    };
    const QList<Case> cases{
        {"file names, unchecked",
         [&](Pasteboard& p) {
             ASSERT_TRUE(p.setPropertyListForType(QVariantList{missing}, PasteboardType::Filenames));
         },
         QStringList{missing}},
        {"text of existing paths, trimmed",
         text(QString(QStringLiteral("  ") + file + QStringLiteral(" \n\t") + folder +
                      QStringLiteral("\r\n"))),
         QStringList{file, folder}},
        {"one missing path", text(QString(file + QStringLiteral("\n") + missing)), std::nullopt},
        {"only separators", text(QStringLiteral("\n\t\r")), std::nullopt},
        {"no text", [](Pasteboard&) {}, std::nullopt},
    };
    for (const Case& c : cases) {
        Pasteboard drag;
        c.fill(drag);
        EXPECT_EQ(fileList(drag), c.expected) << c.what;
    }
}

TEST(NSPasteboard_ext, TextStyledTextAndImages)
{
    Pasteboard drag;
    EXPECT_FALSE(stringValue(drag));
    EXPECT_EQ(attributedString(drag), nullptr);
    EXPECT_TRUE(image(drag).isNull());

    QTextDocument text;
    text.setHtml(QStringLiteral("<p><b>Bold</b> move</p>"));
    setAttributedString(drag, text);
    ASSERT_TRUE(setImage(drag, QImage(4, 4, QImage::Format_RGB32)));
    EXPECT_EQ(stringValue(drag), QStringLiteral("Bold move"));
    const auto back = attributedString(drag);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->toPlainText(), QStringLiteral("Bold move"));
    EXPECT_EQ(image(drag).size(), QSize(4, 4));
}

TEST(NSPasteboard_ext, ThumbnailPicturesTheFirstContentThatCanBeShown)
{
    Pasteboard drag;
    EXPECT_TRUE(thumbnail(drag).isNull());

    drag.setStringForType(QStringLiteral("some text"), PasteboardType::String);
    EXPECT_FALSE(thumbnail(drag).isNull()) << "text is shown through its file";

    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(setImage(drag, picture));
    const QImage shown = thumbnail(drag);
    EXPECT_EQ(shown.size(), QSize(40, 20));
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::red));
}

TEST(NSPasteboard_ext, DumpShowsTypesAndSizesNeverTheData)
{
    Pasteboard drag;
    drag.setStringForType(QStringLiteral("secret token"), PasteboardType::String);
    drag.setDataForType("secret bytes", QStringLiteral("com.pelvaro.quatrel.transferable"));
    tessivar::test::LogCapture log;
    dumpContent(drag);
    const QStringList lines = log.messages();
    EXPECT_TRUE(lines.contains(QString(47, QLatin1Char('-'))));
    EXPECT_TRUE(lines.contains(QStringLiteral("datatype:  [pasteboard.string]")));
    EXPECT_TRUE(lines.contains(QStringLiteral("datatype:  [com.pelvaro.quatrel.transferable]")));
    EXPECT_TRUE(lines.contains(QStringLiteral("databytes: [12]")));
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(QStringLiteral("secret"))) << line.toStdString();
}
