#pragma once
// The document of a rich text kept as a package (TXT.rtf and its attachments) with the text's document
// info. Its window keeps its frame per file, under the MD5 digest of the file's path; an untitled
// document's window keeps none. Unsaved typing marks the document edited.

#include "platform/documents/Document.h"

#include <QPointer>
#include <QRect>
#include <QVariantMap>

class QTextDocument;
class QWidget;

namespace stroven {

class MYRTFDocument : public platform::Document
{
    Q_OBJECT
public:
    // The error code of a package whose text cannot be read.
    static constexpr int kUnreadableTextError = -4;

    explicit MYRTFDocument(QObject* parent = nullptr);
    ~MYRTFDocument() override;

    QWidget* documentWindow() const { return m_documentWindow; }
    void setDocumentWindow(QWidget* window) { m_documentWindow = window; }
    QVariantMap documentInfo() const { return m_documentInfo; }
    void setDocumentInfo(const QVariantMap& info) { m_documentInfo = info; }
    // Nil until read (and after a failed read); owned by the document.
    QTextDocument* attributedString() const { return m_text; }
    void setAttributedString(QTextDocument* text);

    // The subclass names its window.
    virtual QString windowNibName() const { return {}; }
    // Zooming keeps the window as it is: its current frame (nothing without a window).
    QRect windowWillUseStandardFrame(QWidget* window, const QRect& defaultFrame) const;
    void windowControllerDidLoadNib(platform::WindowController* controller) override;
    // Names the window's frame after the file (restoring the frame kept under it first, on request).
    void __saveFrameCfg(bool restore);
    static QString frameNameForPath(const QString& path);
    // Empty while the document has no file.
    QString frameName() const { return m_frameName; }

    bool readFromURLOfType(const QUrl& url, const QString& type, QString* error) override;
    bool writeToURLOfTypeForSaveOperation(const QUrl& url, const QString& type, SaveOperation operation,
                                          QString* error) override;
    void setFileURL(const QUrl& url) override;
    bool autosavesInPlace() const override { return true; }

    // Each entry as an extended attribute of the file.
    void __updateMetadata(const QVariantMap& metadata);

signals:
    // A new text (after reading or reverting); the old one goes when control returns to the event loop.
    void attributedStringChanged(QTextDocument* text);

private:

    QPointer<QWidget> m_documentWindow;
    QVariantMap m_documentInfo;
    QTextDocument* m_text = nullptr;
    QString m_frameName;
    QPointer<QObject> m_frameKeeper;
};

} // namespace stroven
