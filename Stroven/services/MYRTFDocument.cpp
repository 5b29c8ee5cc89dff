#include "Stroven/services/MYRTFDocument.h"

#include "Stroven/foundation/NSString_ext.h"
#include "Stroven/interface/MYWindow.h"
#include "Stroven/services/MYXAttr.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/documents/WindowController.h"
#include "platform/richtext/RichText.h"
#include "platform/richtext/RtfdPackage.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTextDocument>
#include <QWidget>

namespace stroven {

namespace {

// Keeps the window's frame under its document's frame name as the window moves and resizes.
class FrameKeeper : public QObject
{
public:
    FrameKeeper(QWidget* window, const QString& name) : QObject(window), m_name(name) {}
    void setName(const QString& name) { m_name = name; }
    void save(const QWidget* w) const
    {
        if (m_name.isEmpty() || !w->isVisible() || w->isMinimized())
            return;
        const QRect r = w->isMaximized() || w->isFullScreen() ? w->normalGeometry() : w->geometry();
        platform::UserDefaults::standard().setObjectForKey(
            QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()),
            MYWindow::frameKey(m_name));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            save(static_cast<QWidget*>(watched));
        return false;
    }

private:
    QString m_name;
};

std::optional<QRect> savedFrame(const QString& name)
{
    const QStringList parts =
        platform::UserDefaults::standard().stringForKey(MYWindow::frameKey(name)).split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts.at(i).toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (v[2] <= 0 || v[3] <= 0)
        return std::nullopt;
    QRect frame(v[0], v[1], v[2], v[3]);
    // A frame off every screen (a screen gone since) comes onto the primary one.
    bool visible = false;
    for (const QScreen* s : QGuiApplication::screens())
        visible = visible || s->availableGeometry().intersects(frame);
    if (!visible && QGuiApplication::primaryScreen())
        frame.moveTopLeft(QGuiApplication::primaryScreen()->availableGeometry().topLeft());
    return frame;
}

} // namespace

MYRTFDocument::MYRTFDocument(QObject* parent) : platform::Document(parent)
{
    connect(this, &Document::didSave, this, [this] {
        if (m_text)
            m_text->setModified(false);
    });
}

MYRTFDocument::~MYRTFDocument() = default;

void MYRTFDocument::setAttributedString(QTextDocument* text)
{
    if (text == m_text)
        return;
    QTextDocument* old = m_text;
    m_text = text;
    if (m_text) {
        if (!m_text->parent())
            m_text->setParent(this);
        // Typing marks the document edited, so closing or quitting asks before anything is dropped.
        connect(m_text, &QTextDocument::modificationChanged, this, [this](bool changed) {
            updateChangeCount(changed ? ChangeType::Done : ChangeType::Cleared);
        });
    }
    emit attributedStringChanged(m_text);
    if (old && old->parent() == this)
        old->deleteLater();
}

QRect MYRTFDocument::windowWillUseStandardFrame(QWidget* window, const QRect& defaultFrame) const
{
    Q_UNUSED(defaultFrame);
    return window ? window->geometry() : QRect();
}

void MYRTFDocument::windowControllerDidLoadNib(platform::WindowController* controller)
{
    controller->setShouldCascadeWindows(false);
    platform::Document::windowControllerDidLoadNib(controller);
    if (!m_documentWindow && controller->isWindowLoaded())
        m_documentWindow = controller->window();
    __saveFrameCfg(true);
}

QString MYRTFDocument::frameNameForPath(const QString& path)
{
    return NSString_ext::md5HexDigest(path);
}

void MYRTFDocument::__saveFrameCfg(bool restore)
{
    if (!fileURL().isLocalFile() || !m_documentWindow)
        return;
    const QString name = frameNameForPath(fileURL().toLocalFile());
    if (restore)
        if (const auto frame = savedFrame(name))
            m_documentWindow->setGeometry(*frame);
    auto* keeper = static_cast<FrameKeeper*>(m_frameKeeper.data());
    if (!keeper || keeper->parent() != m_documentWindow) {
        keeper = new FrameKeeper(m_documentWindow, name);
        m_documentWindow->installEventFilter(keeper);
        m_frameKeeper = keeper;
    }
    keeper->setName(name);
    m_frameName = name;
    keeper->save(m_documentWindow);
}

bool MYRTFDocument::readFromURLOfType(const QUrl& url, const QString& type, QString* error)
{
    Q_UNUSED(type);
    auto* text = new QTextDocument(this);
    QVariantMap info;
    QString why;
    if (!url.isLocalFile() || !platform::richtext::readRtfdPackage(url.toLocalFile(), *text, &info, &why)) {
        delete text;
        setAttributedString(nullptr);
        if (error)
            *error = QStringLiteral("The text cannot be read (error %1): %2").arg(kUnreadableTextError).arg(why);
        return false;
    }
    text->setModified(false);
    setAttributedString(text);
    m_documentInfo = info;
    return true;
}

bool MYRTFDocument::writeToURLOfTypeForSaveOperation(const QUrl& url, const QString& type, SaveOperation operation,
                                                     QString* error)
{
    Q_UNUSED(type);
    Q_UNUSED(operation);
    QVariantMap info = m_documentInfo;
    info.insert(platform::richtext::kDocumentType, QStringLiteral("rtfd"));
    QTextDocument empty;
    QString why;
    if (!platform::richtext::writeRtfdPackage(url.toLocalFile(), m_text ? *m_text : empty, info, &why)) {
        if (error)
            *error = why;
        return false;
    }
    __saveFrameCfg(false);
    return true;
}

void MYRTFDocument::setFileURL(const QUrl& url)
{
    platform::Document::setFileURL(url);
    // The save writes first and takes its URL afterwards: the frame goes under the new path's name.
    __saveFrameCfg(false);
}

void MYRTFDocument::__updateMetadata(const QVariantMap& metadata)
{
    if (fileURL().isLocalFile())
        (void)MYXAttr::restoreOpenMetaDictToFile(metadata, fileURL().toLocalFile());
}

} // namespace stroven
