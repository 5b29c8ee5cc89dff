#include "Stroven/interface/NSTabView_ext.h"

#include <QTabWidget>

namespace stroven::NSTabView_ext {

int indexOfSelectedTabView(const QTabWidget* self)
{
    return self ? self->currentIndex() : -1;
}

} // namespace stroven::NSTabView_ext
