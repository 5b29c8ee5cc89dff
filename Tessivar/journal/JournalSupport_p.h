#pragma once
// The support folders that entries' paths are measured against.

#include <QString>

namespace platform {
class ObjectContext;
}

namespace tessivar::detail {

// The context's "JOURNAL_SUPPORT" path without a trailing "/"; nil when it has none.
QString supportFolderOf(const platform::ObjectContext* context);
// The application's support folder, the expanded ${APP_SUPPORT}.
QString applicationSupportFolder();
// Inside the folder: below it, on a "/" boundary (the folder itself is not inside).
bool isInsideFolder(const QString& path, const QString& folder);

} // namespace tessivar::detail
