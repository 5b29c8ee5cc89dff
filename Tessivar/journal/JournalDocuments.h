#pragma once
// The open journals and the recent-document list as the application delegate sees them: the
// document controller behind an interface, so start-up and quitting can be tested without windows.

#include "Tessivar/journal/JournalHandle.h"

#include <QList>
#include <QString>
#include <QUrl>

namespace tessivar {

class JournalDocuments
{
public:
    virtual ~JournalDocuments();

    virtual QList<JournalHandle*> openJournals() const = 0;
    // Most recent first.
    virtual QList<QUrl> recentDocumentURLs() const = 0;
    // The journal at the URL (the open one when it is open already); nullptr with *error set.
    virtual JournalHandle* openDocument(const QUrl& url, bool display, QString* error) = 0;
    virtual JournalHandle* openUntitledDocument(QString* error) = 0;
    // Opens a note file in its window, in front.
    virtual bool openNoteDocument(const QString& path, QString* error) = 0;
    // Whether the document controller takes the file for a journal (by its extension, any letter case).
    virtual bool isJournalFile(const QString& path) const;
    // Opens a file that is no journal as the document the controller makes of it (a note, or any other
    // kind it knows), in its own window in front. False with *error, the user told why, when the file
    // is of no kind the controller opens or cannot be read.
    virtual bool openOtherDocument(const QString& path, QString* error);
    // The review of unsaved journals before quitting; false when the user cancelled.
    virtual bool reviewUnsavedDocumentsForQuit() { return true; }
    // At an end without questions: every edited note that has a file is saved.
    virtual void saveEditedNotes() {}
};

} // namespace tessivar
