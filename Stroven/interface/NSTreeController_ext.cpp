#include "Stroven/interface/NSTreeController_ext.h"

#include "Stroven/foundation/NSMutableArray_ext.h"
#include "platform/controllers/TreeController.h"
#include "platform/values/Values.h"

namespace stroven::NSTreeController_ext {

namespace {

QList<platform::TreeNode*> topNodes(const platform::TreeController* self)
{
    return self && self->arrangedRoot() ? self->arrangedRoot()->childNodes() : QList<platform::TreeNode*>();
}

// A path equal to one already gathered takes its place instead of being added again.
void mergePaths(QList<IndexPath>& into, const QList<IndexPath>& paths)
{
    for (const IndexPath& p : paths) {
        const qsizetype at = into.indexOf(p);
        if (at >= 0)
            into[at] = p;
        else
            into.append(p);
    }
}

QList<IndexPath> pathsIn(const QVariantList& objects, const QList<platform::TreeNode*>& nodes)
{
    QList<IndexPath> out;
    for (platform::TreeNode* node : nodes)
        for (const QVariant& o : objects) {
            if (platform::isEqual(node->representedObject(), o))
                mergePaths(out, {node->indexPath()});
            else if (!node->isLeaf())
                mergePaths(out, pathsIn(objects, node->childNodes()));
        }
    return out;
}

} // namespace

std::optional<IndexPath> indexPathOfObject(const platform::TreeController* self, const QVariant& object)
{
    return indexPathOfObjectInNodes(self, object, topNodes(self));
}

std::optional<IndexPath> indexPathOfObjectInNodes(const platform::TreeController* self,
                                                  const QVariant& object,
                                                  const QList<platform::TreeNode*>& nodes)
{
    for (platform::TreeNode* node : nodes) {
        if (platform::isEqual(node->representedObject(), object))
            return node->indexPath();
        if (auto found = indexPathOfObjectInNodes(self, object, node->childNodes()))
            return found;
    }
    return std::nullopt;
}

std::optional<QList<IndexPath>> indexPathsOfObjects(const platform::TreeController* self,
                                                    const QVariantList& objects)
{
    return indexPathsOfObjectsInNodes(self, objects, topNodes(self));
}

std::optional<QList<IndexPath>> indexPathsOfObjectsInNodes(const platform::TreeController* self,
                                                           const QVariantList& objects,
                                                           const QList<platform::TreeNode*>& nodes)
{
    Q_UNUSED(self);
    QList<IndexPath> out = pathsIn(objects, nodes);
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

QVariantList allObjects(const platform::TreeController* self)
{
    return allObjectsInNodes(self, topNodes(self));
}

QVariantList allObjectsInNodes(const platform::TreeController* self, const QList<platform::TreeNode*>& nodes)
{
    QVariantList out;
    for (platform::TreeNode* node : nodes) {
        if (node->isLeaf())
            out.append(node->representedObject());
        else
            NSMutableArray_ext::mergeObjectsFromArray(out, allObjectsInNodes(self, node->childNodes()));
    }
    return out;
}

} // namespace stroven::NSTreeController_ext
