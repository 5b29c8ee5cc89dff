#include "platform/preview/PreviewView.h"

#include "platform/preview/PreviewGenerators.h"
#include "platform/preview/PreviewLog_p.h"
#include "platform/preview/PreviewRenderers_p.h"
#include "platform/values/Values.h"
#include "platform/workspace/TypeIdentifiers.h"

#include <QFile>
#include <QFutureWatcher>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcPreview, "platform.preview", QtInfoMsg)

namespace platform::preview {

using platform::workspace::TypeIdentifiers;

namespace {

PreviewView::GeneratorProvider& provider()
{
    static PreviewView::GeneratorProvider p = PreviewView::programGenerators();
    return p;
}

} // namespace

PreviewView::PreviewView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

PreviewView::~PreviewView() = default;

void PreviewView::setGeneratorProvider(GeneratorProvider p)
{
    provider() = std::move(p);
}

PreviewView::GeneratorProvider PreviewView::programGenerators()
{
    return [](const QUrl& url, QObject* context, std::function<void(GeneratedPreview)> done) {
        const QString path = url.toLocalFile();
        PreviewGenerators& host = PreviewGenerators::shared();
        if (path.isEmpty() || !host.generatorFor(TypeIdentifiers::forFile(path)))
            return false;
        auto* watcher = new QFutureWatcher<PreviewData>(context);
        QObject::connect(watcher, &QFutureWatcher<PreviewData>::finished, context, [watcher, done] {
            const PreviewData result = watcher->result();
            watcher->deleteLater();
            done(GeneratedPreview{result.data, result.isHtml()});
        });
        watcher->setFuture(host.previewLater(path));
        return true;
    };
}

QUrl PreviewView::urlOfItem(const QVariant& item)
{
    const QVariant v = valueForKey(item, QStringLiteral("previewItemURL"));
    if (isUrl(v))
        return v.toUrl();
    if (isNilOrNull(v))
        return QUrl();
    const QString text = description(v);
    return text.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(text) : QUrl(text);
}

QString PreviewView::titleOfItem(const QVariant& item)
{
    const QVariant v = valueForKey(item, QStringLiteral("previewItemTitle"));
    return isNilOrNull(v) ? QString() : description(v);
}

void PreviewView::setPreviewItem(const QVariant& item)
{
    m_item = item;
    const quint64 request = ++m_request;
    if (isNilOrNull(item)) {
        install(nullptr, RendererKind::None);
        emit previewShown();
        return;
    }
    const QUrl url = urlOfItem(item);
    const QString title = titleOfItem(item);
    if (url.isLocalFile() && provider()) {
        QPointer<PreviewView> self(this);
        const bool asked = provider()(url, this, [self, request, url, title](GeneratedPreview preview) {
            if (!self || self->m_request != request)
                return;
            if (preview.data.isEmpty() || !preview.isHtml)
                self->showBuiltIn(url, title);
            else
                self->showGenerated(preview, url, title);
        });
        if (asked)
            return;
    }
    showBuiltIn(url, title);
}

void PreviewView::showGenerated(const GeneratedPreview& preview, const QUrl& url, const QString& title)
{
    Q_UNUSED(title);
    install(detail::makeHtmlRenderer(url, preview.data), RendererKind::Html);
    emit previewShown();
}

void PreviewView::showBuiltIn(const QUrl& url, const QString& title)
{
    RendererKind kind = detail::kindForUrl(url);
    QWidget* renderer = nullptr;
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    switch (kind) {
    case RendererKind::Image: {
        const QImage image = detail::readImage(path, kMaxImageSide);
        if (!image.isNull())
            renderer = detail::makeImageRenderer(image);
        break;
    }
    case RendererKind::Text: {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.read(kMaxTextBytes);
            renderer = detail::makeTextRenderer(detail::decodeText(bytes, file.size() > bytes.size()));
        }
        break;
    }
    case RendererKind::Html:
        renderer = detail::makeHtmlRenderer(url, QByteArray());
        break;
    case RendererKind::Pdf:
        renderer = detail::makePdfRenderer(path);
        break;
    case RendererKind::Icon:
    case RendererKind::None:
        break;
    }
    if (!renderer) {
        kind = RendererKind::Icon;
        renderer = detail::makeIconRenderer(url, title);
    }
    install(renderer, kind);
    emit previewShown();
}

void PreviewView::install(QWidget* renderer, RendererKind kind)
{
    delete m_renderer.data();
    m_renderer = renderer;
    m_kind = kind;
    if (renderer) {
        renderer->setParent(this);
        layout()->addWidget(renderer);
        renderer->show();
    }
}

} // namespace platform::preview
