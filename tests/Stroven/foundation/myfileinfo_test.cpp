#include "Stroven/foundation/myfileinfo.h"

#include "platform/values/Values.h"
#include "platform/workspace/ExtendedAttributes.h"
#include "platform/workspace/FakeWorkspace.h"
#include "platform/workspace/IconTheme.h"

#include "platform/workspace/WorkspaceTestFiles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

#include <thread>

using namespace stroven;
namespace ws = platform::workspace;

using namespace tessivar::test;

namespace {

QString home()
{
    return QDir::homePath();
}

QColor centre(const QImage& img)
{
    return QColor(img.pixel(img.width() / 2, img.height() / 2));
}

} // namespace

TEST(myfileinfo, FileKind)
{
    writeFile(home() + t("/pdf-without-extension"), "%PDF-1.4\n");
    QDir().mkpath(home() + t("/Plain"));
    struct Case
    {
        QVariant input;
        const char* kind; // nullptr: nil
    } cases[] = {
        {QVariant(), nullptr},
        {platform::nullObject(), nullptr},
        {t("/tmp/Report.pdf"), "PDF document"},
        // Linux file names may hold ":": a text beginning with "/" or "~" is a path all the same
        {t("/tmp/10:30 meeting.pdf"), "PDF document"},
        {t("~/notes:draft.txt"), "plain text document"},
        {t("relative/notes.txt"), "plain text document"},
        {t("file:///tmp/x.png"), "PNG image"},
        {t("file://localhost/tmp/My%20Journal.tessivar"), "Tessivar journal"},
        {QUrl::fromLocalFile(t("/tmp/y.pdf")), "PDF document"},
        {t("/tmp/Idea.tessinoted"), "Tessivar note"},
        {t("/tmp/unknown.zzqqx"), nullptr},
        // without an extension the content decides
        {QString(home() + t("/pdf-without-extension")), "PDF document"},
        {QString(home() + t("/Plain")), "folder"},
        {QString(home() + t("/missing-without-extension")), nullptr},
        {t("https://example.org/a.pdf"), "Web Site"},
        {t("http://example.org"), "Web Site"},
        {t("message:%3Cid@example.org%3E"), "eMail Message"},
        {t("x-custom:thing"), "x-custom"},
        {t("vovuzorad://add-journal?url_path=/x"), "vovuzorad"},
    };
    for (const Case& c : cases) {
        const QString kind = file_kind(c.input);
        if (c.kind)
            EXPECT_EQ(kind, t(c.kind)) << platform::description(c.input).toStdString();
        else
            EXPECT_TRUE(kind.isNull())
                << platform::description(c.input).toStdString() << " gave " << kind.toStdString();
    }
}

