#pragma once
// Searches over a tree controller's nodes by represented object (compared by equality). The forms
// without nodes start at the children of the controller's arranged root.

#include <QList>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace platform {
class TreeController;
class TreeNode;
} // namespace platform

namespace stroven::NSTreeController_ext {

using IndexPath = QList<int>;

// Depth first: a node whose object equals gives its path; otherwise its children are searched
// before the next sibling. Nothing when no node matches.
std::optional<IndexPath> indexPathOfObject(const platform::TreeController* self, const QVariant& object);
std::optional<IndexPath> indexPathOfObjectInNodes(const platform::TreeController* self,
                                                  const QVariant& object,
                                                  const QList<platform::TreeNode*>& nodes);
// Every path of a node equal to one of the objects; equal paths are gathered once. Nothing when
// the result would be empty.
std::optional<QList<IndexPath>> indexPathsOfObjects(const platform::TreeController* self,
                                                    const QVariantList& objects);
std::optional<QList<IndexPath>> indexPathsOfObjectsInNodes(const platform::TreeController* self,
                                                           const QVariantList& objects,
                                                           const QList<platform::TreeNode*>& nodes);
// The objects of the leaves, depth first; what a sub-tree gathers is merged in (equal ones once).
QVariantList allObjects(const platform::TreeController* self);
QVariantList allObjectsInNodes(const platform::TreeController* self, const QList<platform::TreeNode*>& nodes);

} // namespace stroven::NSTreeController_ext
