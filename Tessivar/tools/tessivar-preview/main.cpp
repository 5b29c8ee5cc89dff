// tessivar-preview: the preview of a journal file from the command line, and the thumbnailer file
// managers call.
//   tessivar-preview FILE                      the preview's HTML
//   tessivar-preview --text FILE               the same as plain text, one line per table row
//   tessivar-preview --thumbnail -s SIZE IN OUT a PNG of at most SIZE x SIZE
// Exit 0 only with output; otherwise non-zero, no output file, and the reason on stderr.
#include "platform/files/AtomicWrite.h"
#include "platform/preview/PreviewGenerators.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using platform::preview::PreviewData;
using platform::preview::PreviewGenerators;
using platform::preview::PreviewOptions;

constexpr int kMaxThumbnailSize = 4096;
constexpr quint32 kThumbnailRows = 64;

// A preview never reaches out: no images, style sheets or anything else by URL.
class SealedDocument : public QTextDocument
{
protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

int usage()
{
    std::fputs("usage: tessivar-preview FILE\n"
               "       tessivar-preview --text FILE\n"
               "       tessivar-preview --thumbnail -s SIZE IN OUT\n",
               stderr);
    return 2;
}

int fail(const QString& reason)
{
    std::fprintf(stderr, "tessivar-preview: %s\n", qPrintable(reason));
    return 1;
}

// The folder the drawing modes run in: runtime folder, caches and the font configuration, so
// nothing is written under HOME and nothing is left beside the output. Removed on exit.
class PrivateRun
{
public:
    bool make()
    {
        QByteArray base = qgetenv("TMPDIR");
        if (base.isEmpty() || !QDir(QString::fromLocal8Bit(base)).exists())
            base = "/tmp";
        QByteArray pattern = base + "/tessivar-preview-XXXXXX";
        if (!mkdtemp(pattern.data()))
            return false;
        m_path = QString::fromLocal8Bit(pattern);
        const QString fonts = m_path + QStringLiteral("/fonts.conf");
        // The system's fonts under /usr, whatever the caller's font configuration says (a sandbox
        // may bind no /etc/fonts); the system cache is used when it is there.
        QFile conf(fonts);
        if (!conf.open(QIODevice::WriteOnly))
            return false;
        conf.write("<?xml version=\"1.0\"?>\n<fontconfig>\n"
                   "<dir>/usr/share/fonts</dir>\n<dir>/usr/local/share/fonts</dir>\n"
                   "<cachedir>/var/cache/fontconfig</cachedir>\n<cachedir>" +
                   QFile::encodeName(m_path) + "/fontconfig</cachedir>\n</fontconfig>\n");
        conf.close();
        qputenv("FONTCONFIG_FILE", QFile::encodeName(fonts));
        qunsetenv("FONTCONFIG_PATH");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_path));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_path + QStringLiteral("/cache")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_path + QStringLiteral("/config")));
        qputenv("HOME", QFile::encodeName(m_path));
        return true;
    }
    ~PrivateRun()
    {
        if (!m_path.isEmpty())
            QDir(m_path).removeRecursively();
    }

private:
    QString m_path;
};

// No display, no session bus: the offscreen platform draws into memory.
void sealEnvironment()
{
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    qputenv("QT_NO_XDG_DESKTOP_PORTAL", "1");
}

PreviewData htmlPreview(const QString& path, quint32 rows, QString* reason)
{
    PreviewOptions options;
    options.rowsAtMost = rows;
    PreviewData data = PreviewGenerators::shared().preview(path, options);
    if (data.isNull() || !data.isHtml()) {
        *reason =
            data.messages.isEmpty()
                ? QStringLiteral("no preview of %1").arg(path)
                : QStringLiteral("no preview of %1: %2").arg(path, data.messages.join(QStringLiteral("; ")));
        return {};
    }
    return data;
}

QString plainText(const QByteArray& html)
{
    SealedDocument doc;
    doc.setHtml(QString::fromUtf8(html));
    QStringList lines;
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
            for (int r = 0; r < table->rows(); ++r) {
                QStringList cells;
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    QTextCursor cursor = cell.firstCursorPosition();
                    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                    cells.append(cursor.selectedText());
                }
                lines.append(cells.join(u'\t'));
            }
        } else if (it.currentBlock().isValid() && !it.currentBlock().text().isEmpty()) {
            lines.append(it.currentBlock().text());
        }
    }
    return lines.join(u'\n') + (lines.isEmpty() ? QString() : QStringLiteral("\n"));
}

QImage render(const PreviewData& data, int size)
{
    const QSize page = data.size.isValid() && !data.size.isEmpty() ? data.size : QSize(1024, 768);
    QImage image(page, QImage::Format_RGB32);
    image.fill(Qt::white);
    SealedDocument doc;
    doc.setHtml(QString::fromUtf8(data.data));
    doc.setTextWidth(page.width());
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        doc.drawContents(&painter, QRectF(QPointF(0, 0), page));
    }
    if (page.width() <= size && page.height() <= size)
        return image;
    return image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

int thumbnail(int argc, char** argv)
{
    // --thumbnail -s SIZE IN OUT
    if (argc != 6 || qstrcmp(argv[2], "-s") != 0)
        return usage();
    bool ok = false;
    const int size = QByteArray(argv[3]).toInt(&ok);
    if (!ok || size < 1 || size > kMaxThumbnailSize)
        return fail(QStringLiteral("the size must be a number from 1 to %1").arg(kMaxThumbnailSize));
    PrivateRun run;
    if (!run.make())
        return fail(QStringLiteral("cannot make a private folder for the run"));
    sealEnvironment();
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    const QString in = QFile::decodeName(argv[4]);
    const QString out = QFile::decodeName(argv[5]);
    QString reason;
    const PreviewData data = htmlPreview(in, kThumbnailRows, &reason);
    if (data.isNull())
        return fail(reason);
    const QImage picture = render(data, size);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (picture.isNull() || !picture.save(&buffer, "PNG"))
        return fail(QStringLiteral("cannot make the picture of %1").arg(in));
    QString error;
    if (!platform::writeFileAtomically(out, png, &error))
        return fail(QStringLiteral("cannot write %1: %2").arg(out, error));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The generator's reasons are printed once, by us.
    QLoggingCategory::setFilterRules(QStringLiteral("platform.preview.info=false"));
    if (argc >= 2 && qstrcmp(argv[1], "--thumbnail") == 0)
        return thumbnail(argc, argv);

    const bool text = argc == 3 && qstrcmp(argv[1], "--text") == 0;
    if (!text && (argc != 2 || argv[1][0] == '-'))
        return usage();
    const QString path = QFile::decodeName(argv[argc - 1]);
    std::unique_ptr<QCoreApplication> app;
    int qtArgc = 1;
    PrivateRun run;
    if (text) {
        if (!run.make())
            return fail(QStringLiteral("cannot make a private folder for the run"));
        sealEnvironment();
        app = std::make_unique<QGuiApplication>(qtArgc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(qtArgc, argv);
    }
    QString reason;
    const PreviewData data = htmlPreview(path, 0, &reason);
    if (data.isNull())
        return fail(reason);
    const QByteArray output = text ? plainText(data.data).toUtf8() : data.data;
    if (output.isEmpty())
        return fail(QStringLiteral("the preview of %1 is empty").arg(path));
    if (std::fwrite(output.constData(), 1, size_t(output.size()), stdout) != size_t(output.size()) ||
        std::fflush(stdout) != 0)
        return fail(QStringLiteral("cannot write the preview"));
    return 0;
}
