#include "platform/pasteboard/FakeClipboardEngine.h"
#include "platform/pasteboard/Pasteboard.h"

#include "platform/plist/PropertyList.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

QByteArray utf16le(const QString& s)
{
    return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

} // namespace

TEST(Pasteboard, TypesTravelInTheMimeFormatsOtherProgramsRead)
{
    struct Case
    {
        QString type;
        QStringList formats;
    };
    const QList<Case> cases{
        {PasteboardType::String, {QStringLiteral("text/plain"), QStringLiteral("text/plain;charset=utf-8")}},
        {PasteboardType::HTML, {QStringLiteral("text/html")}},
        {PasteboardType::RTF, {QStringLiteral("text/rtf")}},
        {PasteboardType::PNG, {QStringLiteral("image/png")}},
        {PasteboardType::TIFF, {QStringLiteral("image/tiff")}},
        {PasteboardType::PDF, {QStringLiteral("application/pdf")}},
        {QStringLiteral("com.pelvaro.quatrel.transferable"),
         {QStringLiteral("com.pelvaro.quatrel.transferable")}},
    };
    for (const Case& c : cases) {
        Pasteboard drag;
        drag.setStringForType(QStringLiteral("\u00e9t\u00e9"), c.type);
        EXPECT_EQ(sorted(drag.mimeData()->formats()), c.formats) << c.type.toStdString();
        EXPECT_EQ(drag.types(), QStringList{c.type});
        EXPECT_EQ(drag.mimeData()->data(c.formats.first()), QByteArray("\xc3\xa9t\xc3\xa9"));
        EXPECT_EQ(drag.stringForType(c.type), QStringLiteral("\u00e9t\u00e9"));
    }
}

TEST(Pasteboard, OwnTypesHoldPropertyListsAsXml)
{
    Pasteboard drag;
    const QVariantList lists{QVariantList{QStringLiteral("https://a.example/")},
                             QVariantList{QStringLiteral("A")}};
    ASSERT_TRUE(drag.setPropertyListForType(lists, QStringLiteral("WebURLsWithTitlesPboardType")));
    const QByteArray bytes = drag.mimeData()->data(QStringLiteral("WebURLsWithTitlesPboardType"));
    EXPECT_TRUE(bytes.startsWith("<?xml")) << bytes.constData();
    EXPECT_EQ(drag.propertyListForType(QStringLiteral("WebURLsWithTitlesPboardType")), QVariant(lists));

    QObject o;
    EXPECT_FALSE(drag.setPropertyListForType(QVariant::fromValue(&o), QStringLiteral("x-own")));
    EXPECT_FALSE(drag.hasType(QStringLiteral("x-own")));
    // Garbage under an own type is no property list.
    drag.setDataForType("not a plist", QStringLiteral("x-own"));
    EXPECT_FALSE(drag.propertyListForType(QStringLiteral("x-own")).isValid());
}

TEST(Pasteboard, LinkWithTitleIsWrittenForBrowsersAndReadBack)
{
    Pasteboard drag;
    const QString url = QStringLiteral("https://example.com/a%20b?q=1");
    ASSERT_TRUE(
        drag.setPropertyListForType(QVariantList{url, QStringLiteral("Caf\u00e9")}, PasteboardType::URL));
    const QMimeData* data = drag.mimeData();
    EXPECT_EQ(data->data(QStringLiteral("text/uri-list")), url.toUtf8() + "\r\n");
    EXPECT_EQ(data->data(QStringLiteral("text/x-moz-url")), utf16le(url + QStringLiteral("\nCaf\u00e9")));
    EXPECT_EQ(data->data(QStringLiteral("_NETSCAPE_URL")),
              QString(url + QStringLiteral("\nCaf\u00e9")).toUtf8());
    EXPECT_EQ(drag.propertyListForType(PasteboardType::URL),
              QVariant(QVariantList{url, QStringLiteral("Caf\u00e9")}));
    EXPECT_EQ(drag.readUrls(), QList<QUrl>{QUrl(url)});
    EXPECT_FALSE(drag.hasType(PasteboardType::Filenames));

    // Replacing it by a bare URL leaves no stale title behind.
    drag.setStringForType(QStringLiteral("https://other.example/"), PasteboardType::URL);
    EXPECT_EQ(drag.propertyListForType(PasteboardType::URL),
              QVariant(QVariantList{QStringLiteral("https://other.example/")}));
}

