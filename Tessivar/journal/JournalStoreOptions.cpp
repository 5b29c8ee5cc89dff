#include "Tessivar/journal/JournalStoreOptions.h"

#include "Tessivar/journal/JournalStoreLog_p.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/myfiles.h"
#include "platform/files/OwnerOnly.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tessivar {

namespace {
bool isSafeToReplace(const QString& path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || path != QDir::cleanPath(path))
        return false;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString below = QDir::cleanPath(cache) + QStringLiteral("/Metadata/");
    return !cache.isEmpty() && path.startsWith(below) && path.size() > below.size();
}

} // namespace

QString prepareJournalRecordsFolder()
{
    const QString metadata = stroven::f(QStringLiteral("${APP_METADATA}"));
    const QString coredata = stroven::f(QStringLiteral("${APP_COREDATA}"));
    // The records hold the entries' titles and paths.
    if (metadata.isEmpty() || !platform::makeOwnerOnlyFolders(metadata))
        return {};
    if (stroven::is_link(coredata))
        return coredata;
    if (!isSafeToReplace(coredata)) {
        qCWarning(detail::lcJournalStore).noquote()
            << "the records folder" << coredata << "is not ours to replace";
        return {};
    }
    if (QFileInfo::exists(coredata) && !stroven::rm_dir(coredata))
        return {};
    if (!stroven::mk_dirs(QFileInfo(coredata).path()) || !stroven::ln_file(metadata, coredata)) {
        qCWarning(detail::lcJournalStore).noquote() << "cannot link" << coredata << "to" << metadata;
        return {};
    }
    return coredata;
}

platform::ExternalRecordOptions journalRecordOptions()
{
    platform::ExternalRecordOptions options;
    options.directory = prepareJournalRecordsFolder();
    options.extension = kJournalRecordExtension;
    options.format = platform::plist::Format::Xml;
    options.entities = {QStringLiteral("JournalEntry")};
    return options;
}

} // namespace tessivar