TEST(myfileinfo, FileFacts)
{
    const QString path = writeFile(home() + t("/abc.txt"), "abc");
    const QString missing = home() + t("/missing.txt");
    EXPECT_EQ(file_size(path), 3);
    EXPECT_EQ(file_size(missing), 0);
    EXPECT_EQ(file_mdate(path), QFileInfo(path).lastModified().toUTC());
    EXPECT_FALSE(file_mdate(missing).isValid());
    EXPECT_TRUE(has_changed(missing, QDateTime::currentDateTimeUtc()));
    EXPECT_TRUE(has_changed(path, file_mdate(path).addSecs(-1)));
    EXPECT_FALSE(has_changed(path, file_mdate(path))) << "strictly later only";
    EXPECT_EQ(file_md5(path), t("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_TRUE(file_md5(missing).isNull());
    EXPECT_TRUE(file_md5(home()).isNull());

    EXPECT_EQ(file_mime(path), t("text/plain"));
    EXPECT_EQ(file_mime(home() + t("/not-there.pdf")), t("application/pdf"));
    EXPECT_TRUE(file_mime(home()).isNull());
    EXPECT_TRUE(file_mime(QString()).isNull());
}

TEST(myfileinfo, DisplayNamesAndMetadata)
{
    const QString path = writeFile(home() + t("/Trip.txt"), "x");
    EXPECT_EQ(displayname(path), t("Trip.txt")) << "the file name, as the metadata has it";
    EXPECT_EQ(displayname(home() + t("/gone/Old Notes.txt")), t("Old Notes")) << "nothing there";
    if (!ws::ExtendedAttributes::setValue(path, t("kMDItemDisplayName"), "Summer trip"))
        GTEST_SKIP() << "this file system keeps no user extended attributes";
    EXPECT_EQ(displayname(path), t("Summer trip"));
    EXPECT_EQ(file_mdata(t("~/Trip.txt"), t("kMDItemDisplayName")), t("Summer trip")) << "~ expanded";
    EXPECT_EQ(file_mdata(path, t("kMDItemContentType")), t("public.plain-text"));
    EXPECT_TRUE(file_mdata(path, t("kMDItemMissing")).isNull());
    EXPECT_TRUE(file_mdata(QString(), t("kMDItemDisplayName")).isNull());
    EXPECT_TRUE(file_mdata(path, QString()).isNull());

    const QVariantList all = file_all_mdata(path);
    EXPECT_TRUE(all.contains(QVariantMap{{t("kMDItemDisplayName"), t("Summer trip")}}));
    // A list value gives one entry per element.
    EXPECT_TRUE(all.contains(QVariantMap{{t("kMDItemContentTypeTree"), t("public.plain-text")}}));
    EXPECT_TRUE(all.contains(QVariantMap{{t("kMDItemContentTypeTree"), t("public.item")}}));
    for (const QVariant& entry : all)
        EXPECT_EQ(entry.toMap().size(), 1);
    EXPECT_TRUE(file_all_mdata(home() + t("/missing")).isEmpty());
    EXPECT_TRUE(file_all_mdata(QString()).isEmpty());
}

class IconsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString icons =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + t("/icons");
        writeFile(icons + t("/Colours/index.theme"),
                  "[Icon Theme]\nName=Colours\nDirectories=48x48/mimetypes,48x48/places,48x48/apps\n"
                  "[48x48/mimetypes]\nSize=48\n[48x48/places]\nSize=48\n[48x48/apps]\nSize=48\n");
        writeImage(icons + t("/Colours/48x48/mimetypes/application-pdf.png"), {48, 48}, Qt::red);
        writeImage(icons + t("/Colours/48x48/mimetypes/message-rfc822.png"), {48, 48}, Qt::green);
        writeImage(icons + t("/Colours/48x48/mimetypes/application-x-mswinurl.png"), {48, 48}, Qt::blue);
        writeImage(icons + t("/Colours/48x48/places/folder.png"), {48, 48}, Qt::yellow);
        writeImage(icons + t("/Colours/48x48/apps/viewer-icon.png"), {48, 48}, Qt::cyan);
        ws::IconTheme::setThemeName(t("Colours"));
    }
};

TEST_F(IconsTest, FileIconByTheTextsBeginning)
{
    QDir().mkpath(home() + t("/Folder"));
    struct Case
    {
        QString text;
        QColor colour;
    } cases[] = {
        {t("/nowhere/Report.pdf"), Qt::red},
        {t("/nowhere/10:30.pdf"), Qt::red},
        {t("~/Report.pdf"), Qt::red}, // a path, not an internet location
        {t("file:///nowhere/Report.pdf"), Qt::red},
        {home() + t("/Folder"), Qt::yellow},
        {t("message:%3Cid@x%3E"), Qt::green},
        {t("https://example.org/Report.pdf"), Qt::blue},
        {t("x-custom:thing"), Qt::blue},
    };
    for (const Case& c : cases) {
        const QImage img = file_icon(c.text, 48);
        EXPECT_EQ(img.size(), QSize(48, 48)) << c.text.toStdString();
        EXPECT_EQ(centre(img), c.colour) << c.text.toStdString();
    }
    EXPECT_EQ(file_icon(t("/x.pdf")).size(), QSize(kFileIconSize, kFileIconSize));
}

TEST_F(IconsTest, WithoutAThemeTheBuiltInImagesServe)
{
    ws::IconTheme::setThemeName(t("NoSuchTheme"));
    const QImage doc = file_icon(t("/nowhere/file.zzqqx"), 64);
    EXPECT_EQ(doc, ws::IconTheme::builtInImage(false, 64));
    QDir().mkpath(home() + t("/F"));
    EXPECT_EQ(file_icon(QString(home() + t("/F")), 64), ws::IconTheme::builtInImage(true, 64));
}

