#include "platform/documents/DocumentController.h"

#include "platform/defaults/UserDefaults.h"
#include "platform/dialogs/DialogEngine.h"
#include "platform/documents/Documents_p.h"
#include "platform/documents/FilePanelEngine.h"
#include "platform/format/Format.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

QString comparablePath(const QUrl& url)
{
    const QFileInfo info(url.toLocalFile());
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

DocumentController& DocumentController::sharedDocumentController()
{
    static QPointer<DocumentController> shared;
    if (!shared)
        shared = new DocumentController(QCoreApplication::instance());
    return *shared;
}

DocumentController::DocumentController(QObject* parent) : QObject(parent) {}

DocumentController::~DocumentController()
{
    for (const QPointer<Document>& d : std::as_const(m_documents))
        if (d)
            d->setDocumentController(nullptr);
}

void DocumentController::registerDocumentType(const DocumentType& type)
{
    for (DocumentType& t : m_types)
        if (t.name == type.name) {
            t = type;
            return;
        }
    m_types.append(type);
}

QStringList DocumentController::documentTypes() const
{
    QStringList names;
    for (const DocumentType& t : m_types)
        names << t.name;
    return names;
}

QString DocumentController::defaultType() const
{
    return m_types.isEmpty() ? QString() : m_types.first().name;
}

QString DocumentController::typeForContentsOfURL(const QUrl& url, QString* error) const
{
    const QString suffix = QFileInfo(url.toLocalFile()).suffix();
    if (!suffix.isEmpty())
        for (const DocumentType& t : m_types)
            for (const QString& e : t.extensions)
                if (e.compare(suffix, Qt::CaseInsensitive) == 0)
                    return t.name;
    detail::failWith(error, format(QStringLiteral("The file “%@” is not a document this program opens."),
                                   {QFileInfo(url.toLocalFile()).fileName()}));
    return {};
}

QStringList DocumentController::fileExtensionsFromType(const QString& type) const
{
    for (const DocumentType& t : m_types)
        if (t.name == type)
            return t.extensions;
    return {};
}

Document* DocumentController::makeDocumentForType(const QString& type) const
{
    for (const DocumentType& t : m_types)
        if (t.name == type && t.factory)
            return t.factory();
    return nullptr;
}

Document* DocumentController::openDocumentWithContentsOfURLDisplay(const QUrl& url, bool display,
                                                                   QString* error)
{
    if (!url.isLocalFile() || url.toLocalFile().isEmpty()) {
        detail::failWith(error, QStringLiteral("only files can be opened as documents"));
        return nullptr;
    }
    if (Document* open = documentForURL(url)) {
        if (display)
            open->showWindows();
        return open;
    }
    const QString type = typeForContentsOfURL(url, error);
    if (type.isEmpty())
        return nullptr;
    const QFileInfo info(url.toLocalFile());
    if (!info.isFile() && !info.isDir()) { // packages are folders
        detail::failWith(
            error, format(QStringLiteral("The file “%@” couldn’t be opened because there is no such file."),
                          {info.fileName()}));
        return nullptr;
    }
    Document* document = makeDocumentForType(type);
    if (!document) {
        detail::failWith(error, QStringLiteral("no document can be made for the type %1").arg(type));
        return nullptr;
    }
    if (!document->initWithContentsOfURLOfType(QUrl::fromLocalFile(info.absoluteFilePath()), type, error)) {
        delete document;
        return nullptr;
    }
    addDocument(document);
    noteNewRecentDocumentURL(document->fileURL());
    if (display) {
        document->makeWindowControllers();
        document->showWindows();
    }
    return document;
}

Document* DocumentController::makeUntitledDocumentOfType(const QString& type, QString* error)
{
    Document* document = makeDocumentForType(type);
    if (!document) {
        detail::failWith(error, QStringLiteral("no document type is registered"));
        return nullptr;
    }
    document->setUntitledName(nextUntitledName());
    if (!document->initWithType(type, error)) {
        delete document;
        return nullptr;
    }
    return document;
}

Document* DocumentController::openUntitledDocumentAndDisplay(bool display, QString* error)
{
    Document* document = makeUntitledDocumentOfType(defaultType(), error);
    if (!document)
        return nullptr;
    addDocument(document);
    if (display) {
        document->makeWindowControllers();
        document->showWindows();
    }
    return document;
}

bool DocumentController::openDocument(QString* error)
{
    OpenPanelRequest request;
    request.title = QStringLiteral("Open");
    for (const DocumentType& t : std::as_const(m_types))
        request.allowedExtensions << t.extensions;
    request.allowsMultipleSelection = true;
    bool opened = false;
    for (const QString& path : FilePanelEngine::instance().runOpenPanel(request)) {
        QString why;
        if (openDocumentWithContentsOfURLDisplay(QUrl::fromLocalFile(path), true, &why)) {
            opened = true;
            continue;
        }
        Document::presentError(
            format(QStringLiteral("The document “%@” could not be opened."), {QFileInfo(path).fileName()}),
            why);
        if (error)
            *error = why;
    }
    return opened;
}

QString DocumentController::nextUntitledName()
{
    ++m_untitledCount;
    return m_untitledCount == 1 ? QStringLiteral("Untitled")
                                : format(QStringLiteral("Untitled %d"), {m_untitledCount});
}

void DocumentController::addDocument(Document* document)
{
    if (!document || m_documents.contains(document))
        return;
    document->setParent(this);
    document->setDocumentController(this);
    m_documents.prepend(document);
    emit documentAdded(document);
}

void DocumentController::removeDocument(Document* document)
{
    if (!m_documents.removeOne(document))
        return;
    if (document->documentController() == this)
        document->setDocumentController(nullptr);
    emit documentRemoved(document);
}

QList<Document*> DocumentController::documents() const
{
    QList<Document*> out;
    for (const QPointer<Document>& d : m_documents)
        if (d)
            out.append(d);
    return out;
}

Document* DocumentController::documentForURL(const QUrl& url) const
{
    if (url.isEmpty())
        return nullptr;
    const QString path = comparablePath(url);
    for (Document* d : documents())
        if (!d->fileURL().isEmpty() && comparablePath(d->fileURL()) == path)
            return d;
    return nullptr;
}

Document* DocumentController::currentDocument() const
{
    const QList<Document*> open = documents();
    return open.isEmpty() ? nullptr : open.first();
}

void DocumentController::noteDocumentActivated(Document* document)
{
    const qsizetype at = m_documents.indexOf(document);
    if (at > 0)
        m_documents.move(at, 0);
}

bool DocumentController::hasEditedDocuments() const
{
    for (Document* d : documents())
        if (d->isDocumentEdited())
            return true;
    return false;
}

QList<QUrl> DocumentController::recentDocumentURLs() const
{
    QList<QUrl> urls;
    for (const QVariant& v : UserDefaults::standard().arrayForKey(recentDocumentsKey())) {
        const QUrl url(v.toString(), QUrl::StrictMode);
        if (url.isValid() && url.isLocalFile() && !urls.contains(url))
            urls.append(url);
    }
    return urls;
}

void DocumentController::noteNewRecentDocumentURL(const QUrl& url)
{
    if (!url.isLocalFile())
        return;
    QList<QUrl> urls = recentDocumentURLs();
    urls.removeAll(url);
    urls.prepend(url);
    QVariantList texts;
    for (const QUrl& u : std::as_const(urls)) {
        if (texts.size() >= maximumRecentDocumentCount())
            break;
        texts << u.toString(QUrl::FullyEncoded);
    }
    UserDefaults::standard().setObjectForKey(texts, recentDocumentsKey());
}

void DocumentController::clearRecentDocuments()
{
    UserDefaults::standard().removeObjectForKey(recentDocumentsKey());
}

bool DocumentController::reviewUnsavedDocumentsBeforeQuit()
{
    QList<QPointer<Document>> edited;
    for (Document* d : documents())
        if (d->isDocumentEdited())
            edited.append(d);
    if (edited.isEmpty())
        return true;
    if (edited.size() > 1) {
        dialogs::DialogRequest request;
        request.style = dialogs::AlertStyle::Warning;
        request.title =
            format(QStringLiteral("You have %d documents with unsaved changes. Do you want to review "
                                  "these changes before quitting?"),
                   {int(edited.size())});
        request.informativeText =
            QStringLiteral("If you don't review your documents, all your changes will be lost.");
        request.buttons = {QStringLiteral("Review Changes…"), QStringLiteral("Cancel"),
                           QStringLiteral("Discard Changes")};
        const int button = dialogs::DialogEngine::instance().runModal(request).button;
        if (button == 2) {
            for (const QPointer<Document>& d : std::as_const(edited))
                if (d)
                    d->close();
            return true;
        }
        if (button != 0)
            return false;
    }
    for (const QPointer<Document>& d : std::as_const(edited)) {
        if (!d)
            continue;
        if (!d->canCloseDocument())
            return false;
        d->close();
    }
    return true;
}

} // namespace platform
