#include "platform/documents/Documents_p.h"

namespace platform::detail {
Q_LOGGING_CATEGORY(lcDocuments, "platform.documents", QtInfoMsg)
}
