#pragma once
// The tag operations every tag command uses. An entry is any object with a "tags" key (a text of
// names joined by blanks); the functions set it by key, so a journal entry makes the tag items
// its tags need. Tag texts are split at line feeds, tabs and spaces, empty pieces dropped.

#include <QString>
#include <QStringList>

namespace platform {
class KeyValueObject;
class ObjectContext;
} // namespace platform

namespace tessivar {

// Whether any of the names is among the entry's tags.
bool hasTags(const platform::KeyValueObject* entry, const QStringList& names);
// The entry's tags, each once, in the order they first appear.
QStringList getTagsSingle(const platform::KeyValueObject* entry);
// The names sorted by plain comparison of their code units.
QStringList makeProperTags(const QStringList& names);
// tags := the names, sorted, joined by " ".
void resetTags(platform::KeyValueObject* entry, const QStringList& names);
// Adds the names not yet there; all sorted, joined by " ".
void setTags(platform::KeyValueObject* entry, const QStringList& names);
// Removes every occurrence of each name; the rest stay in their order.
void removeTags(platform::KeyValueObject* entry, const QStringList& names);
// Makes a TagItem of that name when the context has none. Always true.
bool ensureTagExists(platform::ObjectContext* context, const QString& name);
// The names of the context's active tags and of the tags selected in the active journal window's
// tag list, each once, sorted, joined by " ".
QString activeTags(platform::ObjectContext* context);

} // namespace tessivar
