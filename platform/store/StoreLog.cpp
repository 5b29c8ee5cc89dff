#include "platform/store/StoreLog_p.h"

namespace platform::detail {
Q_LOGGING_CATEGORY(lcStore, "platform.store", QtInfoMsg)
}
