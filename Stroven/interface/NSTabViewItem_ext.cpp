#include "Stroven/interface/NSTabViewItem_ext.h"

#include <QTabWidget>

namespace stroven::NSTabViewItem_ext {

void selectThisTabViewItem(QWidget* self, QObject* sender)
{
    Q_UNUSED(sender);
    for (QWidget* p = self ? self->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(p); tabs && tabs->indexOf(self) >= 0) {
            tabs->setCurrentWidget(self);
            return;
        }
}

} // namespace stroven::NSTabViewItem_ext
