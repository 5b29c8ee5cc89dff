#pragma once
// Array-controller operations that interface files and lists call: a filter and a sort from text,
// selections by predicate or by object, and reordering that numbers the objects under a key.

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace platform {
class ArrayController;
}

namespace stroven::NSArrayController_ext {

// A predicate format text without arguments is the whole filter; empty removes it. A text that is
// no predicate is logged and changes nothing. Predicates are only evaluated in memory.
void setFilterQuery(platform::ArrayController* self, const QString& query);
// One ascending descriptor on the key; an empty key changes nothing.
void setSortKey(platform::ArrayController* self, const QString& key);
// Selects every arranged object the predicate holds for, deselecting the rest; a text that is no
// predicate is logged and leaves the selection as it was.
void selectObjectsMatching(platform::ArrayController* self, const QString& predicate);
// Selects the first arranged object that is that very object (objects by identity, plain values by
// equality); with none, the selection becomes empty.
void selectObject(platform::ArrayController* self, const QVariant& object);
// The arranged objects with the moved ones taken out and put back just after the anchor (at the
// start when the anchor is not there), then each object's position 0, 1, 2... set under the key.
void moveObjectsBeforeSortedByKey(platform::ArrayController* self, const QVariantList& objects,
                                  const QVariant& anchor, const QString& key);

} // namespace stroven::NSArrayController_ext
