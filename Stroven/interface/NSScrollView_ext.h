#pragma once
// Scrolling a document to its top or its end (documents here always grow downwards).

class QAbstractScrollArea;
class QObject;

namespace stroven::NSScrollView_ext {

void scrollToBeginningOfDocument(QAbstractScrollArea* self, QObject* sender);
void scrollToEndOfDocument(QAbstractScrollArea* self, QObject* sender);

} // namespace stroven::NSScrollView_ext
