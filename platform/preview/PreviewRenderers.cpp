#include "platform/preview/PreviewRenderers_p.h"

#include "platform/bundle/Bundle.h"
#include "platform/preview/PreviewLog_p.h"
#include "platform/workspace/IconTheme.h"
#include "platform/workspace/MimeTypes.h"
#include "platform/workspace/TypeIdentifiers.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLibrary>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace platform::preview::detail {

namespace ws = platform::workspace;

namespace {

class ImageWidget : public QWidget
{
public:
    explicit ImageWidget(QImage image) : m_image(std::move(image)) { setMinimumSize(64, 64); }
    QSize sizeHint() const override { return m_image.size().boundedTo(QSize(1024, 768)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSize fitted = m_image.size().scaled(size().boundedTo(m_image.size()), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        p.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

// The document must go before the view that shows it: it reports its closing to the view.
class PdfRenderer : public QPdfView
{
public:
    PdfRenderer() : m_document(std::make_unique<QPdfDocument>()) {}
    ~PdfRenderer() override { setDocument(nullptr); }
    QPdfDocument* document() const { return m_document.get(); }

private:
    std::unique_ptr<QPdfDocument> m_document;
};

QString kindText(const QUrl& url, const QFileInfo& fi)
{
    if (!url.isLocalFile())
        return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")
                   ? QStringLiteral("Web Site")
                   : url.scheme();
    if (!fi.exists())
        return QStringLiteral("Missing file");
    const QString comment = ws::MimeTypes::comment(ws::MimeTypes::forFile(fi.filePath()));
    return comment.isEmpty() ? QStringLiteral("Document") : comment;
}

} // namespace

RendererKind kindForUrl(const QUrl& url)
{
    if (!url.isLocalFile())
        return RendererKind::Icon;
    const QFileInfo fi(url.toLocalFile());
    if (!fi.exists() || fi.isDir() || !fi.isReadable())
        return RendererKind::Icon;
    const QString mime = ws::MimeTypes::forFile(fi.filePath());
    if (ws::MimeTypes::inherits(mime, QStringLiteral("application/pdf")))
        return RendererKind::Pdf;
    if (ws::MimeTypes::inherits(mime, QStringLiteral("text/html")) ||
        ws::MimeTypes::inherits(mime, QStringLiteral("application/xhtml+xml")))
        return RendererKind::Html;
    if (mime.startsWith(QLatin1String("image/")) &&
        QImageReader::supportedMimeTypes().contains(mime.toLatin1()))
        return RendererKind::Image;
    if (ws::MimeTypes::inherits(mime, QStringLiteral("text/plain")))
        return RendererKind::Text;
    return RendererKind::Icon;
}

QImage readImage(const QString& path, int maxSide)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > maxSide || size.height() > maxSide))
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        qCDebug(lcPreview) << "image does not decode:" << reader.errorString();
    return image;
}

QString decodeText(const QByteArray& bytes, bool truncated)
{
    // A read cut short may end inside a sequence; only an invalid sequence before it means Latin-1.
    QByteArray data = bytes;
    if (truncated) {
        qsizetype lead = data.size() - 1;
        while (lead >= 0 && data.size() - lead <= 4 && (uchar(data.at(lead)) & 0xC0) == 0x80)
            --lead;
        if (lead >= 0) {
            const uchar b = uchar(data.at(lead));
            const qsizetype need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            if (data.size() - lead < need)
                data.truncate(lead);
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

QWidget* makeImageRenderer(const QImage& image)
{
    return new ImageWidget(image);
}

QWidget* makeTextRenderer(const QString& text)
{
    auto* edit = new QPlainTextEdit;
    edit->setReadOnly(true);
    edit->setPlainText(text);
    return edit;
}

QWidget* makeHtmlRenderer(const QUrl& url, const QByteArray& html)
{
    // The web engine sets itself up as soon as it is loaded, so only a process that shows a page pays.
    using Make = QWidget* (*)(const QUrl*, const QByteArray*);
    static Make make = [] {
        QLibrary module(Bundle::main().bundlePath() + QStringLiteral("/lib/tessivar/tessivar-html-preview"));
        if (!module.load()) {
            qCWarning(lcPreview) << "no HTML previews:" << module.errorString();
            return Make(nullptr);
        }
        return reinterpret_cast<Make>(module.resolve("tessivar_make_html_preview"));
    }();
    return make ? make(&url, &html) : nullptr;
}

QWidget* makePdfRenderer(const QString& path)
{
    auto* view = new PdfRenderer;
    QPdfDocument* doc = view->document();
    if (doc->load(path) != QPdfDocument::Error::None) {
        delete view;
        return nullptr;
    }
    view->setDocument(doc);
    view->setPageMode(QPdfView::PageMode::SinglePage);
    view->setZoomMode(QPdfView::ZoomMode::FitInView);
    view->pageNavigator()->jump(0, {});
    return view;
}

QWidget* makeIconRenderer(const QUrl& url, const QString& title)
{
    const QFileInfo fi(url.isLocalFile() ? url.toLocalFile() : QString());
    QImage icon;
    if (url.isLocalFile()) {
        const QString mime =
            fi.exists() ? ws::MimeTypes::forFile(fi.filePath()) : ws::MimeTypes::forFileName(fi.fileName());
        icon = ws::IconTheme::image(ws::MimeTypes::iconNames(mime), 128);
        if (icon.isNull())
            icon = ws::IconTheme::builtInImage(fi.isDir(), 128);
    } else {
        const QString mime =
            ws::TypeIdentifiers::mimeTypeFor(QStringLiteral("com.apple.web-internet-location"));
        icon = ws::IconTheme::image(ws::MimeTypes::iconNames(mime), 128);
        if (icon.isNull())
            icon = ws::IconTheme::builtInImage(false, 128);
    }
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    auto* image = new QLabel;
    image->setObjectName(QStringLiteral("icon"));
    image->setPixmap(QPixmap::fromImage(icon));
    image->setAlignment(Qt::AlignCenter);
    QString name = title;
    if (name.isEmpty())
        name = url.isLocalFile() ? fi.fileName() : url.toDisplayString();
    auto* nameLabel = new QLabel(name);
    nameLabel->setObjectName(QStringLiteral("name"));
    nameLabel->setTextFormat(Qt::PlainText);
    nameLabel->setAlignment(Qt::AlignCenter);
    QFont big = nameLabel->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    nameLabel->setFont(big);
    auto* kindLabel = new QLabel(kindText(url, fi));
    kindLabel->setObjectName(QStringLiteral("kind"));
    kindLabel->setTextFormat(Qt::PlainText);
    kindLabel->setAlignment(Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(image);
    layout->addWidget(nameLabel);
    layout->addWidget(kindLabel);
    layout->addStretch();
    return box;
}

} // namespace platform::preview::detail
