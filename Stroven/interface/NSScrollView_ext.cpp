#include "Stroven/interface/NSScrollView_ext.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace stroven::NSScrollView_ext {

void scrollToBeginningOfDocument(QAbstractScrollArea* self, QObject* sender)
{
    Q_UNUSED(sender);
    if (!self)
        return;
    self->horizontalScrollBar()->setValue(self->horizontalScrollBar()->minimum());
    self->verticalScrollBar()->setValue(self->verticalScrollBar()->minimum());
}

void scrollToEndOfDocument(QAbstractScrollArea* self, QObject* sender)
{
    Q_UNUSED(sender);
    if (!self)
        return;
    self->horizontalScrollBar()->setValue(self->horizontalScrollBar()->minimum());
    self->verticalScrollBar()->setValue(self->verticalScrollBar()->maximum());
}

} // namespace stroven::NSScrollView_ext
