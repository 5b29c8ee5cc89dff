#include "Tessivar/window/JournalDragControllers.h"

#include "Tessivar/window/WindowObjects_p.h"

#include "Stroven/foundation/MYGlobalContext.h"
#include "Stroven/foundation/MYURLLink.h"
#include "Stroven/foundation/MyManagedObjectContext_ext.h"
#include "Stroven/foundation/NSPasteboard_ext.h"
#include "Tessivar/journal/JournalEntry.h"
#include "Tessivar/journal/LinkFiles.h"
#include "Tessivar/journal/PasteboardEntries.h"
#include "Tessivar/journal/RecordingRules.h"
#include "Tessivar/journal/TagFunctions.h"
#include "Tessivar/window/InspectorController.h"
#include "Tessivar/window/TagWidgets.h"
#include "Tessivar/window/WindowLog_p.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace tessivar {

using window::managed;
using window::wrap;

namespace pb = stroven::NSPasteboard_ext;
namespace ext = stroven::MyManagedObjectContext_ext;
using platform::PasteboardType::Filenames;
using platform::PasteboardType::String;
using platform::PasteboardType::URL;

namespace {


std::optional<stroven::MYURLLink> linkOf(const QVariant& v)
{
    auto* entry = qobject_cast<JournalEntry*>(v.value<QObject*>());
    if (!entry)
        return std::nullopt;
    return stroven::MYURLLink::URLWithStringAndName(entry->resolvedURL(), entry->niceTitle());
}

void renumber(platform::ObjectContext* context, const QString& entity, const QString& key, const QVariantList& moving,
              const QVariant& node)
{
    const auto all = ext::entitiesMatchingSortedBy(context, entity, QStringLiteral("TRUEPREDICATE"), key);
    QVariantList list;
    for (platform::ManagedObject* o : all.value_or(QList<platform::ManagedObject*>()))
        list.append(QVariant::fromValue<QObject*>(o));
    QVariantList ordered = stroven::listPrepareReorder(list, moving, key);
    stroven::listInsertObjectAfter(ordered, moving, node);
    stroven::listStoreOrder(ordered, key);
}

EntryList toEntries(const QVariantList& objects)
{
    EntryList list;
    for (const QVariant& v : objects)
        if (platform::ManagedObject* o = managed(v))
            list.append(o);
    return list;
}

} // namespace

bool optionAlone(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
           Qt::AltModifier;
}

QVariantList draggedEntries(const platform::Pasteboard& pasteboard)
{
    QVariantList entries;
    for (const QVariant& v : pb::internalObjectForType(pasteboard, kItemListType).toList())
        if (managed(v))
            entries.append(v);
    return entries;
}

// --- entry lists

QStringList JournalDragController::registeredDragTypes()
{
    return {QStringLiteral("application/x-moz-file-promise-dest-filename"), Filenames, URL, String,
            kQuatrelTransferableType, stroven::dragDropControllerInternalPboardType};
}

QStringList JournalDragController::registeredServiceTypes()
{
    return {URL, String};
}

bool JournalDragController::writeObjectsToPasteboard(const QVariantList& objects, platform::Pasteboard& pasteboard)
{
    const bool alone = optionAlone(modifiers ? modifiers() : QGuiApplication::queryKeyboardModifiers());
    if (objects.size() != 1) {
        QVariantList urls;
        for (const QVariant& v : objects)
            if (auto* entry = qobject_cast<JournalEntry*>(v.value<QObject*>()))
                urls.append(entry->resolvedURL());
        pb::setURLList(pasteboard, urls);
    } else if (alone) {
        // The link file is written now, also when the drag is cancelled later.
        auto* entry = qobject_cast<JournalEntry*>(objects.constFirst().value<QObject*>());
        if (const auto link = makeVovuzOrad(objects.constFirst(), entry ? entry->niceTitle() : QString(),
                                            QStringLiteral("XXX")))
            pb::setURLLink(pasteboard, *link);
    } else if (const auto link = linkOf(objects.constFirst())) {
        const QUrl url = link->url();
        const QString notePath = pathForFileURLText(url.toString());
        QFile rtf(notePath + QStringLiteral("/TXT.rtf"));
        if (QFileInfo(notePath).suffix().compare(QLatin1String("tessinoted"), Qt::CaseInsensitive) == 0 &&
            rtf.open(QIODevice::ReadOnly)) {
            pasteboard.clearContents();
            pasteboard.setDataForType(rtf.readAll(), platform::PasteboardType::RTF);
        } else {
            pb::setURLLink(pasteboard, *link);
        }
    }
    export_transferable(toEntries(objects), pasteboard);
    pb::setInternalObjectForType(pasteboard, objects, kItemListType);
    return true;
}

bool JournalDragController::writeObjectsToService(const QVariantList& objects, platform::Pasteboard& pasteboard)
{
    const auto link = objects.isEmpty() ? std::nullopt : linkOf(objects.constFirst());
    if (!link)
        return false;
    pb::setURLLink(pasteboard, *link);
    return true;
}

bool JournalDragController::readObjectsFromPasteboardAboveNode(const platform::Pasteboard& pasteboard, const QVariant&)
{
    platform::ObjectContext* context = allEntries ? allEntries->managedObjectContext() : nullptr;
    if (!context)
        return true;
    std::optional<EntryList> made = createFromPasteboard(context, pasteboard);
    if (!made || made->isEmpty())
        made = savePromissedFiles(context, pasteboard);
    QWidget* view = lastDropDestination();
    if (made && view && view->property("tag").toInt() == 10) {
        // Entries dropped here count as the last recorded application's.
        const QVariant app = stroven::MYGlobalContext::sharedInstance()
                                 ? stroven::MYGlobalContext::sharedInstance()->get(QStringLiteral("last_app_id"))
                                 : QVariant();
        for (platform::ManagedObject* entry : *made)
            entry->setValueForKey(QStringLiteral("app_id"), app);
    }
    return true;
}

