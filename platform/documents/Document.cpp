#include "platform/documents/Document.h"

#include "platform/dialogs/DialogEngine.h"
#include "platform/documents/DocumentController.h"
#include "platform/documents/Documents_p.h"
#include "platform/documents/FilePanelEngine.h"
#include "platform/documents/WindowController.h"
#include "platform/files/AtomicWrite.h"
#include "platform/format/Format.h"

#include <QFile>
#include <QFileInfo>

namespace platform {

Document::Document(QObject* parent) : QObject(parent) {}

Document::~Document() = default;

DocumentController* Document::documentController() const
{
    return m_controller;
}

void Document::setDocumentController(DocumentController* controller)
{
    m_controller = controller;
}

bool Document::initWithType(const QString& type, QString* error)
{
    Q_UNUSED(error);
    m_fileType = type;
    return true;
}

bool Document::initWithContentsOfURLOfType(const QUrl& url, const QString& type, QString* error)
{
    if (!readFromURLOfType(url, type, error))
        return false;
    setFileURL(url);
    m_fileType = type;
    m_changeCount = 0;
    noteEditedStateMayHaveChanged();
    return true;
}

void Document::setFileURL(const QUrl& url)
{
    if (url == m_fileURL)
        return;
    m_fileURL = url;
    for (const QPointer<WindowController>& wc : std::as_const(m_windowControllers))
        if (wc)
            wc->synchronizeWindowTitleWithDocumentName();
    emit fileURLChanged(url);
}

QString Document::displayName() const
{
    if (m_fileURL.isEmpty())
        return m_untitledName.isEmpty() ? QStringLiteral("Untitled") : m_untitledName;
    const QFileInfo info(m_fileURL.toLocalFile());
    if (!fileNameExtensionWasHiddenInLastRunSavePanel() || info.suffix().isEmpty())
        return info.fileName();
    return info.fileName().chopped(info.suffix().size() + 1);
}

void Document::updateChangeCount(ChangeType change)
{
    switch (change) {
    case ChangeType::Done:
        ++m_changeCount;
        break;
    case ChangeType::Undone:
        --m_changeCount;
        break;
    case ChangeType::Cleared:
        m_changeCount = 0;
        break;
    }
    noteEditedStateMayHaveChanged();
}

void Document::noteEditedStateMayHaveChanged()
{
    const bool edited = isDocumentEdited();
    if (edited == m_lastEdited)
        return;
    m_lastEdited = edited;
    for (const QPointer<WindowController>& wc : std::as_const(m_windowControllers))
        if (wc)
            wc->synchronizeWindowTitleWithDocumentName();
    emit editedChanged(edited);
}

bool Document::readFromURLOfType(const QUrl& url, const QString& type, QString* error)
{
    QFile file(url.toLocalFile());
    if (!url.isLocalFile() || !file.open(QIODevice::ReadOnly))
        return detail::failWith(error, file.errorString());
    return readFromDataOfType(file.readAll(), type, error);
}

bool Document::readFromDataOfType(const QByteArray& data, const QString& type, QString* error)
{
    Q_UNUSED(data);
    return detail::failWith(error, QStringLiteral("documents of the type %1 cannot be read").arg(type));
}

QByteArray Document::dataOfType(const QString& type, QString* error)
{
    detail::failWith(error, QStringLiteral("documents of the type %1 cannot be written").arg(type));
    return {};
}

bool Document::writeToURLOfTypeForSaveOperation(const QUrl& url, const QString& type, SaveOperation operation,
                                                QString* error)
{
    Q_UNUSED(operation);
    QString why;
    const QByteArray data = dataOfType(type, &why);
    if (!why.isEmpty())
        return detail::failWith(error, why);
    return writeFileAtomically(url.toLocalFile(), data, error);
}

bool Document::writeSafelyToURLOfTypeForSaveOperation(const QUrl& url, const QString& type,
                                                      SaveOperation operation, QString* error)
{
    return writeToURLOfTypeForSaveOperation(url, type, operation, error);
}

bool Document::saveToURLOfTypeForSaveOperation(const QUrl& url, const QString& type, SaveOperation operation,
                                               QString* error)
{
    if (!url.isLocalFile() || url.toLocalFile().isEmpty())
        return detail::failWith(error, QStringLiteral("documents are saved to files only"));
    if (m_controller) {
        Document* other = m_controller->documentForURL(url);
        if (other && other != this)
            return detail::failWith(
                error, format(QStringLiteral("The document “%@” is open; close it before saving over it."),
                              {other->displayName()}));
    }
    if (!writeSafelyToURLOfTypeForSaveOperation(url, type, operation, error))
        return false;
    setFileURL(url);
    m_fileType = type;
    m_changeCount = 0;
    noteEditedStateMayHaveChanged();
    if (m_controller)
        m_controller->noteNewRecentDocumentURL(m_fileURL);
    emit didSave();
    return true;
}

bool Document::saveDocument(QString* error)
{
    if (m_fileURL.isEmpty())
        return saveDocumentAs(error);
    return saveToURLOfTypeForSaveOperation(m_fileURL, m_fileType, SaveOperation::Save, error);
}

bool Document::saveDocumentAs(QString* error)
{
    SavePanelRequest request;
    request.title = QStringLiteral("Save As");
    if (!m_fileURL.isEmpty())
        request.directory = QFileInfo(m_fileURL.toLocalFile()).absolutePath();
    request.nameFieldStringValue =
        m_fileURL.isEmpty() ? displayName() : QFileInfo(m_fileURL.toLocalFile()).completeBaseName();
    if (m_controller)
        request.allowedExtensions = m_controller->fileExtensionsFromType(m_fileType);
    request.extensionHidden = fileNameExtensionWasHiddenInLastRunSavePanel();
    prepareSavePanel(request);
    const QString path = FilePanelEngine::instance().runSavePanel(request);
    if (path.isEmpty()) {
        if (error)
            error->clear();
        return false;
    }
    return saveToURLOfTypeForSaveOperation(QUrl::fromLocalFile(path), m_fileType, SaveOperation::SaveAs,
                                           error);
}

bool Document::revertDocumentToSaved(QString* error)
{
    if (m_fileURL.isEmpty())
        return detail::failWith(error, QStringLiteral("the document has never been saved"));
    if (!revertToContentsOfURLOfType(m_fileURL, m_fileType, error))
        return false;
    m_changeCount = 0;
    noteEditedStateMayHaveChanged();
    return true;
}

bool Document::revertToContentsOfURLOfType(const QUrl& url, const QString& type, QString* error)
{
    return readFromURLOfType(url, type, error);
}

void Document::makeWindowControllers()
{
    addWindowController(new WindowController);
}

void Document::addWindowController(WindowController* controller)
{
    if (!controller || m_windowControllers.contains(controller))
        return;
    m_windowControllers.append(controller);
    controller->setParent(this);
    controller->setDocument(this);
}

void Document::removeWindowController(WindowController* controller)
{
    if (!m_windowControllers.removeOne(controller))
        return;
    if (controller->document() == this)
        controller->setDocument(nullptr);
}

QList<WindowController*> Document::windowControllers() const
{
    QList<WindowController*> out;
    for (const QPointer<WindowController>& wc : m_windowControllers)
        if (wc)
            out.append(wc);
    return out;
}

void Document::showWindows()
{
    if (windowControllers().isEmpty())
        makeWindowControllers();
    for (WindowController* wc : windowControllers())
        wc->showWindow();
}

void Document::windowControllerDidLoadNib(WindowController* controller)
{
    Q_UNUSED(controller);
}

bool Document::canCloseDocument()
{
    if (!isDocumentEdited())
        return true;
    dialogs::DialogRequest request;
    request.style = dialogs::AlertStyle::Warning;
    request.title =
        format(QStringLiteral("Do you want to save the changes made to the document “%@”?"), {displayName()});
    request.informativeText = QStringLiteral("Your changes will be lost if you don't save them.");
    request.buttons = {QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")};
    switch (dialogs::DialogEngine::instance().runModal(request).button) {
    case 0: {
        QString why;
        if (saveDocument(&why))
            return true;
        if (!why.isEmpty())
            presentError(format(QStringLiteral("The document “%@” could not be saved."), {displayName()}),
                         why);
        return false;
    }
    case 1:
        return true;
    default:
        return false;
    }
}

void Document::close()
{
    if (m_closing)
        return;
    m_closing = true;
    emit willClose();
    for (WindowController* wc : windowControllers()) {
        wc->closeWindow();
        removeWindowController(wc);
        wc->deleteLater();
    }
    if (m_controller)
        m_controller->removeDocument(this);
    deleteLater();
}

void Document::presentError(const QString& description, const QString& reason)
{
    qCWarning(detail::lcDocuments).noquote() << description << reason;
    dialogs::DialogRequest request;
    request.style = dialogs::AlertStyle::Critical;
    request.title = description;
    request.informativeText = reason;
    request.buttons = {QStringLiteral("OK")};
    dialogs::DialogEngine::instance().runModal(request);
}

} // namespace platform
