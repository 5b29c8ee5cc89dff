#pragma once
// What the application delegate needs of an open journal, whichever class holds the journal (the
// journal document store, or the stand-in window until the journal window exists).

#include <QString>
#include <QUrl>

class QObject;

namespace platform {
class ObjectContext;
}

namespace tessivar {

class JournalHandle
{
public:
    virtual ~JournalHandle();

    // The object whose destruction ends the journal; the delegate watches it and keeps no journal alive.
    virtual QObject* journalObject() = 0;
    // Empty while the journal has never been saved.
    virtual QUrl fileURL() const = 0;
    virtual platform::ObjectContext* managedObjectContext() const = 0;
    // Whether the recorder may write into this journal on its own.
    virtual void setAutoRecording(bool on) = 0;
    // The journal's "this_space_only" setting, off when it has none.
    virtual bool thisSpaceOnly() const = 0;
    // Whether the journal's window is on the desktop the user looks at.
    virtual bool isWindowOnActiveDesktop() const = 0;
    // The folder of the journal's note files.
    virtual QString notesFolder() const = 0;
    // The journal's save road into its own file (statistics and preview follow); false with *error.
    virtual bool save(QString* error) = 0;
    // Saves the journal as the file at the URL, which it has from then on; false with *error.
    virtual bool saveAs(const QUrl& url, QString* error) = 0;
    // Nothing could save the journal as the program ends: its recovery copy is brought up to date
    // and kept for the next start. False when there is none.
    virtual bool keepRecoveryCopy() { return false; }
    // Keeps the window back while a note window comes forward, and lets it go again.
    virtual void deferOrderFront() {}
    virtual void restoreDeferedOrder() {}
};

} // namespace tessivar
