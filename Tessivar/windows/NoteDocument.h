#pragma once
// A note: a rich-text package in a journal's "Notes" or "Scraps" folder, shown in a note window. It
// finds its journal entry, reveals or inspects it in the journal that holds it, and after each save
// has every open journal refresh its full-text index.

#include "Stroven/services/MYRTFDocument.h"

namespace platform {
class DocumentController;
class ManagedObject;
} // namespace platform

namespace tessivar {

class NoteTextView;
class NoteWindow;

class NoteDocument : public stroven::MYRTFDocument
{
    Q_OBJECT
public:
    static QString documentType() { return QStringLiteral("com.pelvaro.tessivar.tessinoted"); }
    static QString fileExtension() { return QStringLiteral("tessinoted"); }
    static void registerDocumentType(platform::DocumentController& controller);

    explicit NoteDocument(QObject* parent = nullptr);
    ~NoteDocument() override;

    // Notes are saved only when the user saves.
    bool autosavesInPlace() const override { return false; }
    bool autosavesDrafts() const override { return false; }
    bool preservesVersions() const override { return false; }
    QString windowNibName() const override { return QStringLiteral("NoteDocument"); }
    // The extension stays hidden, in the window's title and the save panel as in file managers.
    bool fileNameExtensionWasHiddenInLastRunSavePanel() const override { return true; }
    // An untitled note is offered the active journal's Notes folder.
    void prepareSavePanel(platform::SavePanelRequest& request) const override;

    bool initWithType(const QString& type, QString* error) override;
    // One attribute: the extension hidden. No Linux file manager keeps it, so nothing is written.
    QVariantMap fileAttributesToWriteToURL(const QUrl& url, const QString& type, SaveOperation operation,
                                           const QUrl& originalContentsURL, QString* error) const;
    // A note saved without a title takes the name of its file as its title.
    bool writeToURLOfTypeForSaveOperation(const QUrl& url, const QString& type, SaveOperation operation,
                                          QString* error) override;
    void makeWindowControllers() override;

    void __notifySaved();
    // The journal entry of this note, in the open journal whose Notes or Scraps folder holds it.
    platform::ManagedObject* currentItem() const;
    void revealInDocument(QObject* sender);
    void showInspectorPanel(QObject* sender);

    NoteWindow* noteWindow() const;
    NoteTextView* textView() const;

private:
    bool askJournalWindow(const char* method) const;
};

} // namespace tessivar
