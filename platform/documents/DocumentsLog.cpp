#include "platform/documents/DocumentsLog_p.h"

namespace platform::detail {
Q_LOGGING_CATEGORY(lcDocuments, "platform.documents", QtInfoMsg)
}