bool JournalDragController::moveObjectsToNodeAtIndex(const QVariantList& objects, const QVariant& node, qint64)
{
    platform::ObjectContext* context = allEntries ? allEntries->managedObjectContext() : nullptr;
    if (context)
        renumber(context, QStringLiteral("JournalEntry"), QStringLiteral("orderid"), objects, node);
    return true;
}

bool JournalDragController::removeObjects(const QVariantList& objects)
{
    QStringList ids;
    for (const QVariant& v : objects)
        ids << platform::valueForKey(v, QStringLiteral("recid")).toString();
    qCInfo(lcJournalWindow).noquote() << QStringLiteral("removeObjects:%1").arg(ids.join(QStringLiteral(", ")));
    return false;
}

QVariant JournalDragController::toolTipForCell(const QVariant& value)
{
    return value.typeId() == QMetaType::QString ? value : QVariant();
}

// --- the tag list

bool TagDragController::readObjectsFromPasteboardToNode(const platform::Pasteboard& pasteboard, const QVariant& node)
{
    const QVariantList entries = draggedEntries(pasteboard);
    if (entries.isEmpty())
        return false;
    platform::ManagedObject* tag = managed(node);
    const QString name = tag ? tag->valueForKey(QStringLiteral("tag_name")).toString() : QString();
    if (name.isEmpty() || tag->valueForKey(QStringLiteral("is_group")).toBool())
        return false;
    for (const QVariant& v : entries) {
        platform::ManagedObject* entry = managed(v);
        if (hasTags(entry, {name}))
            removeTags(entry, {name});
        else
            setTags(entry, {name});
    }
    return true;
}

bool TagDragController::moveObjectsToNodeAtIndex(const QVariantList& objects, const QVariant& node, qint64)
{
    platform::ObjectContext* context = tagItems ? tagItems->managedObjectContext() : nullptr;
    if (context) {
        renumber(context, QStringLiteral("TagItem"), QStringLiteral("order"), objects, node);
        tagItems->rearrangeObjects();
    }
    return true;
}

void TagDragController::willDisplayCell(SingleTokenCell& cell, const QVariant& row)
{
    platform::ManagedObject* tag = managed(row);
    cell.isGroup = tag && tag->valueForKey(QStringLiteral("is_group")).toBool();
    QFont font = QGuiApplication::font();
    if (cell.isGroup) {
        cell.alignment = Qt::AlignRight;
        font.setPointSize(10);
        cell.textColor = Qt::gray;
        cell.color = QColor();
    } else {
        cell.alignment = Qt::AlignLeft;
        font.setPointSize(12);
        cell.textColor = Qt::white;
        cell.color = tag ? tag->valueForKey(QStringLiteral("tag_color")).value<QColor>() : QColor();
    }
    cell.font = font;
}

// --- the related list

QStringList RelatedDragController::registeredDragTypes()
{
    return {Filenames, URL, String, stroven::dragDropControllerInternalPboardType};
}

QStringList RelatedDragController::registeredServiceTypes()
{
    return {URL, String};
}

bool RelatedDragController::writeObjectsToService(const QVariantList& objects, platform::Pasteboard& pasteboard)
{
    const QVariant entry = objects.isEmpty() ? QVariant()
                                             : objects.constFirst().toMap().value(QStringLiteral("representedObject"));
    const auto link = linkOf(entry);
    if (!link)
        return false;
    pb::setURLLink(pasteboard, *link);
    return true;
}

bool RelatedDragController::readObjectsFromPasteboardAboveNode(const platform::Pasteboard& pasteboard, const QVariant&)
{
    platform::ObjectContext* context = inspectorController ? inspectorController->managedObjectContext() : nullptr;
    if (!context)
        return true;
    QVariantList dropped = draggedEntries(pasteboard);
    if (dropped.isEmpty())
        for (platform::ManagedObject* o : createFromPasteboard(context, pasteboard).value_or(EntryList()))
            dropped.append(QVariant::fromValue<QObject*>(o));
    const QVariantList selected = selectedEntries ? selectedEntries->arrangedObjects()
                                                  : inspectorController->selectedRecords();
    for (const QVariant& d : dropped)
        for (const QVariant& s : selected)
            recordRelation(context, platform::valueForKey(s, QStringLiteral("recid")).toString(),
                           platform::valueForKey(d, QStringLiteral("recid")).toString(), 1);
    inspectorController->findRelatedEntries();
    return true;
}

// --- clipboard

void ClipboardActions::copyPath(const QVariantList& entries)
{
    auto* entry = entries.isEmpty() ? nullptr : qobject_cast<JournalEntry*>(entries.constFirst().value<QObject*>());
    if (!entry)
        return;
    const QUrl url(entry->resolvedURL());
    const QString text = url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0
                             ? url.path()
                             : entry->resolvedURL();
    platform::Pasteboard& general = platform::Pasteboard::general();
    general.clearContents();
    general.setStringForType(text, String);
}

void ClipboardActions::copyAsVovuzorad(const QVariantList& entries)
{
    auto* entry = entries.isEmpty() ? nullptr : qobject_cast<JournalEntry*>(entries.constFirst().value<QObject*>());
    if (!entry)
        return;
    if (const auto link = makeVovuzOrad(entries.constFirst(), entry->winName(), std::nullopt))
        pb::setURLLink(platform::Pasteboard::general(), *link);
}

} // namespace tessivar
