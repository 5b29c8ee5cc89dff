#include "platform/controllers/TreeController.h"

#include "platform/values/Values.h"

namespace platform {

namespace {
// A content that refers to itself must not build forever.
constexpr int maxDepth = 256;
} // namespace

TreeController::TreeController(QObject* parent) : QObject(parent), m_root(std::make_unique<TreeNode>()) {}

TreeController::~TreeController() = default;

void TreeController::setContent(const QVariantList& content)
{
    m_content = content;
    rearrangeObjects();
    emit keyChanged(QStringLiteral("content"));
}

void TreeController::setChildrenKeyPath(const QString& keyPath)
{
    m_childrenKeyPath = keyPath;
    rearrangeObjects();
}

void TreeController::build(TreeNode* node, const QVariant& object, int depth)
{
    TreeNode* child = node->appendChild(object);
    if (m_childrenKeyPath.isEmpty() || depth >= maxDepth)
        return;
    const QVariant children = valueForKeyPath(object, m_childrenKeyPath);
    if (!isList(children))
        return;
    for (const QVariant& c : children.toList())
        build(child, c, depth + 1);
}

void TreeController::rearrangeObjects()
{
    emit arrangedObjectsAboutToChange();
    auto root = std::make_unique<TreeNode>();
    for (const QVariant& o : m_content)
        build(root.get(), o, 0);
    m_root = std::move(root);
    emit arrangedObjectsChanged();
    setSelectionIndexPaths(m_selection);
}

void TreeController::setSelectionIndexPaths(const QList<QList<int>>& paths)
{
    QList<QList<int>> kept;
    for (const QList<int>& p : paths)
        if (!p.isEmpty() && m_root->descendantNodeAtIndexPath(p) && !kept.contains(p))
            kept.append(p);
    m_selection = kept;
    emit selectionChanged();
    emit keyChanged(QStringLiteral("selectionIndexPaths"));
    emit keyChanged(QStringLiteral("selectedObjects"));
}

QList<TreeNode*> TreeController::selectedNodes() const
{
    QList<TreeNode*> out;
    for (const QList<int>& p : m_selection)
        out.append(m_root->descendantNodeAtIndexPath(p));
    return out;
}

QVariantList TreeController::selectedObjects() const
{
    QVariantList out;
    for (TreeNode* n : selectedNodes())
        out.append(n->representedObject());
    return out;
}

} // namespace platform
