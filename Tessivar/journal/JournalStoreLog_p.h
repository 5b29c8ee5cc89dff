#pragma once
#include <QLoggingCategory>

namespace tessivar::detail {
Q_DECLARE_LOGGING_CATEGORY(lcJournalStore)
}
