#pragma once
// Any table's objects through its content binding: the controller is the object the view's "content"
// binding observes. Without one every answer is empty (-1 for rowOfObject).

#include "platform/controllers/ArrayController.h"

#include <QList>
#include <QVariant>
#include <QVariantList>

class QTreeView;
class QWidget;

namespace stroven::NSTableView_ext {

platform::ArrayController* contentController(const QWidget* self);
QVariantList selectedObjects(const QWidget* self);
// nil for a row outside the arranged objects.
QVariant objectAtRow(const QWidget* self, qint64 row);
// In row order; rows outside the arranged objects are skipped.
QVariantList objectsAtRows(const QWidget* self, const QList<int>& rows);
int rowOfObject(const QWidget* self, const QVariant& object);
// Only an object among the arranged ones becomes the selection.
void selectObject(const QWidget* self, const QVariant& object);
// Logical indexes; 0 when every column is hidden.
int indexOfFirstVisibleColumn(const QTreeView* self);
int indexOfLastVisibleColumn(const QTreeView* self);

} // namespace stroven::NSTableView_ext
