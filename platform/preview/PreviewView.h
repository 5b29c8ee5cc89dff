#pragma once
// A view that shows one preview item: any object whose "previewItemURL" (and, when it has one,
// "previewItemTitle") can be read by key. The renderer is chosen by the item's MIME type: images,
// text, HTML (scripts, plug-ins and remote loads off), PDF, and for anything else (folders, missing
// files, URLs that are not files) a large icon with the display name and kind. A preview never
// fetches from the network.

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace platform::preview {

enum class RendererKind { None, Image, Text, Html, Pdf, Icon };

// What a generator made of an item: HTML is shown by the HTML renderer, nothing else is shown from it.
struct GeneratedPreview
{
    QByteArray data;
    bool isHtml = false;
};

class PreviewView : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewView(QWidget* parent = nullptr);
    ~PreviewView() override;

    void setPreviewItem(const QVariant& item);
    QVariant previewItem() const { return m_item; }
    // The item's URL and title as read by key (an invalid URL and an empty title when missing).
    static QUrl urlOfItem(const QVariant& item);
    static QString titleOfItem(const QVariant& item);

    // Kept for the window that embeds the view: whether it goes when that window closes.
    void setShouldCloseWithWindow(bool on) { m_closeWithWindow = on; }
    bool shouldCloseWithWindow() const { return m_closeWithWindow; }

    RendererKind rendererKind() const { return m_kind; }
    // The widget that shows the item now; null without an item.
    QWidget* rendererWidget() const { return m_renderer; }

    // How generated previews are asked for: false when no generator serves the item; otherwise the
    // generator runs off the main thread and `done` is called on the main thread with its result
    // (empty data when there is none), unless `context` went first. Without data the built-in
    // renderers show the item. The default provider asks the program's own generators; an empty
    // provider asks none.
    using GeneratorProvider =
        std::function<bool(const QUrl& url, QObject* context, std::function<void(GeneratedPreview)> done)>;
    static void setGeneratorProvider(GeneratorProvider provider);
    static GeneratorProvider programGenerators();

    // Image renderer cap in pixels on either side; larger images are read scaled down.
    static constexpr int kMaxImageSide = 4096;
    // The text renderer reads this much of a file at most.
    static constexpr qint64 kMaxTextBytes = 1024 * 1024;

signals:
    // The renderer for the current item is in place (for generated previews, after the generator ran).
    void previewShown();

private:
    void showBuiltIn(const QUrl& url, const QString& title);
    void showGenerated(const GeneratedPreview& preview, const QUrl& url, const QString& title);
    void install(QWidget* renderer, RendererKind kind);

    QVariant m_item;
    QPointer<QWidget> m_renderer;
    RendererKind m_kind = RendererKind::None;
    bool m_closeWithWindow = true;
    quint64 m_request = 0;
};

} // namespace platform::preview
