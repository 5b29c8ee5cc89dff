#pragma once
// What receives the hits of a search. A search hands its answer to a delegate object only when that
// object is one of these; any other delegate is skipped.

#include "Stroven/SearchEngine/MYFoundItem.h"

#include <QList>

class QObject;

namespace stroven {

class MYFileItem;

class MYFileSearchDelegate
{
public:
    virtual ~MYFileSearchDelegate() = default;
    // search: the engine or file search that answers; result: every hit, possibly none.
    virtual void fileSearchReturnedResult(QObject* search, const QList<MYFoundItem>& result) = 0;
    // The one-shot file search answers with file items, owned by the search until it goes after the
    // call: keep one by taking it as a child.
    virtual void fileSearchReturnedFiles(QObject* /*search*/, const QList<MYFileItem*>& /*result*/) {}
};

} // namespace stroven
