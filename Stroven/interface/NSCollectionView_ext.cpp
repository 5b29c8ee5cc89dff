#include "Stroven/interface/NSCollectionView_ext.h"

#include "Stroven/foundation/Bindings.h"
#include "platform/controllers/ArrayController.h"

namespace stroven::NSCollectionView_ext {

platform::ArrayController* contentController(const QObject* self)
{
    const auto info = Bindings::infoForBinding(self, QStringLiteral("content"));
    return info ? qobject_cast<platform::ArrayController*>(info->observedObject.data()) : nullptr;
}

QVariant selectedObjects(const QObject* self)
{
    platform::ArrayController* c = contentController(self);
    return c ? QVariant(c->selectedObjects()) : QVariant();
}

QVariant objectsAtIndexes(const QObject* self, const QList<int>& indexes)
{
    platform::ArrayController* c = contentController(self);
    if (!c)
        return QVariant();
    const QVariantList arranged = c->arrangedObjects();
    QVariantList out;
    for (int i : indexes)
        if (i >= 0 && i < arranged.size())
            out.append(arranged.at(i));
    return out;
}

QVariant objectAtIndex(const QObject* self, int index)
{
    platform::ArrayController* c = contentController(self);
    if (!c || index < 0 || index >= c->arrangedCount())
        return QVariant();
    return c->arrangedObjects().at(index);
}

} // namespace stroven::NSCollectionView_ext
