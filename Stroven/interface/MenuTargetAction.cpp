#include "Stroven/interface/MenuTargetAction_p.h"
#include "Stroven/interface/object_tag.h"

#include "platform/events/MethodInvoker.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace stroven::detail {

namespace {
constexpr const char* kTarget = "__target";
constexpr const char* kAction = "__action";
} // namespace

void setTargetAction(QAction* item, QObject* target, const QByteArray& action)
{
    const bool connected = item->property(kAction).isValid();
    item->setProperty(kTarget, QVariant::fromValue(QPointer<QObject>(target)));
    item->setProperty(kAction, action);
    if (connected)
        return;
    QObject::connect(item, &QAction::triggered, item, [item] {
        QObject* t = targetOf(item);
        const QByteArray a = actionOf(item);
        if (t && !a.isEmpty())
            (void)platform::invokeMethod(t, a, {QVariant::fromValue<QObject*>(item)});
    });
}

QObject* targetOf(const QAction* item)
{
    return item ? item->property(kTarget).value<QPointer<QObject>>().data() : nullptr;
}

QByteArray actionOf(const QAction* item)
{
    return item ? item->property(kAction).toByteArray() : QByteArray();
}

void copyItemSettings(const QAction* from, QAction* to)
{
    if (targetOf(from) || !actionOf(from).isEmpty())
        setTargetAction(to, targetOf(from), actionOf(from));
    set_object_tag(to, object_tag(from));
    to->setProperty("indentationLevel", from->property("indentationLevel"));
}

QMenu* menuOf(const QAction* item)
{
    if (!item)
        return nullptr;
    const QList<QObject*> objects = item->associatedObjects();
    for (QObject* o : objects)
        if (auto* menu = qobject_cast<QMenu*>(o))
            return menu;
    return nullptr;
}

QList<QAction*> liveItems(const QList<QPointer<QAction>>& items)
{
    QList<QAction*> out;
    for (const QPointer<QAction>& a : items)
        if (a)
            out.append(a);
    return out;
}

void removeItems(QList<QPointer<QAction>>& items, bool withSubmenus)
{
    const QList<QAction*> live = liveItems(items);
    items.clear();
    for (QAction* a : live) {
        if (QMenu* m = menuOf(a))
            m->removeAction(a);
        if (withSubmenus)
            delete a->menu();
        delete a;
    }
}

} // namespace stroven::detail
