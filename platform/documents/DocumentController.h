#pragma once
// The document controller: one per process. It knows the document types by file extension, opens
// documents (with or without their windows), makes untitled ones, keeps the open documents front to
// back (the one whose window was activated last first), keeps the list of recent documents in the
// user defaults ("recent_documents", most recent first) and reviews unsaved documents before the
// program quits.

#include "platform/documents/Document.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace platform {

class DocumentController : public QObject
{
    Q_OBJECT
public:
    struct DocumentType
    {
        QString name;           // the type name documents carry ("com.pelvaro.tessivar.journal")
        QStringList extensions; // without dots, compared without regard to case; the first is written
        std::function<Document*()> factory;
    };

    static DocumentController& sharedDocumentController();

    explicit DocumentController(QObject* parent = nullptr);
    ~DocumentController() override;

    // The first type registered is the default type of untitled documents.
    void registerDocumentType(const DocumentType& type);
    QStringList documentTypes() const;
    QString defaultType() const;
    // The type whose extensions hold the URL's extension; a null text with *error for none.
    QString typeForContentsOfURL(const QUrl& url, QString* error = nullptr) const;
    QStringList fileExtensionsFromType(const QString& type) const;
    // A new document object of the type, not yet read or added; nullptr for an unknown type.
    Document* makeDocumentForType(const QString& type) const;

    // The open document of that file, or a new one read from it and added (and noted as recent). With
    // display the document's windows are made and shown. nullptr with *error when it cannot be read.
    Document* openDocumentWithContentsOfURLDisplay(const QUrl& url, bool display, QString* error = nullptr);
    Document* openUntitledDocumentAndDisplay(bool display, QString* error = nullptr);
    // A new untitled document of the type, named and set up but not added; nullptr with *error.
    Document* makeUntitledDocumentOfType(const QString& type, QString* error = nullptr);
    // The open panel, then every chosen file opened with display; false when nothing opened.
    bool openDocument(QString* error = nullptr);

    void addDocument(Document* document);
    void removeDocument(Document* document);
    // Front to back.
    QList<Document*> documents() const;
    Document* documentForURL(const QUrl& url) const;
    // The front document, nullptr when none is open.
    Document* currentDocument() const;
    // Brings the document to the front of the list (its window was activated).
    void noteDocumentActivated(Document* document);
    bool hasEditedDocuments() const;

    // Recent documents (file URLs), most recent first, at most maximumRecentDocumentCount.
    QList<QUrl> recentDocumentURLs() const;
    void noteNewRecentDocumentURL(const QUrl& url);
    void clearRecentDocuments();
    int maximumRecentDocumentCount() const { return 10; }
    static QString recentDocumentsKey() { return QStringLiteral("recent_documents"); }

    // Before quitting: with more than one edited document the user may review them one by one, discard
    // every change or cancel; each reviewed document runs its close review and is closed when it may.
    // True when the program may quit.
    bool reviewUnsavedDocumentsBeforeQuit();

signals:
    void documentAdded(platform::Document* document);
    void documentRemoved(platform::Document* document);

private:
    QString nextUntitledName();

    QList<DocumentType> m_types;
    QList<QPointer<Document>> m_documents; // front to back
    int m_untitledCount = 0;
};

} // namespace platform
