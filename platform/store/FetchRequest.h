#pragma once
// What a fetch asks for: the objects of one entity that match a predicate (none selects every object),
// in store order unless sorted, at most limit of them (0: no limit). Fetches see unsaved inserts,
// changes and deletions of their context.

#include "platform/store/Predicate.h"
#include "platform/store/SortDescriptor.h"

#include <QList>
#include <QString>

namespace platform {

struct FetchRequest
{
    QString entityName;
    Predicate predicate;
    QList<SortDescriptor> sortDescriptors;
    int fetchLimit = 0;
};

} // namespace platform
