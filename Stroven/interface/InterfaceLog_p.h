#pragma once
#include <QLoggingCategory>

namespace stroven::detail {
Q_DECLARE_LOGGING_CATEGORY(lcInterface)
}
