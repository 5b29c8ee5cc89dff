#pragma once
// What scripts ask the program (over the session bus): the current, front-most and all journals, and
// making a note. Answers are object specifiers, dictionaries of plain values.

#include "platform/ipc/ApplicationRequestHandler.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace platform {
class Document;
class DocumentController;
} // namespace platform

namespace tessivar {

class JournalDocumentStore;

class JournalCommand
{
public:
    // `current` is the application's current journal, or none.
    JournalCommand(platform::DocumentController& documents, JournalDocumentStore* current);

    // By event id: "acjl" the current journal, "fmjl" the front-most, "lsjl" all, front to back; any
    // other id answers none.
    QList<QVariantMap> performDefaultImplementation(const QString& eventId) const;

    // The open journals in the document controller's front-to-back order; notes are skipped.
    QList<JournalDocumentStore*> allJournals() const;
    JournalDocumentStore* frontMostJournal() const;

    // {class: "journal", name, url (file URL text, "" while untitled), id (journalid)}.
    static QVariantMap specifier(JournalDocumentStore* journal);

private:
    platform::DocumentController& m_documents;
    JournalDocumentStore* m_current;
};

class MYCreateCommand
{
public:
    static QString noteType() { return QStringLiteral("com.pelvaro.tessivar.tessinoted"); }

    explicit MYCreateCommand(platform::DocumentController& documents);

    // "note": an untitled note document, added, shown and in front; its specifier {class: "note", name,
    // url}, none when no document could be made. Any other class is not supported.
    platform::ipc::ScriptReply performDefaultImplementation(const QString& className) const;

private:
    platform::DocumentController& m_documents;
};

} // namespace tessivar
