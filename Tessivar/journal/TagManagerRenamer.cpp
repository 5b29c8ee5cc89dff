#include "Tessivar/journal/TagManagerRenamer.h"

#include "Stroven/foundation/MyManagedObjectContext_ext.h"
#include "Tessivar/journal/TagFunctions.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"

namespace tessivar {

TagManagerRenamer::TagManagerRenamer(platform::ObjectContext* context, const QString& oldname,
                                     const QString& newname)
    : QObject(context), m_context(context), m_oldname(oldname), m_newname(newname)
{
}

void TagManagerRenamer::rename()
{
    if (m_context && !m_oldname.isEmpty()) {
        // The text search only narrows the entries down; a tag is renamed when it equals the old name.
        const auto entries = stroven::MyManagedObjectContext_ext::entitiesMatching(
            m_context, QStringLiteral("JournalEntry"),
            platform::Predicate::fromFormat(QStringLiteral("tags contains[cd] %@"), {m_oldname}));
        for (platform::ManagedObject* entry : entries.value_or(QList<platform::ManagedObject*>())) {
            QStringList tags = getTagsSingle(entry);
            if (!tags.contains(m_oldname))
                continue;
            for (QString& tag : tags) {
                if (tag == m_oldname)
                    tag = m_newname;
            }
            tags.removeDuplicates();
            resetTags(entry, tags);
        }
    }
    deleteLater();
}

} // namespace tessivar
