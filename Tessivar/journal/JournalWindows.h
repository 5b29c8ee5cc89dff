#pragma once
// What the opening roads (files, links, notification clicks) need of an open journal's windows.
// The default reaches the journal document's window controllers by method name ("viewConfigURL",
// "revealRecordID", "inspectRecordID", "searchString"), so it serves whichever window class a
// journal shows.

#include <QString>
#include <QUrl>

namespace tessivar {

class JournalHandle;

class JournalWindows
{
public:
    virtual ~JournalWindows();

    // Opens a view file: its journal (hidden when it was not open), then the window that shows the file
    // comes forward, or a new window shows it. False for a file that names no local journal.
    virtual bool openViewFile(const QString& path);
    // Brings the journal's window that shows the view file to the front; false when none does.
    virtual bool bringViewWindowForward(JournalHandle* journal, const QUrl& viewConfigURL);
    // Brings the journal's main window (the one without a view file) to the front; false when none.
    virtual bool bringMainWindowForward(JournalHandle* journal);
    // A new window for the view file (empty: the main window) showing the view.
    virtual void addNewWindowWithViewID(JournalHandle* journal, const QUrl& viewConfigURL, const QString& viewID);
    // The main window shows the entry; false when the journal does not hold it.
    virtual bool revealRecordID(JournalHandle* journal, const QString& recid);
    // The inspector shows the entry; false when the journal does not hold it.
    virtual bool inspectRecordID(JournalHandle* journal, const QString& recid);
    // The main window searches for the text.
    virtual void searchString(JournalHandle* journal, const QString& text);
};

} // namespace tessivar
