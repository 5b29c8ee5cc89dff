#pragma once
// The open and save panels behind one engine: the widget backend shows file dialogs, the fake backend
// (tests) records every request and answers from a script.

#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

struct SavePanelRequest
{
    QString title;
    QString directory;             // where the panel starts; the home folder when empty
    QString nameFieldStringValue;  // the proposed file name, without extension
    QStringList allowedExtensions; // without dots; the first is added to a name that has none
    bool extensionHidden = false;
};

struct OpenPanelRequest
{
    QString title;
    QString directory;
    QStringList allowedExtensions; // any file when empty
    bool allowsMultipleSelection = false;
    // Only folders can be chosen, no files.
    bool directoriesOnly = false;
};

class FilePanelEngine
{
public:
    virtual ~FilePanelEngine();

    // The chosen path (with an allowed extension), or a null text when the user cancelled.
    virtual QString runSavePanel(const SavePanelRequest& request) = 0;
    // The chosen paths; empty when cancelled.
    virtual QStringList runOpenPanel(const OpenPanelRequest& request) = 0;

    // The process-wide engine: the widget backend, or the fake when TESSIVAR_DIALOGS is "fake".
    static FilePanelEngine& instance();
    static void setInstance(std::unique_ptr<FilePanelEngine> engine);

    // The path with the first allowed extension added when it has none of them.
    static QString withAllowedExtension(const QString& path, const QStringList& extensions);
};

// Answers the queued paths in order; cancels once none is left.
class FakeFilePanelEngine : public FilePanelEngine
{
public:
    QString runSavePanel(const SavePanelRequest& request) override;
    QStringList runOpenPanel(const OpenPanelRequest& request) override;

    void answerSave(const QString& path) { m_savePaths.append(path); }
    void answerOpen(const QStringList& paths) { m_openPaths.append(paths); }

    QList<SavePanelRequest> saveRequests() const { return m_saveRequests; }
    QList<OpenPanelRequest> openRequests() const { return m_openRequests; }

private:
    QStringList m_savePaths;
    QList<QStringList> m_openPaths;
    QList<SavePanelRequest> m_saveRequests;
    QList<OpenPanelRequest> m_openRequests;
};

} // namespace platform
