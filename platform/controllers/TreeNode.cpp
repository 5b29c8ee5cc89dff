#include "platform/controllers/TreeNode.h"

#include <algorithm>

namespace platform {

TreeNode::TreeNode(const QVariant& representedObject, TreeNode* parent)
    : m_object(representedObject), m_parent(parent)
{
}

TreeNode::~TreeNode() = default;

QList<TreeNode*> TreeNode::childNodes() const
{
    QList<TreeNode*> out;
    out.reserve(qsizetype(m_children.size()));
    for (const auto& c : m_children)
        out.append(c.get());
    return out;
}

QList<int> TreeNode::indexPath() const
{
    QList<int> path;
    for (const TreeNode* n = this; n->m_parent; n = n->m_parent) {
        const auto& siblings = n->m_parent->m_children;
        const auto it =
            std::find_if(siblings.begin(), siblings.end(), [n](const auto& c) { return c.get() == n; });
        path.prepend(int(it - siblings.begin()));
    }
    return path;
}

TreeNode* TreeNode::descendantNodeAtIndexPath(const QList<int>& path) const
{
    const TreeNode* n = this;
    for (int i : path) {
        if (i < 0 || std::size_t(i) >= n->m_children.size())
            return nullptr;
        n = n->m_children[std::size_t(i)].get();
    }
    return const_cast<TreeNode*>(n);
}

TreeNode* TreeNode::appendChild(const QVariant& representedObject)
{
    m_children.push_back(std::make_unique<TreeNode>(representedObject, this));
    return m_children.back().get();
}

} // namespace platform
