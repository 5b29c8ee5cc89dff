#pragma once
// The represented objects from just below the tree's invisible root down to a node, the node last.

#include <QVariantList>

namespace platform {
class TreeNode;
}

namespace stroven::NSTreeNode_ext {

QVariantList ancestorsAsRepresentedObjects(const platform::TreeNode* self);

} // namespace stroven::NSTreeNode_ext
