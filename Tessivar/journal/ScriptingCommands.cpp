#include "Tessivar/journal/ScriptingCommands.h"

#include "Tessivar/journal/JournalDocumentStore.h"
#include "platform/documents/DocumentController.h"
#include "platform/documents/WindowController.h"

#include <QLoggingCategory>
#include <QWidget>

Q_LOGGING_CATEGORY(lcScripting, "tessivar.scripting", QtInfoMsg)

namespace tessivar {

JournalCommand::JournalCommand(platform::DocumentController& documents, JournalDocumentStore* current)
    : m_documents(documents), m_current(current)
{
}

QList<QVariantMap> JournalCommand::performDefaultImplementation(const QString& eventId) const
{
    QList<QVariantMap> answer;
    if (eventId == QLatin1String("acjl")) {
        if (m_current)
            answer << specifier(m_current);
    } else if (eventId == QLatin1String("fmjl")) {
        if (JournalDocumentStore* front = frontMostJournal())
            answer << specifier(front);
    } else if (eventId == QLatin1String("lsjl")) {
        const QList<JournalDocumentStore*> journals = allJournals();
        for (JournalDocumentStore* journal : journals)
            answer << specifier(journal);
    }
    return answer;
}

QList<JournalDocumentStore*> JournalCommand::allJournals() const
{
    QList<JournalDocumentStore*> journals;
    const QList<platform::Document*> documents = m_documents.documents();
    for (platform::Document* document : documents)
        if (auto* journal = qobject_cast<JournalDocumentStore*>(document))
            journals << journal;
    return journals;
}

JournalDocumentStore* JournalCommand::frontMostJournal() const
{
    const QList<JournalDocumentStore*> journals = allJournals();
    return journals.isEmpty() ? nullptr : journals.first();
}

QVariantMap JournalCommand::specifier(JournalDocumentStore* journal)
{
    return {{QStringLiteral("class"), QStringLiteral("journal")},
            {QStringLiteral("name"), journal->displayName()},
            {QStringLiteral("url"), journal->fileURL().isEmpty() ? QString() : journal->fileURL().toString()},
            {QStringLiteral("id"), journal->journalID()}};
}

MYCreateCommand::MYCreateCommand(platform::DocumentController& documents) : m_documents(documents) {}

platform::ipc::ScriptReply MYCreateCommand::performDefaultImplementation(const QString& className) const
{
    if (className != QLatin1String("note"))
        return {{}, false};
    QString error;
    platform::Document* note = m_documents.makeUntitledDocumentOfType(noteType(), &error);
    if (!note) {
        qCWarning(lcScripting).noquote() << "could not make a note:" << error;
        return {};
    }
    m_documents.addDocument(note);
    note->makeWindowControllers();
    note->showWindows();
    const QList<platform::WindowController*> controllers = note->windowControllers();
    for (platform::WindowController* controller : controllers) {
        if (QWidget* window = controller->window()) {
            window->raise();
            window->activateWindow();
        }
    }
    return {{{{QStringLiteral("class"), QStringLiteral("note")},
              {QStringLiteral("name"), note->displayName()},
              {QStringLiteral("url"), note->fileURL().isEmpty() ? QString() : note->fileURL().toString()}}}};
}

} // namespace tessivar
