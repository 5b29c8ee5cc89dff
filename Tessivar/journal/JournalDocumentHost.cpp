#include "Tessivar/journal/JournalDocumentHost.h"

#include "Tessivar/journal/JournalDocumentStore.h"

namespace tessivar {

namespace {

JournalDocumentHost*& registered()
{
    static JournalDocumentHost* host = nullptr;
    return host;
}

} // namespace

JournalDocumentHost::~JournalDocumentHost()
{
    if (registered() == this)
        registered() = nullptr;
}

JournalDocumentStore* JournalDocumentHost::currentJournal() const
{
    return m_current;
}

void JournalDocumentHost::setCurrentJournal(JournalDocumentStore* journal)
{
    m_current = journal;
}

JournalDocumentStore* JournalDocumentHost::activeJournal() const
{
    return m_active;
}

void JournalDocumentHost::setActiveJournal(JournalDocumentStore* journal)
{
    m_active = journal;
}

void JournalDocumentHost::clearEntryFilterSelection(JournalDocumentStore* journal)
{
    Q_UNUSED(journal);
}

void JournalDocumentHost::clearInspectorSelection() {}

JournalDocumentHost& JournalDocumentHost::instance()
{
    static JournalDocumentHost plain;
    return registered() ? *registered() : plain;
}

void JournalDocumentHost::setInstance(JournalDocumentHost* host)
{
    registered() = host;
}

void JournalDocumentHost::replaceMasterIndexRows(const QString& /*journalId*/, const QList<QVariantMap>& /*rows*/) {}

} // namespace tessivar
