#pragma once
// The journal core's logging category, "tessivar.journal".

#include <QLoggingCategory>

namespace tessivar::detail {
Q_DECLARE_LOGGING_CATEGORY(lcJournal)
} // namespace tessivar::detail
