#pragma once
// The controller of one document window. The window is made on first use (makeWindow: a plain main
// window unless a subclass builds its own); once it exists the controller's windowDidLoad and the
// document's windowControllerDidLoadNib run. Closing the window closes the document when this
// controller says so or when it is the document's last window, after the document's close review;
// a cancelled review keeps the window open. A window without a document is only hidden when the
// user closes it. Activating the window brings its document to the front
// of the document controller's list.

#include <QObject>
#include <QPointer>
#include <QString>

#include <QWidget>

namespace platform {

class Document;

class WindowController : public QObject
{
    Q_OBJECT
public:
    explicit WindowController(const QString& windowNibName = QString(), QObject* parent = nullptr);
    ~WindowController() override;

    QString windowNibName() const { return m_windowNibName; }
    Document* document() const { return m_document; }
    // Set by Document::addWindowController.
    void setDocument(Document* document);

    // The window, made and loaded on the first call.
    QWidget* window();
    bool isWindowLoaded() const { return m_window != nullptr; }

    bool shouldCloseDocument() const { return m_shouldCloseDocument; }
    void setShouldCloseDocument(bool on) { m_shouldCloseDocument = on; }
    bool shouldCascadeWindows() const { return m_shouldCascadeWindows; }
    void setShouldCascadeWindows(bool on) { m_shouldCascadeWindows = on; }

    void showWindow();
    // Hides and lets go of the window without asking anything.
    void closeWindow();
    // What the window's close button does: the close review when closing it closes the document.
    // False when the window stays open.
    bool performClose();

    // The document's display name; the window marks unsaved changes itself.
    virtual QString windowTitleForDocumentDisplayName(const QString& displayName) const;
    void synchronizeWindowTitleWithDocumentName();

signals:
    void windowDidBecomeMain();

protected:
    virtual QWidget* makeWindow();
    virtual void windowDidLoad() {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadWindow();

    QString m_windowNibName;
    QPointer<Document> m_document;
    QPointer<QWidget> m_window;
    bool m_shouldCloseDocument = false;
    bool m_shouldCascadeWindows = true;
    bool m_loading = false;
};

} // namespace platform
