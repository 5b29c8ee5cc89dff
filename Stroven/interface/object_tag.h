#pragma once
// The tag of a menu item, segment or sender: its integer property "tag", 0 when it has none.

class QObject;

namespace stroven {

int object_tag(const QObject* object);
void set_object_tag(QObject* object, int tag);

} // namespace stroven
