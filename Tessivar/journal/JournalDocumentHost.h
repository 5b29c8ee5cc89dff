#pragma once
// What the journal store asks of the application around it: the current journal (the one that
// records) and the active journal (the one whose window is main), and the two views that must let go
// of a journal that closes. The application delegate holds these once it registers itself; until
// then this plain holder does, and the views are not there to clear.

#include <QList>
#include <QPointer>
#include <QVariantMap>

namespace tessivar {

class JournalDocumentStore;

class JournalDocumentHost
{
public:
    virtual ~JournalDocumentHost();

    virtual JournalDocumentStore* currentJournal() const;
    virtual void setCurrentJournal(JournalDocumentStore* journal);
    virtual JournalDocumentStore* activeJournal() const;
    virtual void setActiveJournal(JournalDocumentStore* journal);
    // The journal's main window's entry filter drops its selection.
    virtual void clearEntryFilterSelection(JournalDocumentStore* journal);
    // The inspector lets go of its records.
    virtual void clearInspectorSelection();
    // The master index takes the journal's busy periods in place of those it had.
    virtual void replaceMasterIndexRows(const QString& journalId, const QList<QVariantMap>& rows);

    // The registered host, else the plain holder.
    static JournalDocumentHost& instance();
    // Not owned; nullptr goes back to the plain holder.
    static void setInstance(JournalDocumentHost* host);

private:
    QPointer<JournalDocumentStore> m_current;
    QPointer<JournalDocumentStore> m_active;
};

} // namespace tessivar
