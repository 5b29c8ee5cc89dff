#include "Stroven/interface/MenuTargetAction_p.h"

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
    to->setProperty("tag", from->property("tag"));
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

} // namespace stroven::detail
