#include "platform/documents/WindowController.h"

#include "platform/documents/Document.h"
#include "platform/documents/DocumentController.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMainWindow>

namespace platform {

namespace {

// Where the next cascading window goes.
QPoint& cascadePoint()
{
    static QPoint point(40, 40);
    return point;
}

} // namespace

WindowController::WindowController(const QString& windowNibName, QObject* parent)
    : QObject(parent), m_windowNibName(windowNibName)
{
}

WindowController::~WindowController()
{
    delete m_window.data();
}

void WindowController::setDocument(Document* document)
{
    if (m_document == document)
        return;
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    synchronizeWindowTitleWithDocumentName();
}

QWidget* WindowController::window()
{
    if (!m_window)
        loadWindow();
    return m_window;
}

void WindowController::loadWindow()
{
    if (m_loading)
        return;
    m_loading = true;
    QWidget* w = makeWindow();
    m_window = w;
    if (w) {
        w->installEventFilter(this);
        if (m_shouldCascadeWindows) {
            QPoint& at = cascadePoint();
            w->move(at);
            at += QPoint(22, 22);
            if (at.x() > 400)
                at = QPoint(40, 40);
        }
    }
    windowDidLoad();
    synchronizeWindowTitleWithDocumentName();
    m_loading = false;
    if (m_document)
        m_document->windowControllerDidLoadNib(this);
}

QWidget* WindowController::makeWindow()
{
    auto* w = new QMainWindow;
    w->resize(900, 600);
    return w;
}

void WindowController::showWindow()
{
    QWidget* w = window();
    if (!w)
        return;
    w->show();
    w->raise();
    w->activateWindow();
}

void WindowController::closeWindow()
{
    QWidget* w = m_window;
    m_window = nullptr;
    if (!w)
        return;
    w->removeEventFilter(this);
    w->hide();
    w->deleteLater();
}

bool WindowController::performClose()
{
    Document* document = m_document;
    if (!document) {
        closeWindow();
        return true;
    }
    if (m_shouldCloseDocument || document->windowControllers().size() <= 1) {
        if (!document->canCloseDocument())
            return false;
        document->close();
        return true;
    }
    closeWindow();
    document->removeWindowController(this);
    deleteLater();
    return true;
}

QString WindowController::windowTitleForDocumentDisplayName(const QString& displayName) const
{
    return displayName;
}

void WindowController::synchronizeWindowTitleWithDocumentName()
{
    if (!m_window || !m_document)
        return;
    m_window->setWindowTitle(windowTitleForDocumentDisplayName(m_document->displayName()) +
                             QStringLiteral("[*]"));
    m_window->setWindowModified(m_document->isDocumentEdited());
}

bool WindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Close) {
            // A window of its own, without a document, is only hidden: showing it again brings back
            // the same window.
            if (!m_document)
                return QObject::eventFilter(watched, event);
            // Closing is ours to decide: the review may keep the window open.
            event->ignore();
            performClose();
            return true;
        }
        if (event->type() == QEvent::WindowActivate) {
            if (m_document && m_document->documentController())
                m_document->documentController()->noteDocumentActivated(m_document);
            emit windowDidBecomeMain();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
