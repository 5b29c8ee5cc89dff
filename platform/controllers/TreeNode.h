#pragma once
// A node of a controller's tree: the object it stands for, its children in order, and where it sits.
// The tree's top node is an invisible root whose represented object is nil.

#include <QList>
#include <QVariant>

#include <memory>
#include <vector>

namespace platform {

class TreeNode
{
public:
    explicit TreeNode(const QVariant& representedObject = QVariant(), TreeNode* parent = nullptr);
    ~TreeNode();
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    QVariant representedObject() const { return m_object; }
    TreeNode* parentNode() const { return m_parent; }
    QList<TreeNode*> childNodes() const;
    bool isLeaf() const { return m_children.empty(); }
    // The indexes from the root's children down to this node; empty for the root.
    QList<int> indexPath() const;
    // The node at the index path below this one; nullptr when the path leaves the tree.
    TreeNode* descendantNodeAtIndexPath(const QList<int>& path) const;

    TreeNode* appendChild(const QVariant& representedObject);

private:
    QVariant m_object;
    TreeNode* m_parent;
    std::vector<std::unique_ptr<TreeNode>> m_children;
};

} // namespace platform