TEST(Pasteboard, ForeignDropsAreReadThroughTheirMimeFormats)
{
    struct Case
    {
        const char* what;
        QList<QPair<QString, QByteArray>> formats;
        QStringList types;
        QVariant url;
        QVariant files;
    };
    const QByteArray web = "https://example.com/";
    const QList<Case> cases{
        {"browser link, UTF-16 with byte-order mark",
         {{QStringLiteral("text/x-moz-url"),
           QByteArray("\xff\xfe") + utf16le(QStringLiteral("https://example.com/\nEx"))},
          {QStringLiteral("text/uri-list"), web + "\r\n"}},
         {PasteboardType::URL},
         QVariantList{QString::fromUtf8(web), QStringLiteral("Ex")},
         QVariant()},
        {"file manager drag",
         {{QStringLiteral("text/uri-list"), "# comment\r\nfile:///tmp/a%20b\r\nfile:///etc/hosts\r\n"}},
         {PasteboardType::Filenames, PasteboardType::URL},
         QVariantList{QStringLiteral("file:///tmp/a%20b")},
         QVariantList{QStringLiteral("/tmp/a b"), QStringLiteral("/etc/hosts")}},
        {"a web link among files is no file list",
         {{QStringLiteral("text/uri-list"), "file:///tmp/a\r\n" + web + "\r\n"}},
         {PasteboardType::URL},
         QVariantList{QStringLiteral("file:///tmp/a")},
         QVariant()},
        {"plain text without charset",
         {{QStringLiteral("text/plain"), "/tmp/x\n"}, {QStringLiteral("image/x-other"), "?"}},
         {PasteboardType::String, QStringLiteral("image/x-other")},
         QVariant(),
         QVariant()},
    };
    for (const Case& c : cases) {
        QMimeData data;
        for (const auto& [format, bytes] : c.formats)
            data.setData(format, bytes);
        const Pasteboard drop(&data);
        EXPECT_EQ(drop.types(), c.types) << c.what;
        EXPECT_EQ(drop.propertyListForType(PasteboardType::URL), c.url) << c.what;
        EXPECT_EQ(drop.propertyListForType(PasteboardType::Filenames), c.files) << c.what;
        EXPECT_FALSE(drop.isLocal()) << c.what;
    }
}

TEST(Pasteboard, FileNamesAreFileUrlsAndCopiedFiles)
{
    Pasteboard drag;
    ASSERT_TRUE(drag.setPropertyListForType(
        QVariantList{QStringLiteral("/tmp/a b"), QStringLiteral("/etc/hosts")}, PasteboardType::Filenames));
    EXPECT_EQ(drag.mimeData()->data(QStringLiteral("text/uri-list")),
              "file:///tmp/a%20b\r\nfile:///etc/hosts\r\n");
    EXPECT_EQ(drag.mimeData()->data(QStringLiteral("x-special/gnome-copied-files")),
              "copy\nfile:///tmp/a%20b\nfile:///etc/hosts");
    EXPECT_EQ(drag.types(), (QStringList{PasteboardType::Filenames, PasteboardType::URL}));
    EXPECT_FALSE(drag.setPropertyListForType(QVariantList{1, 2}, PasteboardType::Filenames));

    // Web URLs are no copied files.
    drag.writeUrls({QUrl(QStringLiteral("https://example.com/"))});
    EXPECT_FALSE(drag.mimeData()->hasFormat(QStringLiteral("x-special/gnome-copied-files")));
    EXPECT_FALSE(drag.hasType(PasteboardType::Filenames));
}

TEST(Pasteboard, DropsAreReadOnlyAndOnlyThisProcessesDataIsLocal)
{
    Pasteboard drag;
    drag.setStringForType(QStringLiteral("x"), PasteboardType::String);
    EXPECT_TRUE(drag.isLocal());

    // What QDrag hands to a drop target in this process is the drag's own data.
    std::unique_ptr<QMimeData> handed(drag.releaseMimeData());
    Pasteboard drop(handed.get());
    EXPECT_EQ(drop.localSerial(), drag.localSerial());
    drop.setStringForType(QStringLiteral("y"), PasteboardType::String);
    EXPECT_EQ(drop.stringForType(PasteboardType::String), QStringLiteral("x"));

    // A copy made elsewhere has every format but is not ours.
    QMimeData foreign;
    foreign.setData(QStringLiteral("text/plain;charset=utf-8"), "x");
    EXPECT_FALSE(Pasteboard(&foreign).isLocal());
    EXPECT_NE(Pasteboard().localSerial(), drag.localSerial()) << "each drag is told apart";

    handed.reset();
    EXPECT_EQ(drop.mimeData(), nullptr);
    EXPECT_TRUE(drop.types().isEmpty());
}

TEST(Pasteboard, GeneralPasteboardAddsToWhatIsThereUntilCleared)
{
    auto* engine = new FakeClipboardEngine;
    Pasteboard general{std::unique_ptr<ClipboardEngine>(engine)};
    EXPECT_TRUE(general.types().isEmpty());
    general.clearContents();
    const quint64 serial = general.localSerial();
    general.setStringForType(QStringLiteral("one"), PasteboardType::String);
    general.setDataForType("two", QStringLiteral("com.pelvaro.quatrel.transferable"));
    EXPECT_EQ(general.types(),
              (QStringList{PasteboardType::String, QStringLiteral("com.pelvaro.quatrel.transferable")}));
    EXPECT_EQ(engine->mimeData()->data(QStringLiteral("text/plain;charset=utf-8")), "one");
    EXPECT_EQ(general.localSerial(), serial);
    general.clearContents();
    EXPECT_TRUE(general.types().isEmpty());
    EXPECT_NE(general.localSerial(), serial);
}

TEST(Pasteboard, DesktopClipboardRoundTrip)
{
    Pasteboard& general = Pasteboard::general();
    general.clearContents();
    general.setStringForType(QStringLiteral("copied"), PasteboardType::String);
    ASSERT_TRUE(general.writeImage(QImage(3, 2, QImage::Format_ARGB32)));
    EXPECT_EQ(general.stringForType(PasteboardType::String), QStringLiteral("copied"));
    EXPECT_EQ(general.readImage().size(), QSize(3, 2));
    EXPECT_EQ(
        general.availableTypeFromArray({PasteboardType::PDF, PasteboardType::PNG, PasteboardType::String}),
        PasteboardType::PNG);
    EXPECT_TRUE(general.availableTypeFromArray({PasteboardType::PDF}).isNull());
}
