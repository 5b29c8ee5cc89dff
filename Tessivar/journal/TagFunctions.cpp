#include "Tessivar/journal/TagFunctions.h"

#include "Stroven/foundation/MyManagedObjectContext_ext.h"
#include "Stroven/foundation/NSString_ext.h"
#include "Tessivar/journal/JournalHooks.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"
#include "platform/values/Values.h"

#include <algorithm>

namespace tessivar {

namespace {

const QString kTagsKey = QStringLiteral("tags");

QStringList tagsOf(const platform::KeyValueObject* entry)
{
    if (!entry)
        return {};
    const QVariant tags = entry->valueForKey(kTagsKey);
    return platform::isString(tags) ? stroven::NSString_ext::split(tags.toString()) : QStringList();
}

void storeTags(platform::KeyValueObject* entry, const QStringList& names)
{
    if (entry)
        entry->setValueForKey(kTagsKey, names.join(u' '));
}

} // namespace

bool hasTags(const platform::KeyValueObject* entry, const QStringList& names)
{
    const QStringList tags = tagsOf(entry);
    return std::any_of(names.cbegin(), names.cend(), [&](const QString& n) { return tags.contains(n); });
}

QStringList getTagsSingle(const platform::KeyValueObject* entry)
{
    QStringList tags = tagsOf(entry);
    tags.removeDuplicates();
    return tags;
}

QStringList makeProperTags(const QStringList& names)
{
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

void resetTags(platform::KeyValueObject* entry, const QStringList& names)
{
    storeTags(entry, makeProperTags(names));
}

void setTags(platform::KeyValueObject* entry, const QStringList& names)
{
    QStringList tags = getTagsSingle(entry);
    for (const QString& name : names) {
        if (!name.isEmpty() && !tags.contains(name))
            tags << name;
    }
    storeTags(entry, makeProperTags(tags));
}

void removeTags(platform::KeyValueObject* entry, const QStringList& names)
{
    QStringList tags = tagsOf(entry);
    tags.removeIf([&](const QString& t) { return names.contains(t); });
    storeTags(entry, tags);
}

bool ensureTagExists(platform::ObjectContext* context, const QString& name)
{
    // A nameless tag item would show as an empty row that nothing can put on an entry.
    if (!context || stroven::NSString_ext::trim(name).isEmpty())
        return true;
    using namespace stroven::MyManagedObjectContext_ext;
    const QString entity = QStringLiteral("TagItem");
    const auto found = entitiesMatching(
        context, entity, platform::Predicate::fromFormat(QStringLiteral("tag_name == %@"), {name}));
    if (found && found->isEmpty()) {
        if (platform::ManagedObject* tag = insertNewEntity(context, entity))
            tag->setValueForKey(QStringLiteral("tag_name"), name);
    }
    return true;
}

QString activeTags(platform::ObjectContext* context)
{
    QStringList names;
    if (context) {
        const auto active = stroven::MyManagedObjectContext_ext::entitiesMatching(
            context, QStringLiteral("TagItem"), QStringLiteral("active == YES"));
        for (platform::ManagedObject* tag : active.value_or(QList<platform::ManagedObject*>())) {
            const QVariant name = tag->valueForKey(QStringLiteral("tag_name"));
            if (platform::isString(name) && !name.toString().isEmpty())
                names << name.toString();
        }
    }
    names << selectedTagNames();
    names.removeDuplicates();
    return makeProperTags(names).join(u' ');
}

} // namespace tessivar
