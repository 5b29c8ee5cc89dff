#include "Stroven/interface/NSArrayController_ext.h"

#include "Stroven/foundation/Bindings.h"
#include "Stroven/foundation/mymacros.h"
#include "Stroven/interface/InterfaceLog_p.h"
#include "platform/controllers/ArrayController.h"
#include "platform/store/Predicate.h"
#include "platform/store/SortDescriptor.h"
#include "platform/values/Values.h"

namespace stroven::NSArrayController_ext {

void setFilterQuery(platform::ArrayController* self, const QString& query)
{
    if (self)
        (void)self->setFilterQuery(query);
}

void setSortKey(platform::ArrayController* self, const QString& key)
{
    if (self && !key.isEmpty())
        self->setSortDescriptors({platform::SortDescriptor(key, true)});
}

void selectObjectsMatching(platform::ArrayController* self, const QString& predicate)
{
    if (!self)
        return;
    QString error;
    const platform::Predicate p = platform::Predicate::fromFormat(predicate, {}, &error);
    if (!p.isValid()) {
        qCWarning(detail::lcInterface).noquote() << "selection predicate not used:" << error;
        return;
    }
    QList<int> indexes;
    const QVariantList arranged = self->arrangedObjects();
    for (qsizetype i = 0; i < arranged.size(); ++i)
        if (p.evaluate(arranged.at(i)))
            indexes.append(int(i));
    (void)self->setSelectionIndexes(indexes);
}

void selectObject(platform::ArrayController* self, const QVariant& object)
{
    if (!self)
        return;
    const QVariantList arranged = self->arrangedObjects();
    for (qsizetype i = 0; i < arranged.size(); ++i)
        if (platform::isSameItem(arranged.at(i), object)) {
            (void)self->setSelectionIndex(int(i));
            return;
        }
    (void)self->setSelectionIndexes({});
}

void moveObjectsBeforeSortedByKey(platform::ArrayController* self, const QVariantList& objects,
                                  const QVariant& anchor, const QString& key)
{
    if (!self || key.isEmpty())
        return;
    QVariantList list = self->arrangedObjects();
    list.removeIf([&](const QVariant& item) {
        for (const QVariant& o : objects)
            if (platform::isSameItem(item, o))
                return true;
        return false;
    });
    list_insert_after(list, objects, anchor);
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QVariant& item = list.at(i);
        if (platform::objectInValue(item)) {
            detail::setValueForKeyPath(item, key, qint64(i));
            continue;
        }
        // A plain value is changed in the controller, where it lives.
        const QVariantList arranged = self->arrangedObjects();
        for (qsizetype j = 0; j < arranged.size(); ++j)
            if (platform::isEqual(arranged.at(j), item)) {
                (void)self->setValueForKeyPathOfArrangedObject(int(j), key, qint64(i));
                break;
            }
    }
}

} // namespace stroven::NSArrayController_ext
