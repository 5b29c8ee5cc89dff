#pragma once
#include <QLoggingCategory>

namespace platform::detail {
Q_DECLARE_LOGGING_CATEGORY(lcDocuments)
}
