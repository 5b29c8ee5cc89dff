#include "Tessivar/journal/JournalSupport_p.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/myfiles.h"
#include "Tessivar/journal/JournalModel.h"
#include "platform/store/ObjectContext.h"
#include "platform/values/Values.h"

#include "Tessivar/journal/JournalLog_p.h"

namespace tessivar::detail {

Q_LOGGING_CATEGORY(lcJournal, "tessivar.journal", QtInfoMsg)

namespace {

QString folderText(const QVariant& value)
{
    if (!platform::isString(value))
        return {};
    const QString text = value.toString();
    return text.isEmpty() ? QString() : stroven::path_standardized(text);
}

} // namespace

QString supportFolderOf(const platform::ObjectContext* context)
{
    return context ? folderText(context->userInfoValue(kJournalSupportKey)) : QString();
}

QString applicationSupportFolder()
{
    return folderText(stroven::GlobalEnv::value(QStringLiteral("APP_SUPPORT")));
}

bool isInsideFolder(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    if (folder == QStringLiteral("/"))
        return path.size() > 1 && path.startsWith(u'/');
    return path.size() > folder.size() + 1 && path.startsWith(folder) && path.at(folder.size()) == u'/';
}

} // namespace tessivar::detail
