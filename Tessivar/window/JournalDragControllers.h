#pragma once
// What the journal's lists do with drags: entries dragged out become links, URL lists and transfer
// records; drops on an entry list become entries; entries dropped on a tag toggle it; drops on the
// inspector's related list become relations; drags within a list reorder it. And the clipboard
// commands for entries.

#include "Stroven/interface/MYDragController.h"
#include "platform/controllers/ArrayController.h"

#include <QPointer>

#include <functional>

namespace tessivar {

class InspectorController;
class SingleTokenCell;

// The entries of a drag from an entry list, for the tag and related lists of this process.
inline const QString kItemListType = QStringLiteral("ITEM_LIST");

class JournalDragController : public stroven::MYDragController
{
    Q_OBJECT
public:
    using stroven::MYDragController::MYDragController;
    QPointer<platform::ArrayController> allEntries;
    // The keys held as a drag starts; the keyboard's state unless set (tests).
    std::function<Qt::KeyboardModifiers()> modifiers;

    QStringList registeredDragTypes() override;
    QStringList registeredServiceTypes() override;
    bool writeObjectsToPasteboard(const QVariantList& objects, platform::Pasteboard& pasteboard) override;
    bool writeObjectsToService(const QVariantList& objects, platform::Pasteboard& pasteboard) override;
    bool readObjectsFromPasteboardAboveNode(const platform::Pasteboard& pasteboard, const QVariant& node) override;
    bool moveObjectsToNodeAtIndex(const QVariantList& objects, const QVariant& node, qint64 index) override;
    bool removeObjects(const QVariantList& objects) override;
    // The cell's text for text cells; none for others.
    static QVariant toolTipForCell(const QVariant& value);
};

class TagDragController : public stroven::MYDragController
{
    Q_OBJECT
public:
    using stroven::MYDragController::MYDragController;
    QPointer<platform::ArrayController> allEntries;
    QPointer<platform::ArrayController> tagItems;

    bool readObjectsFromPasteboardToNode(const platform::Pasteboard& pasteboard, const QVariant& node) override;
    bool moveObjectsToNodeAtIndex(const QVariantList& objects, const QVariant& node, qint64 index) override;
    // A group row as a heading, a tag row in its colour.
    void willDisplayCell(SingleTokenCell& cell, const QVariant& row);
};

class RelatedDragController : public stroven::MYDragController
{
    Q_OBJECT
public:
    using stroven::MYDragController::MYDragController;
    QPointer<platform::ArrayController> selectedEntries;
    QPointer<InspectorController> inspectorController;

    QStringList registeredDragTypes() override;
    QStringList registeredServiceTypes() override;
    bool writeObjectsToService(const QVariantList& objects, platform::Pasteboard& pasteboard) override;
    bool readObjectsFromPasteboardAboveNode(const platform::Pasteboard& pasteboard, const QVariant& node) override;
};

class ClipboardActions : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // The first entry's location: a path for a file, else the URL text.
    Q_INVOKABLE void copyPath(const QVariantList& entries);
    Q_INVOKABLE void copyAsVovuzorad(const QVariantList& entries);
};

// The "ITEM_LIST" entries of the drag under way in this process; empty when there is none.
QVariantList draggedEntries(const platform::Pasteboard& pasteboard);
// Whether Alt (Option) alone is held.
bool optionAlone(Qt::KeyboardModifiers modifiers);

} // namespace tessivar
