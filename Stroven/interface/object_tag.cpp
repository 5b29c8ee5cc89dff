#include "Stroven/interface/object_tag.h"

#include "Stroven/interface/InterfaceLog_p.h"

#include <QObject>
#include <QVariant>

namespace stroven {

namespace detail {
Q_LOGGING_CATEGORY(lcInterface, "stroven.interface", QtInfoMsg)
}

int object_tag(const QObject* object)
{
    if (!object)
        return 0;
    bool ok = false;
    const int tag = object->property("tag").toInt(&ok);
    return ok ? tag : 0;
}

void set_object_tag(QObject* object, int tag)
{
    if (object)
        object->setProperty("tag", tag);
}

} // namespace stroven
