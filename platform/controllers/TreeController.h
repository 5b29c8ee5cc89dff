#pragma once
// A tree controller: the content is a list of top objects; each object's children are the list its
// children key path answers (none without a key path). The arranged root is an invisible node above
// the top objects. The tree is built again whenever the content or the key path is set, or on
// rearrangeObjects. Selection is kept as index paths. For bindings it answers "content",
// "selectedObjects" and "selectionIndexPaths", and signals keyChanged for them.

#include "platform/controllers/TreeNode.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <memory>

namespace platform {

class TreeController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList content READ content WRITE setContent)
    Q_PROPERTY(QVariantList selectedObjects READ selectedObjects)
public:
    explicit TreeController(QObject* parent = nullptr);
    ~TreeController() override;

    void setContent(const QVariantList& content);
    QVariantList content() const { return m_content; }
    void setChildrenKeyPath(const QString& keyPath);
    QString childrenKeyPath() const { return m_childrenKeyPath; }
    void rearrangeObjects();

    TreeNode* arrangedRoot() const { return m_root.get(); }

    // Paths that name no node are dropped.
    void setSelectionIndexPaths(const QList<QList<int>>& paths);
    QList<QList<int>> selectionIndexPaths() const { return m_selection; }
    QList<TreeNode*> selectedNodes() const;
    QVariantList selectedObjects() const;

signals:
    // Before the nodes are made again: the old ones are still alive.
    void arrangedObjectsAboutToChange();
    void arrangedObjectsChanged();
    void selectionChanged();
    void keyChanged(const QString& key);

private:
    void build(TreeNode* node, const QVariant& object, int depth);

    QVariantList m_content;
    QString m_childrenKeyPath;
    std::unique_ptr<TreeNode> m_root;
    QList<QList<int>> m_selection;
};

} // namespace platform
