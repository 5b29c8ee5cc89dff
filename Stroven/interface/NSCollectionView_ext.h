#pragma once
// A collection view's objects, reached through the array controller bound to its "content"; nil
// (an invalid value) without that binding.

#include <QList>
#include <QVariant>

class QObject;

namespace platform {
class ArrayController;
}

namespace stroven::NSCollectionView_ext {

platform::ArrayController* contentController(const QObject* self);
QVariant selectedObjects(const QObject* self);
QVariant objectsAtIndexes(const QObject* self, const QList<int>& indexes);
// Nil also for an index outside the arranged objects.
QVariant objectAtIndex(const QObject* self, int index);

} // namespace stroven::NSCollectionView_ext