TEST_F(IconsTest, ThumbnailsAndTheirFallBack)
{
    const QString png = writeImage(home() + t("/shot.png"), {1024, 768}, Qt::magenta);
    const QImage thumb = file_thumbnail(png);
    EXPECT_EQ(thumb.size(), QSize(512, 384));
    EXPECT_EQ(centre(thumb), QColor(Qt::magenta));
    EXPECT_EQ(file_thumbnail(QUrl::fromLocalFile(png).toString()).size(), QSize(512, 384));
    EXPECT_EQ(file_thumbnail(t("~/shot.png")).size(), QSize(512, 384));

    // What cannot be pictured shows its icon.
    const QString pdfName = home() + t("/not really.pdf");
    writeFile(pdfName, "plain words");
    EXPECT_EQ(file_thumbnail(pdfName), file_icon(pdfName));
    EXPECT_EQ(centre(file_thumbnail(t("https://example.org/"))), QColor(Qt::blue));

    // Worker threads get the same answers.
    QSize fromWorker;
    QColor iconFromWorker;
    std::thread worker([&] {
        fromWorker = file_thumbnail(png).size();
        iconFromWorker = centre(file_thumbnail(t("message:x")));
    });
    worker.join();
    EXPECT_EQ(fromWorker, QSize(512, 384));
    EXPECT_EQ(iconFromWorker, QColor(Qt::green));
}

TEST_F(IconsTest, HandlersAndApplicationIcons)
{
    const QString apps =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + t("/applications");
    writeFile(apps + t("/viewer.desktop"),
              "[Desktop Entry]\nType=Application\nName=V\nExec=true %f\nIcon=viewer-icon\n"
              "MimeType=application/x-tessivar-link;\n");
    writeFile(apps + t("/other.desktop"), "[Desktop Entry]\nType=Application\nName=O\nExec=true %f\n"
                                          "MimeType=application/x-tessivar-link;\n");
    writeFile(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + t("/mimeapps.list"),
              "[Default Applications]\napplication/x-tessivar-link=viewer.desktop\n");
    const QStringList handlers = file_handlers(t("/links/abc.vovuzorad"));
    ASSERT_GE(handlers.size(), 2);
    EXPECT_EQ(handlers.mid(0, 2), QStringList({t("viewer.desktop"), t("other.desktop")}));
    EXPECT_EQ(handlers.count(t("viewer.desktop")), 1);
    EXPECT_TRUE(file_handlers(t("/x/no-extension")).isEmpty());

    EXPECT_EQ(centre(app_icon(t("viewer.desktop"), 48)), QColor(Qt::cyan));
    EXPECT_FALSE(app_icon(t("other"), 48).isNull()) << "an application without an icon gets a generic one";
    EXPECT_TRUE(app_icon(t("no-such-application.desktop")).isNull());
}

class OpeningTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto engine = std::make_unique<ws::FakeWorkspace>();
        fake = engine.get();
        ws::Workspace::setShared(std::move(engine));
    }
    void TearDown() override { ws::Workspace::setShared(nullptr); }

    ws::FakeWorkspace* fake = nullptr;
};

TEST_F(OpeningTest, OpenAndReveal)
{
    const QString doc = writeFile(home() + t("/Docs/a b.txt"), "x");
    open_url(QUrl(t("https://example.org/")));
    open_url(t("https://example.org/page"));
    open_url(QVariant());
    open_url(platform::nullObject());
    open_file(doc);
    open_file(QString());
    EXPECT_EQ(fake->opened, QList<QUrl>({QUrl(t("https://example.org/")), QUrl(t("https://example.org/page")),
                                         QUrl::fromLocalFile(doc)}));
    EXPECT_TRUE(fake->revealed.isEmpty());

    fake->opened.clear();
    reveal_url(t("~/Docs/a b.txt"));
    reveal_url(QUrl::fromLocalFile(doc));
    reveal_url(t("https://example.org/"));
    reveal_url(QVariant());
    EXPECT_EQ(fake->revealed, QList<QUrl>({QUrl::fromLocalFile(doc), QUrl::fromLocalFile(doc)}));
    EXPECT_EQ(fake->opened, QList<QUrl>({QUrl(t("https://example.org/"))}));
}

TEST_F(OpeningTest, ProgramsAreRevealedInsteadOfRun)
{
    const QString script = writeFile(home() + t("/tool.sh"), "#!/bin/sh\necho\n", true);
    const QString launcher =
        writeFile(home() + t("/app.desktop"), "[Desktop Entry]\nType=Application\nExec=x\n");
    open_file(script);
    open_url(QUrl::fromLocalFile(launcher));
    open_url(launcher);
    EXPECT_TRUE(fake->opened.isEmpty());
    EXPECT_EQ(fake->revealed, QList<QUrl>({QUrl::fromLocalFile(script), QUrl::fromLocalFile(launcher),
                                           QUrl::fromLocalFile(launcher)}));
}
