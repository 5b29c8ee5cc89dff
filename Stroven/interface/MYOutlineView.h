#pragma once
// The outline of every tree list: a tree view over an item model of the tree controller bound to its
// "content", with a MYDragController as data source (not owned). Like the table: drop types from the
// data source, "@docid" autosave names, reordering within the view, removal of items dragged out of
// the window, Services, click-through and preview panel control; the space key acts on key-down.
// Removal differs from the table's: every point outside the window counts, but a drop some target
// took is a copy there, never a removal here.

#include "Stroven/interface/MYDragController.h"
#include "Stroven/interface/MYQuickLookController.h"
#include "platform/controllers/TreeController.h"
#include "platform/controllers/TreeControllerItemModel.h"
#include "platform/preview/PreviewPanel.h"

#include <QPointer>
#include <QTreeView>

class QDrag;

namespace stroven {

class MYOutlineView;

// What an outline asks its delegate about an item; the answers become the item's flags and look.
class MYOutlineViewDelegate
{
public:
    virtual ~MYOutlineViewDelegate() = default;
    virtual bool outlineViewIsGroupItem(MYOutlineView* view, const platform::TreeNode* item);
    virtual bool outlineViewShouldSelectItem(MYOutlineView* view, const platform::TreeNode* item);
    virtual bool outlineViewShouldEditTableColumnItem(MYOutlineView* view, int column, const platform::TreeNode* item);
};

class MYOutlineView : public QTreeView, public MYListView, public platform::preview::PreviewPanelControlling
{
    Q_OBJECT
    Q_PROPERTY(bool moveOffToRemove READ moveOffToRemove WRITE setMoveOffToRemove)
    Q_PROPERTY(bool localDragAndDrop READ localDragAndDrop WRITE setLocalDragAndDrop)
    Q_PROPERTY(bool acceptFirstMouse READ acceptFirstMouseSetting WRITE setAcceptFirstMouse)
    Q_PROPERTY(QString autosaveName READ autosaveName WRITE setAutosaveName)
    // What the content binding sets; the items themselves come from the item model.
    Q_PROPERTY(QVariant content READ contentValue WRITE setContentValue)
public:
    explicit MYOutlineView(QWidget* parent = nullptr);
    ~MYOutlineView() override;

    void bindContent(platform::TreeController* controller,
                     const QList<platform::TreeControllerItemModel::Column>& columns);
    platform::TreeControllerItemModel* itemModel() const { return m_model; }

    void setDataSource(MYDragController* dataSource) { m_dataSource = dataSource; }
    MYDragController* dataSource() const { return m_dataSource; }
    // An object that also is a MYOutlineViewDelegate; not owned.
    void setDelegate(QObject* delegate);
    QObject* delegate() const { return m_delegate; }
    void setQuickLookController(MYQuickLookController* controller) { m_quickLookController = controller; }
    MYQuickLookController* quickLookController() const { return m_quickLookController; }
    void setMoveOffToRemove(bool on) { m_supportRemove = on; }
    bool moveOffToRemove() const { return m_supportRemove; }
    void setLocalDragAndDrop(bool on) { m_supportReorganize = on; }
    bool localDragAndDrop() const override { return m_supportReorganize; }
    void setAcceptFirstMouse(bool on) { m_firstMouse = on; }

    void setTarget(QObject* target) { m_target = target; }
    QObject* target() const { return m_target; }
    void setAction(const QByteArray& action) { m_action = action; }
    QByteArray action() const { return m_action; }

    QString autosaveName();
    void setAutosaveName(const QString& name) { m_autosaveName = name; }

    // The depth of a node: 0 for the top level, -1 for none.
    int levelForItem(const platform::TreeNode* item) const;
    QStringList registeredDropTypes() const { return m_dropTypes; }

    virtual void awakeFromNib();

    // Services, with the clipboard standing in for the Services pasteboard.
    QObject* validRequestorForSendTypeReturnType(const QString& sendType, const QString& returnType);
    bool writeSelectionToPasteboardTypes(platform::Pasteboard& pasteboard, const QStringList& types);

    int draggingSourceOperationMaskForLocal(bool local);
    // Drag-off removal, with the pointer in screen coordinates; `operation` is what a target took.
    void draggedImageMovedTo(const QPoint& screenPoint);
    void draggedImageEndedAt(const QPoint& screenPoint, int operation);
    bool isInRemovalBand() const { return m_inremove; }

    Q_INVOKABLE void togglePreviewPanel(QObject* sender);
    Q_INVOKABLE void selectNone(QObject* sender);
    Q_INVOKABLE void expandAllItems(QObject* sender);

    bool acceptsPreviewPanelControl(platform::preview::PreviewPanel* panel) override;
    void beginPreviewPanelControl(platform::preview::PreviewPanel* panel) override;
    void endPreviewPanelControl(platform::preview::PreviewPanel* panel) override;

    // What the drag controller asks.
    QWidget* listWidget() override { return this; }
    bool isListEnabled() const override { return isEnabled(); }
    QVariantList listSelectedObjects() const override;
    QList<const platform::TreeNode*> listSelectedNodes() const override;
    void setDropItem(const platform::TreeNode* item, qint64 index) override;

    // Where a drop at a viewport point lands: onto an item (index -1) or between the children of an
    // item (none: the top level).
    std::pair<const platform::TreeNode*, qint64> dropTargetAt(const QPoint& viewportPoint) const;

signals:
    void actionSent();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void invokeAction();
    void applyGroupRows();
    Qt::ItemFlags itemFlags(const platform::TreeNode* node, int column, Qt::ItemFlags flags);
    MYOutlineViewDelegate* outlineDelegate() const;
    int validateDrop(QDropEvent* event);
    const platform::TreeNode* dropItem() const;
    bool acceptFirstMouseSetting() const { return m_firstMouse; }
    QVariant contentValue() const { return {}; }
    void setContentValue(const QVariant&) {}

    QPointer<MYQuickLookController> m_quickLookController;
    bool m_inremove = false;
    bool m_infirstMouse = false;
    bool m_supportRemove = false;
    bool m_supportReorganize = false;
    bool m_firstMouse = false;

    QPointer<MYDragController> m_dataSource;
    QPointer<QObject> m_delegate;
    platform::TreeControllerItemModel* m_model = nullptr;
    QPointer<QObject> m_target;
    QByteArray m_action;
    QString m_autosaveName;
    QStringList m_dropTypes;
    // The drop target the data source settled on, kept as a path: nodes are made again on changes.
    QList<int> m_dropPath;
    qint64 m_dropIndex = -1;
    bool m_showDropIndicator = false;
    QPointer<QDrag> m_drag;
};

} // namespace stroven
