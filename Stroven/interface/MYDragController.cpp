#include "Stroven/interface/MYDragController.h"

#include "Stroven/foundation/Bindings.h"
#include "Stroven/foundation/MyArray.h"
#include "Stroven/foundation/NSIndexPath_ext.h"
#include "Stroven/foundation/NSManagedObject_ext.h"
#include "Stroven/foundation/NSPasteboard_ext.h"
#include "Stroven/foundation/mymacros.h"
#include "platform/controllers/TreeNode.h"
#include "platform/documents/FilePanelEngine.h"
#include "platform/format/Format.h"
#include "platform/store/ManagedObject.h"
#include "platform/values/Values.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDragController, "stroven.dragcontroller", QtInfoMsg)

namespace stroven {

namespace {

QString describe(const QVariant& v)
{
    return platform::isNil(v) ? QStringLiteral("(null)") : platform::description(v);
}

bool containsObject(const QVariantList& list, const QVariant& object)
{
    for (const QVariant& o : list)
        if (platform::isSameItem(o, object))
            return true;
    return false;
}

QString pathTextOf(const platform::TreeNode* node)
{
    return node ? NSIndexPath_ext::pathAsString(node->indexPath()) : QString();
}

} // namespace

Qt::DropActions dropActionsForMask(int mask)
{
    Qt::DropActions a;
    if (mask & DragOperation::Copy)
        a |= Qt::CopyAction;
    if (mask & DragOperation::Link)
        a |= Qt::LinkAction;
    if (mask & DragOperation::Generic)
        a |= Qt::MoveAction;
    return a;
}

int maskForDropActions(Qt::DropActions actions)
{
    int mask = DragOperation::None;
    if (actions & Qt::CopyAction)
        mask |= DragOperation::Copy;
    if (actions & Qt::LinkAction)
        mask |= DragOperation::Link;
    if (actions & Qt::MoveAction)
        mask |= DragOperation::Generic;
    return mask;
}

DraggingInfo DraggingInfo::make(QObject* source, const QMimeData* data, int mask)
{
    DraggingInfo info;
    info.source = source;
    info.sourceOperationMask = mask;
    auto copy = std::make_shared<QMimeData>();
    if (data) {
        const QStringList formats = data->formats();
        for (const QString& f : formats)
            copy->setData(f, data->data(f));
        // The marks that tell this process's own data apart travel as properties.
        const QList<QByteArray> names = data->dynamicPropertyNames();
        for (const QByteArray& n : names)
            copy->setProperty(n.constData(), data->property(n.constData()));
    }
    info.data = std::move(copy);
    return info;
}

QVariant MYListView::listObjectAtRow(qint64) const
{
    return QVariant();
}

QVariantList MYListView::listObjectsAtRows(const QList<int>& rows) const
{
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QVariantList out;
    for (int r : sorted) {
        const QVariant o = listObjectAtRow(r);
        if (!platform::isNil(o))
            out.append(o);
    }
    return out;
}

void MYListView::setDropRow(int, bool) {}
void MYListView::setDropItem(const platform::TreeNode*, qint64) {}
void MYListView::setDropIndex(qint64, bool) {}

MYDragController::MYDragController(QObject* parent) : QObject(parent) {}

MYDragController::~MYDragController() = default;

QStringList MYDragController::registeredDragTypes()
{
    return {platform::PasteboardType::Filenames, platform::PasteboardType::URL,
            QStringLiteral("XdndDirectSave0"), platform::PasteboardType::String,
            dragDropControllerInternalPboardType};
}

QStringList MYDragController::registeredServiceTypes()
{
    return registeredDragTypes();
}

void MYDragController::readFromPasteboard(QObject*)
{
    (void)readObjectsFromPasteboardToNode(platform::Pasteboard::general(), QVariant());
}

void MYDragController::addFileFromDialog(QObject*)
{
    platform::OpenPanelRequest request;
    request.directoriesOnly = m_fileDialogCanChooseDirectories;
    // The panel is modal on every window; a sheet is no Linux idiom.
    const QStringList paths = platform::FilePanelEngine::instance().runOpenPanel(request);
    if (paths.isEmpty())
        return;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls.append(QUrl::fromLocalFile(p));
    fileURLsAddedFromDialog(urls);
}

void MYDragController::fileURLsAddedFromDialog(const QList<QUrl>& urls)
{
    QVariantList list;
    for (const QUrl& u : urls)
        list.append(u);
    qCInfo(lcDragController).noquote()
        << platform::format(QStringLiteral("adding URLs: %@"), {QVariant(list)});
}

bool MYDragController::moveObjectsToNodeAtIndex(const QVariantList& objects, const QVariant& node,
                                                qint64 index)
{
    qCInfo(lcDragController).noquote() << platform::format(
        QStringLiteral("move objects:%@ toNode:%@ atIndex:%d"), {QVariant(objects), describe(node), index});
    return true;
}

bool MYDragController::writeObjectsToPasteboard(const QVariantList& objects, platform::Pasteboard& pasteboard)
{
    NSPasteboard_ext::setInternalObjectForType(pasteboard, QVariant(objects),
                                               dragDropControllerInternalPboardType);
    qCInfo(lcDragController).noquote()
        << platform::format(QStringLiteral("writeObjects:toPasteboard:%@"), {QVariant(objects)});
    return true;
}

bool MYDragController::writeObjectsToService(const QVariantList& objects, platform::Pasteboard&)
{
    qCInfo(lcDragController).noquote()
        << platform::format(QStringLiteral("writeObjects:toService:%@"), {QVariant(objects)});
    return false;
}

bool MYDragController::readObjectsFromPasteboardToNode(const platform::Pasteboard& pasteboard,
                                                       const QVariant&)
{
    qCInfo(lcDragController) << "readObjectsFromPasteboard:toNode";
    NSPasteboard_ext::dumpContent(pasteboard);
    return true;
}

bool MYDragController::readObjectsFromPasteboardAboveNode(const platform::Pasteboard& pasteboard,
                                                          const QVariant&)
{
    qCInfo(lcDragController) << "readObjectsFromPasteboard:aboveNode";
    NSPasteboard_ext::dumpContent(pasteboard);
    return true;
}

bool MYDragController::removeObjects(const QVariantList& objects)
{
    qCInfo(lcDragController).noquote()
        << platform::format(QStringLiteral("removeObjects:%@"), {QVariant(objects)});
    return true;
}

QColor MYDragController::tableViewBackgroundColorForRow(QWidget*, int)
{
    return QColor();
}

int MYDragController::draggingSourceOperationMaskForLocal(bool)
{
    return DragOperation::Every;
}

bool MYDragController::tableViewWriteRowsWithIndexesToPasteboard(MYListView* view, const QList<int>& rows,
                                                                 platform::Pasteboard& pasteboard)
{
    return view && writeObjectsToPasteboard(view->listObjectsAtRows(rows), pasteboard);
}

bool MYDragController::outlineViewWriteItemsToPasteboard(MYListView*,
                                                         const QList<const platform::TreeNode*>& items,
                                                         platform::Pasteboard& pasteboard)
{
    QVariantList objects;
    for (const platform::TreeNode* n : items)
        if (n)
            objects.append(n->representedObject());
    return writeObjectsToPasteboard(objects, pasteboard);
}

bool MYDragController::collectionViewWriteItemsAtIndexesToPasteboard(MYListView* view,
                                                                     const QList<int>& indexes,
                                                                     platform::Pasteboard& pasteboard)
{
    return tableViewWriteRowsWithIndexesToPasteboard(view, indexes, pasteboard);
}

bool MYDragController::comesFrom(const DraggingInfo& info, MYListView* view) const
{
    return view && info.source && info.source == view->listWidget();
}

int MYDragController::tableViewValidateDropProposedRowProposedDropOperation(MYListView* view,
                                                                            const DraggingInfo& info,
                                                                            qint32 row,
                                                                            DropOperation operation)
{
    if (!view || !view->isListEnabled())
        return DragOperation::None;
    if (!comesFrom(info, view))
        return DragOperation::Every;
    if (!view->localDragAndDrop())
        return DragOperation::None;
    if (operation == DropOperation::On)
        view->setDropRow(row, true);
    const int selected = view->listSelectedRow();
    if (row == selected || row == selected + 1)
        return DragOperation::None;
    return DragOperation::Generic;
}

int MYDragController::outlineViewValidateDropProposedItemProposedChildIndex(MYListView* view,
                                                                            const DraggingInfo& info,
                                                                            const platform::TreeNode* item,
                                                                            qint64 index)
{
    if (!view || !view->isListEnabled())
        return DragOperation::None;
    if (!comesFrom(info, view))
        return index == -1 ? DragOperation::Generic : DragOperation::None;
    if (!view->localDragAndDrop())
        return DragOperation::None;
    const QString target = pathTextOf(item);
    const QString slot = platform::format(QStringLiteral("%@%ld/"), {target, index});
    const QString slotBefore = platform::format(QStringLiteral("%@%ld/"), {target, index - 1});
    const QList<const platform::TreeNode*> nodes = view->listSelectedNodes();
    for (const platform::TreeNode* n : nodes) {
        const QString path = pathTextOf(n);
        if (path == slot || path == slotBefore)
            return DragOperation::None;
        if (item && target.startsWith(path))
            return DragOperation::None;
    }
    if (index != -1)
        view->setDropItem(item, index);
    return DragOperation::Generic;
}

int MYDragController::collectionViewValidateDropProposedIndexDropOperation(MYListView* view,
                                                                           const DraggingInfo& info,
                                                                           qint64 index,
                                                                           DropOperation operation)
{
    if (!view)
        return DragOperation::None;
    if (comesFrom(info, view) && !view->localDragAndDrop())
        return DragOperation::None;
    if (operation == DropOperation::On)
        return DragOperation::None;
    view->setDropIndex(index, true);
    return DragOperation::Every;
}

void MYDragController::noteDrop(MYListView* view, const DraggingInfo& info, qint64 row)
{
    m_lastDropSource = info.source;
    m_lastDropDestination = view ? view->listWidget() : nullptr;
    m_lastDropRow = row;
}

void MYDragController::clearInternalObjects()
{
    detail::internalDragAndDropObject().clear();
}

bool MYDragController::tableViewAcceptDropRowDropOperation(MYListView* view, const DraggingInfo& info,
                                                           qint32 row, DropOperation operation)
{
    noteDrop(view, info, row);
    m_lastDragInfo = info;
    const platform::Pasteboard pasteboard(info.data.get());
    bool result = false;
    if (!view) {
        result = false;
    } else if (comesFrom(info, view)) {
        const QVariantList moving = view->listSelectedObjects();
        // The row above the gap may itself be moving: the anchor is then the nearest row above it
        // that stays, so the moving rows are not inserted after one of themselves.
        QVariant node;
        for (qint64 r = qint64(row) - 1; r >= 0; --r) {
            const QVariant o = view->listObjectAtRow(r);
            if (platform::isNil(o) || !containsObject(moving, o)) {
                node = o;
                break;
            }
        }
        m_lastDropObject = node;
        result = moveObjectsToNodeAtIndex(moving, node, qint64(row) - 1);
    } else if (operation == DropOperation::Above) {
        const QVariant node = row >= 1 ? view->listObjectAtRow(row - 1) : QVariant();
        m_lastDropObject = node;
        result = readObjectsFromPasteboardAboveNode(pasteboard, node);
    } else {
        const QVariant node = view->listObjectAtRow(row);
        m_lastDropObject = node;
        result = readObjectsFromPasteboardToNode(pasteboard, node);
    }
    clearInternalObjects();
    return result;
}

bool MYDragController::outlineViewAcceptDropItemChildIndex(MYListView* view, const DraggingInfo& info,
                                                           const platform::TreeNode* item, qint64 index)
{
    noteDrop(view, info, index);
    m_lastDropObject = item ? item->representedObject() : QVariant();
    const platform::Pasteboard pasteboard(info.data.get());
    bool result = false;
    if (view && comesFrom(info, view)) {
        const QVariantList moving = view->listSelectedObjects();
        result = moveObjectsToNodeAtIndex(moving, m_lastDropObject, index - 1);
    } else if (view) {
        result = readObjectsFromPasteboardToNode(pasteboard, m_lastDropObject);
    }
    clearInternalObjects();
    return result;
}

bool MYDragController::collectionViewAcceptDropIndexDropOperation(MYListView* view, const DraggingInfo& info,
                                                                  qint64 index, DropOperation)
{
    noteDrop(view, info, index);
    const platform::Pasteboard pasteboard(info.data.get());
    bool result = false;
    if (view && comesFrom(info, view))
        result = moveObjectsToNodeAtIndex(view->listSelectedObjects(), QVariant(), index);
    else if (view)
        result = readObjectsFromPasteboardToNode(pasteboard, QVariant());
    clearInternalObjects();
    return result;
}

QVariantList listPrepareReorder(const QVariantList& allObjects, const QVariantList& movingObjects,
                                const QString& key)
{
    const QVariantList sorted = MyArray::sortedArrayUsingKeyAscending(allObjects, key, true);
    QVariantList out;
    out.reserve(sorted.size());
    for (const QVariant& o : sorted)
        if (!containsObject(movingObjects, o))
            out.append(o);
    return out;
}

void listInsertObjectAfter(QVariantList& list, const QVariantList& objects, const QVariant& node)
{
    list_insert_after(list, objects, node);
}

void listInsertObjectBefore(QVariantList& list, const QVariantList& objects, const QVariant& node)
{
    list_insert_before(list, objects, node);
}

void listStoreOrder(const QVariantList& list, const QString& key)
{
    qint64 n = 1;
    for (const QVariant& o : list)
        (void)detail::setValueForKeyPath(o, key, QVariant(n++));
}

void listStoreOrderRecursive(const QVariantList& list, const QString& key, const QString& childrenKey)
{
    qint64 n = 1;
    for (const QVariant& o : list) {
        if (auto* mo = qobject_cast<platform::ManagedObject*>(o.value<QObject*>()))
            (void)NSManagedObject_ext::setIntegerForKey(mo, n, key);
        else
            (void)detail::setValueForKeyPath(o, key, QVariant(n));
        ++n;
        const QVariant children = platform::valueForKey(o, childrenKey);
        if (platform::isList(children) && children.toList().size() > 1)
            listStoreOrderRecursive(children.toList(), key, childrenKey);
    }
}

} // namespace stroven
