#pragma once
// Target and action of a menu item: triggering the item calls target->action(item) by name. Items
// carry them, with their tag and indentation level, as properties, so copies can take them over.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

namespace stroven::detail {

void setTargetAction(QAction* item, QObject* target, const QByteArray& action);
QObject* targetOf(const QAction* item);
QByteArray actionOf(const QAction* item);
// Target, action, tag and indentation level.
void copyItemSettings(const QAction* from, QAction* to);
// The menu among the item's associated objects; null when it is in none.
QMenu* menuOf(const QAction* item);
// The items that still exist.
QList<QAction*> liveItems(const QList<QPointer<QAction>>& items);
// Takes the items out of their menus and deletes them (with their submenus when `withSubmenus`).
void removeItems(QList<QPointer<QAction>>& items, bool withSubmenus);

} // namespace stroven::detail
