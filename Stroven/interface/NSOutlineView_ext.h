#pragma once
// Any outline view's tree controller and selected nodes through its content binding: the controller
// is the object the view's "content" binding observes. Without one the answers are none.

#include <QList>

class QObject;
class QTreeView;

namespace platform {
class TreeController;
class TreeNode;
} // namespace platform

namespace stroven::NSOutlineView_ext {

platform::TreeController* treeController(const QObject* self);
QList<platform::TreeNode*> selectedNodes(const QObject* self);
// Every item with all its children.
void expandAllItems(QTreeView* self, QObject* sender);

} // namespace stroven::NSOutlineView_ext
