#pragma once
// The data transfer of the framework's list views: tables, outlines and collections hand their drag
// and drop calls to it, and it turns rows, tree items and collection indexes into a few hooks that
// speak of objects only (write, read onto or above, move, remove). A list's owner subclasses it and
// overrides the hooks. It keeps a record of the last accepted drop, which hooks may read.
//
// Objects dragged inside the process never travel through the pasteboard: the default write hook
// keeps them as internal object of dragDropControllerInternalPboardType, and every accept step
// empties the internal objects after its hook has run, whatever the hook answered.

#include "platform/pasteboard/Pasteboard.h"

#include <QColor>
#include <QMimeData>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QWidget>

#include <memory>

namespace platform {
class TreeNode;
}

namespace stroven {

inline const QString dragDropControllerInternalPboardType =
    QStringLiteral("dragDropControllerInternalPboardType");

// Drag operations as a mask.
namespace DragOperation {
constexpr int None = 0;
constexpr int Copy = 1;
constexpr int Link = 2;
constexpr int Generic = 4;
constexpr int Every = Copy | Link | Generic;
} // namespace DragOperation

Qt::DropActions dropActionsForMask(int mask);
int maskForDropActions(Qt::DropActions actions);

// Whether a drop lands on an item or in a gap (above a row, before an index).
enum class DropOperation { On, Above };

// What a drop carries: where it comes from (a view of this process, or nothing), a copy of its data
// and the operations the source allows.
struct DraggingInfo
{
    QPointer<QObject> source;
    std::shared_ptr<const QMimeData> data;
    int sourceOperationMask = DragOperation::None;

