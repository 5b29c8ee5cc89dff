// The preview program as people and file managers call it: the HTML and text of a journal file, and
// the thumbnailer entry run end to end without a display or a session bus.
#include "platform/bundle/Bundle.h"
#include "platform/ipc/DesktopIntegration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kFixtures = QStringLiteral(TESSIVAR_FIXTURES "/preview");
const QString kRecord =
    kFixtures + QStringLiteral("/0B6E2A1C-3F7D-4C59-9E21-5A7C0D4B8E13/JournalEntry/_records/1.tessievent");

QString program()
{
    return platform::Bundle::main().bundlePath() + QStringLiteral("/bin/tessivar-preview");
}

struct Outcome
{
    int status = -1;
    QByteArray out, err;
};

// The program with a bare environment: no display, no session bus, nothing of the test's XDG folders
// unless given.
Outcome run(const QStringList& arguments, const QStringList& extraEnvironment = {})
{
    QProcess p;
    QStringList env{QStringLiteral("PATH=/usr/bin:/bin"), QStringLiteral("LANG=C.UTF-8")};
    for (const char* keep : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR",
                             "ASAN_OPTIONS", "UBSAN_OPTIONS"})
        if (qEnvironmentVariableIsSet(keep))
            env.append(QString::fromLatin1(keep) + u'=' + qEnvironmentVariable(keep));
    for (const QString& e : extraEnvironment) {
        env.erase(
            std::remove_if(env.begin(), env.end(),
                           [&](const QString& v) { return v.section(u'=', 0, 0) == e.section(u'=', 0, 0); }),
            env.end());
        env.append(e);
    }
    p.setEnvironment(env);
    p.start(arguments.first(), arguments.mid(1));
    Outcome r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

bool isBlank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

class ThumbnailerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFileInfo(program()).isExecutable()) << program().toStdString();
        ASSERT_TRUE(platform::ipc::installThumbnailerIfMissing(program()));
        entry = readAll(platform::ipc::userThumbnailerPath());
        ASSERT_FALSE(entry.isEmpty());
    }
    QString value(const QString& key) const
    {
        const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(key),
                                      QRegularExpression::MultilineOption);
        return line.match(entry).captured(1);
    }
    // The Exec line with the file manager's codes filled in, split as file managers split it.
    QStringList command(int size, const QString& in, const QString& out) const
    {
        QStringList args = QProcess::splitCommand(value(QStringLiteral("Exec")));
        for (QString& a : args) {
            if (a == QLatin1String("%s"))
                a = QString::number(size);
            else if (a == QLatin1String("%i"))
                a = in;
            else if (a == QLatin1String("%o"))
                a = out;
        }
        return args;
    }

    QTemporaryDir dir;
    QString entry;
};

TEST_F(ThumbnailerTest, EntryNamesThisProgramAndOurTypes)
{
    EXPECT_TRUE(entry.startsWith(QLatin1String("[Thumbnailer Entry]\n")));
    EXPECT_EQ(value(QStringLiteral("TryExec")), program());
    EXPECT_EQ(command(128, QStringLiteral("IN"), QStringLiteral("OUT")),
              (QStringList{program(), QStringLiteral("--thumbnail"), QStringLiteral("-s"),
                           QStringLiteral("128"), QStringLiteral("IN"), QStringLiteral("OUT")}));
    const QString types =
        readAll(platform::Bundle::main().resourcePath() + QStringLiteral("/mime/tessivar.xml"));
    const QStringList named = value(QStringLiteral("MimeType")).split(u';', Qt::SkipEmptyParts);
    EXPECT_EQ(named, (QStringList{QStringLiteral("application/x-tessivar-journal"),
                                  QStringLiteral("application/x-tessivar-event")}));
    for (const QString& type : named)
        EXPECT_TRUE(types.contains(QStringLiteral("<mime-type type=\"%1\">").arg(type)))
            << type.toStdString();

    // The MIME package goes beside it, and an installed entry of the user's own stays.
    ASSERT_TRUE(platform::ipc::installMimePackageIfMissing());
    EXPECT_EQ(readAll(platform::ipc::userMimePackagePath()), types);
    if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty())
        EXPECT_TRUE(QFileInfo::exists(QFileInfo(platform::ipc::userMimePackagePath()).absolutePath() +
                                      QStringLiteral("/../mime.cache")));
    QFile own(platform::ipc::userThumbnailerPath());
    ASSERT_TRUE(own.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                own.write("[Thumbnailer Entry]\n") > 0);
    own.close();
    ASSERT_TRUE(platform::ipc::installThumbnailerIfMissing(QStringLiteral("/elsewhere/tessivar-preview")));
    EXPECT_EQ(readAll(platform::ipc::userThumbnailerPath()), QStringLiteral("[Thumbnailer Entry]\n"));
    QFile::remove(platform::ipc::userThumbnailerPath());
}

