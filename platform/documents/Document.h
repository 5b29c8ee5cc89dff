#pragma once
// A document: the contents of one file (or of none yet: untitled) with its windows. It knows its file
// URL and type, whether it has unsaved changes, how to read and write itself, and runs Save, Save As,
// revert and the close review. Subclasses read and write their contents; the document controller
// owns every open document and makes them by type.
//
// Writing is safe: a whole file is written to a temporary file and renamed over the old one, so a
// failed save never damages the last good file.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

namespace platform {

class DocumentController;
class WindowController;
struct SavePanelRequest;

class Document : public QObject
{
    Q_OBJECT
public:
    // Save writes the document to its own file or moves it to the given one; Save As always moves it.
    enum class SaveOperation { Save = 0, SaveAs = 1 };
    enum class ChangeType { Done, Undone, Cleared };

    explicit Document(QObject* parent = nullptr);
    ~Document() override;

    // A new untitled document of the type; false with *error when it cannot be made.
    virtual bool initWithType(const QString& type, QString* error);
    // The document of the file: reads it, then takes its URL and type.
    bool initWithContentsOfURLOfType(const QUrl& url, const QString& type, QString* error);

    QUrl fileURL() const { return m_fileURL; }
    // Every time the document is given a URL: when it is read and after each successful save.
    virtual void setFileURL(const QUrl& url);
    QString fileType() const { return m_fileType; }
    void setFileType(const QString& type) { m_fileType = type; }
    // The file's name without extension; "Untitled", "Untitled 2", ... before the first save.
    virtual QString displayName() const;
    void setUntitledName(const QString& name) { m_untitledName = name; }

    virtual bool isDocumentEdited() const { return m_changeCount != 0; }
    void updateChangeCount(ChangeType change);

    // Reading and writing. The default reading and writing go through the data of the whole file.
    virtual bool readFromURLOfType(const QUrl& url, const QString& type, QString* error);
    virtual bool readFromDataOfType(const QByteArray& data, const QString& type, QString* error);
    virtual QByteArray dataOfType(const QString& type, QString* error);
    virtual bool writeToURLOfTypeForSaveOperation(const QUrl& url, const QString& type,
                                                  SaveOperation operation, QString* error);
    // The save road's write: by default writeToURLOfTypeForSaveOperation.
    virtual bool writeSafelyToURLOfTypeForSaveOperation(const QUrl& url, const QString& type,
                                                        SaveOperation operation, QString* error);
    // Writes, then takes the URL and type, clears the edited state and notes the URL as recent.
    bool saveToURLOfTypeForSaveOperation(const QUrl& url, const QString& type, SaveOperation operation,
                                         QString* error);

    // The commands. Save of an untitled document asks for a file as Save As does; a cancelled panel
    // answers false with an empty error.
    bool saveDocument(QString* error = nullptr);
    bool saveDocumentAs(QString* error = nullptr);
    // Subclasses may change what the Save As panel proposes (its folder, the name) before it shows.
    virtual void prepareSavePanel(SavePanelRequest& request) const { Q_UNUSED(request); }
    // Back to the contents of the document's file: false for an untitled document.
    bool revertDocumentToSaved(QString* error = nullptr);
    virtual bool revertToContentsOfURLOfType(const QUrl& url, const QString& type, QString* error);

    // Windows. makeWindowControllers makes and adds the document's controllers (one with a plain window
    // by default);
    // showWindows shows every window, making the controllers first when there are none.
    virtual void makeWindowControllers();
    void addWindowController(WindowController* controller);
    void removeWindowController(WindowController* controller);
    QList<WindowController*> windowControllers() const;
    void showWindows();
    // Called by a controller once its window is loaded.
    virtual void windowControllerDidLoadNib(WindowController* controller);

    // The close review: true at once without unsaved changes; otherwise the question "Save",
    // "Don't Save", "Cancel" (Save saves first and answers whether that worked).
    virtual bool canCloseDocument();
    // Closes the windows, leaves the document controller and deletes the document later.
    virtual void close();
    bool isClosing() const { return m_closing; }

    // No autosave, drafts or versions in this system; the extension shows unless a subclass hides it.
    virtual bool autosavesInPlace() const { return false; }
    virtual bool autosavesDrafts() const { return false; }
    virtual bool preservesVersions() const { return false; }
    virtual bool fileNameExtensionWasHiddenInLastRunSavePanel() const { return false; }

    // The controller that holds the document; nullptr while none does.
    DocumentController* documentController() const;
    void setDocumentController(DocumentController* controller);

    // Shows an error in the dialog engine (one button "OK").
    static void presentError(const QString& description, const QString& reason);

signals:
    void fileURLChanged(const QUrl& url);
    void editedChanged(bool edited);
    void didSave();
    void willClose();

protected:
    // Subclasses whose edited state comes from elsewhere announce its changes.
    void noteEditedStateMayHaveChanged();

private:
    QUrl m_fileURL;
    QString m_fileType;
    QString m_untitledName;
    int m_changeCount = 0;
    bool m_lastEdited = false;
    bool m_closing = false;
    QList<QPointer<WindowController>> m_windowControllers;
    QPointer<DocumentController> m_controller;
};

} // namespace platform
