#include "Stroven/interface/NSPopUpButton_ext.h"

#include "Stroven/foundation/Bindings.h"
#include "platform/controllers/ArrayController.h"

#include <QComboBox>

namespace stroven::NSPopUpButton_ext {

QVariant selectedObject(const QComboBox* self)
{
    if (!self)
        return QVariant();
    const auto info = Bindings::infoForBinding(self, QStringLiteral("contentValues"));
    auto* c = info ? qobject_cast<platform::ArrayController*>(info->observedObject.data()) : nullptr;
    const int index = self->currentIndex();
    if (!c || index < 0 || index >= c->arrangedCount())
        return QVariant();
    return c->arrangedObjects().at(index);
}

} // namespace stroven::NSPopUpButton_ext