TEST_F(ThumbnailerTest, FileManagerCallsGiveAFittingPictureOrNothing)
{
    struct Case
    {
        const char* name;
        QString in;
        int size;
        QSize expect; // an empty size: no picture
    } cases[] = {
        {"table scaled down", kFixtures + QStringLiteral("/Journal.tessivar"), 256, QSize(256, 192)},
        {"table at its own size", kFixtures + QStringLiteral("/Journal.tessivar"), 2048, QSize(1024, 768)},
        {"card never enlarged", kRecord, 512, QSize(200, 200)},
        {"card scaled down", kRecord, 100, QSize(100, 100)},
        {"damaged store", kFixtures + QStringLiteral("/Damaged.tessivar"), 256, QSize()},
        {"truncated store", kFixtures + QStringLiteral("/Truncated.tessivar"), 256, QSize()},
        {"missing file", dir.filePath(QStringLiteral("none.tessivar")), 256, QSize()},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = dir.filePath(QStringLiteral("out%1").arg(n++));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString out = folder + QStringLiteral("/thumb.png");
        // The output folder is the temporary folder too, as in the desktop's sandbox.
        const Outcome r = run(command(c.size, c.in, out), {QStringLiteral("TMPDIR=") + folder});
        if (c.expect.isEmpty()) {
            EXPECT_NE(r.status, 0);
            EXPECT_TRUE(entriesOf(folder).isEmpty()) << entriesOf(folder).join(u' ').toStdString();
            EXPECT_FALSE(r.err.isEmpty());
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.err.constData();
        EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("thumb.png")});
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray png = f.readAll();
        EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
        const QImage image = QImage::fromData(png, "PNG");
        EXPECT_EQ(image.size(), c.expect);
        EXPECT_FALSE(isBlank(image));
    }
}

TEST_F(ThumbnailerTest, SandboxedCallWithoutHomeOrFontConfiguration)
{
    const QString in = dir.filePath(QStringLiteral("in"));
    ASSERT_TRUE(QDir().mkpath(in));
    const QString store = in + QStringLiteral("/gnome-desktop-file-to-thumbnail.tessivar");
    const QString record = in + QStringLiteral("/gnome-desktop-file-to-thumbnail.tessievent");
    ASSERT_TRUE(QFile::copy(kFixtures + QStringLiteral("/Journal.tessivar"), store));
    ASSERT_TRUE(QFile::copy(kRecord, record));
    const QStringList sandbox{QStringLiteral("HOME=") + dir.filePath(QStringLiteral("no-home")),
                              QStringLiteral("XDG_RUNTIME_DIR=") + dir.filePath(QStringLiteral("no-run")),
                              QStringLiteral("FONTCONFIG_FILE=") +
                                  dir.filePath(QStringLiteral("no-fonts.conf")),
                              QStringLiteral("XDG_DATA_HOME="),
                              QStringLiteral("XDG_CACHE_HOME="),
                              QStringLiteral("XDG_CONFIG_HOME=")};
    const QString folder = dir.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString out = folder + QStringLiteral("/thumb.png");

    Outcome r = run(command(128, store, out), sandbox + QStringList{QStringLiteral("TMPDIR=") + folder});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("thumb.png")});
    EXPECT_FALSE(isBlank(QImage(out)));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("no-home"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("no-run"))));

    // The record lost its place under the store's records folder: no card.
    ASSERT_TRUE(QFile::remove(out));
    r = run(command(128, record, out), sandbox + QStringList{QStringLiteral("TMPDIR=") + folder});
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(entriesOf(folder).isEmpty());
}

TEST(PreviewProgram, PrintsHtmlOrTextAndFailsWithoutOutput)
{
    const QString store = kFixtures + QStringLiteral("/Journal.tessivar");
    Outcome r = run({program(), store});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    EXPECT_TRUE(r.out.startsWith("<html><head><style>"));
    EXPECT_EQ(r.out.count("<tr>"), 3);

    r = run({program(), kRecord});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    EXPECT_TRUE(r.out.contains("<h3>app name:</h3>Firefox"));

    r = run({program(), QStringLiteral("--text"), store});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    EXPECT_EQ(r.out, "Firefox\t<b>\"Release notes\"</b> & more\n\tuntitled.txt\nTerminal\tmake test\n");

    struct Case
    {
        QStringList arguments;
        int status;
    } failures[] = {
        {{kFixtures + QStringLiteral("/Damaged.tessivar")}, 1},
        {{QStringLiteral("--text"), kFixtures + QStringLiteral("/Truncated.tessivar")}, 1},
        {{kFixtures + QStringLiteral("/make-fixtures.py")}, 1},
        {{}, 2},
        {{QStringLiteral("--frobnicate"), store}, 2},
        {{QStringLiteral("--thumbnail"), QStringLiteral("-s"), QStringLiteral("0"), store,
          QStringLiteral("x.png")},
         1},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        r = run(QStringList{program()} + c.arguments);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_FALSE(r.err.isEmpty());
    }
}

} // namespace