    bool isValid() const { return data != nullptr; }
    static DraggingInfo make(QObject* source, const QMimeData* data, int mask);
};

// What the controller asks of the list view it serves.
class MYListView
{
public:
    virtual ~MYListView() = default;
    virtual QWidget* listWidget() = 0;
    virtual bool isListEnabled() const = 0;
    virtual bool localDragAndDrop() const = 0;
    virtual QVariantList listSelectedObjects() const = 0;
    // Tables: the last selected row (-1 without one) and the arranged object of a row.
    virtual int listSelectedRow() const { return -1; }
    virtual QVariant listObjectAtRow(qint64 row) const;
    // In row order (collections: the items at those indexes).
    virtual QVariantList listObjectsAtRows(const QList<int>& rows) const;
    // Outlines: the selected tree nodes.
    virtual QList<const platform::TreeNode*> listSelectedNodes() const { return {}; }
    // Validate steps rewrite the drop target through these.
    virtual void setDropRow(int row, bool above);
    virtual void setDropItem(const platform::TreeNode* item, qint64 index);
    virtual void setDropIndex(qint64 index, bool before);
};

class MYDragController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool fileDialogCanChooseDirectories MEMBER m_fileDialogCanChooseDirectories)
public:
    explicit MYDragController(QObject* parent = nullptr);
    ~MYDragController() override;

    // Hooks.
    virtual QStringList registeredDragTypes();
    virtual QStringList registeredServiceTypes();
    Q_INVOKABLE virtual void readFromPasteboard(QObject* sender);
    Q_INVOKABLE virtual void addFileFromDialog(QObject* sender);
    virtual void fileURLsAddedFromDialog(const QList<QUrl>& urls);
    virtual bool moveObjectsToNodeAtIndex(const QVariantList& objects, const QVariant& node, qint64 index);
    virtual bool writeObjectsToPasteboard(const QVariantList& objects, platform::Pasteboard& pasteboard);
    virtual bool writeObjectsToService(const QVariantList& objects, platform::Pasteboard& pasteboard);
    virtual bool readObjectsFromPasteboardToNode(const platform::Pasteboard& pasteboard,
                                                 const QVariant& node);
    virtual bool readObjectsFromPasteboardAboveNode(const platform::Pasteboard& pasteboard,
                                                    const QVariant& node);
    virtual bool removeObjects(const QVariantList& objects);
    // A row's background colour in a table; invalid for the plain background.
    virtual QColor tableViewBackgroundColorForRow(QWidget* table, int row);
    // Whether the controller answers the source mask of a drag itself; tables ask it first.
    virtual bool answersDraggingSourceOperationMask() const { return false; }
    virtual int draggingSourceOperationMaskForLocal(bool local);

    // Write steps.
    bool tableViewWriteRowsWithIndexesToPasteboard(MYListView* view, const QList<int>& rows,
                                                   platform::Pasteboard& pasteboard);
    bool outlineViewWriteItemsToPasteboard(MYListView* view, const QList<const platform::TreeNode*>& items,
                                           platform::Pasteboard& pasteboard);
    bool collectionViewWriteItemsAtIndexesToPasteboard(MYListView* view, const QList<int>& indexes,
                                                       platform::Pasteboard& pasteboard);

    // Validate steps: the operation mask; row, item and index may be retargeted through the view.
    int tableViewValidateDropProposedRowProposedDropOperation(MYListView* view, const DraggingInfo& info,
                                                              qint32 row, DropOperation operation);
    int outlineViewValidateDropProposedItemProposedChildIndex(MYListView* view, const DraggingInfo& info,
                                                              const platform::TreeNode* item, qint64 index);
    int collectionViewValidateDropProposedIndexDropOperation(MYListView* view, const DraggingInfo& info,
                                                             qint64 index, DropOperation operation);

    // Accept steps.
    bool tableViewAcceptDropRowDropOperation(MYListView* view, const DraggingInfo& info, qint32 row,
                                             DropOperation operation);
    bool outlineViewAcceptDropItemChildIndex(MYListView* view, const DraggingInfo& info,
                                             const platform::TreeNode* item, qint64 index);
    bool collectionViewAcceptDropIndexDropOperation(MYListView* view, const DraggingInfo& info, qint64 index,
                                                    DropOperation operation);

    // The last accepted drop.
    QWidget* lastDropDestination() const { return m_lastDropDestination; }
    QObject* lastDropSource() const { return m_lastDropSource; }
    QVariant lastDropObject() const { return m_lastDropObject; }
    const DraggingInfo& lastDragInfo() const { return m_lastDragInfo; }
    qint64 lastDropRow() const { return m_lastDropRow; }

    void setDialogParent(QWidget* window) { m_dialogParent = window; }
    QWidget* dialogParent() const { return m_dialogParent; }
    void setFileDialogCanChooseDirectories(bool on) { m_fileDialogCanChooseDirectories = on; }
    bool fileDialogCanChooseDirectories() const { return m_fileDialogCanChooseDirectories; }

private:
    void noteDrop(MYListView* view, const DraggingInfo& info, qint64 row);
    void clearInternalObjects();
    bool comesFrom(const DraggingInfo& info, MYListView* view) const;

    QPointer<QWidget> m_lastDropDestination;
    QPointer<QObject> m_lastDropSource;
    QVariant m_lastDropObject;
    DraggingInfo m_lastDragInfo;
    qint64 m_lastDropRow = 0;
    QPointer<QWidget> m_dialogParent;
    bool m_fileDialogCanChooseDirectories = false;
};

// List ordering: a reorder becomes stored order numbers.
// All objects sorted (stably) by key, the moving ones removed.
QVariantList listPrepareReorder(const QVariantList& allObjects, const QVariantList& movingObjects,
                                const QString& key);
// Inserts the objects in their order right after (before) the node; at the start when the node is
// nil or not in the list; an empty list takes them all.
void listInsertObjectAfter(QVariantList& list, const QVariantList& objects, const QVariant& node);
void listInsertObjectBefore(QVariantList& list, const QVariantList& objects, const QVariant& node);
// The n-th object's key := n, from 1.
void listStoreOrder(const QVariantList& list, const QString& key);
// The same, and each object's children (under childrenKey) numbered again from 1 when there are two
// or more of them.
void listStoreOrderRecursive(const QVariantList& list, const QString& key, const QString& childrenKey);

} // namespace stroven
