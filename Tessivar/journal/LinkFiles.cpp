#include "Tessivar/journal/LinkFiles.h"

#include "Stroven/foundation/NSString_ext_expand.h"
#include "Stroven/foundation/myfiles.h"
#include "Stroven/foundation/mymacros.h"
#include "Tessivar/journal/JournalLog_p.h"
#include "Tessivar/journal/RecordingRules.h"
#include "platform/files/AtomicWrite.h"
#include "platform/format/Format.h"
#include "platform/plist/PropertyList.h"
#include "platform/values/Values.h"

#include <QVariantMap>

namespace tessivar {

using stroven::MYURLLink;

namespace {

QString textOf(const QVariant& item, const QString& key)
{
    const QVariant value = platform::valueForKey(item, key);
    if (stroven::str_isNullOrEmpty(value))
        return {};
    return platform::isString(value) ? value.toString() : platform::description(value);
}

} // namespace

QString linkFilesFolder()
{
    return stroven::NSString_ext::stringByExpandingEnv(QStringLiteral("${APP_SUPPORT}/Links"));
}

QString makeTessiFile(const QVariant& item, const QString& path, const std::optional<QString>& journalId)
{
    QVariantMap link;
    const auto put = [&link](const QString& key, const QString& value) {
        if (!value.isEmpty())
            link.insert(key, value);
    };
    put(QStringLiteral("app_id"), textOf(item, QStringLiteral("app_id")));
    put(QStringLiteral("app_name"), textOf(item, QStringLiteral("app_name")));
    const QString resolved = textOf(item, QStringLiteral("resolvedURL"));
    put(QStringLiteral("url_path"), resolved.isEmpty() ? textOf(item, QStringLiteral("url_path")) : resolved);
    put(QStringLiteral("win_name"), textOf(item, QStringLiteral("win_name")));
    put(QStringLiteral("recid"), textOf(item, QStringLiteral("recid")));
    if (journalId)
        put(QStringLiteral("journalid"), *journalId);

    QString error;
    const QByteArray bytes = platform::plist::toData(link, platform::plist::Format::Xml, &error);
    if (bytes.isEmpty() || !platform::writeFileAtomically(path, bytes, &error)) {
        qCWarning(detail::lcJournal) << "cannot write the link file" << path << error;
        return {};
    }
    return path;
}

std::optional<MYURLLink> makeVovuzOrad(const QVariant& item, const QString& title,
                                       const std::optional<QString>& journalId)
{
    // The recid names a file: only a record id may.
    const QString recid = textOf(item, QStringLiteral("recid"));
    if (!isRecordID(recid)) {
        qCWarning(detail::lcJournal) << "no link file for an item without a record id";
        return std::nullopt;
    }
    const QString folder = linkFilesFolder();
    if (!stroven::mk_dirs(folder)) {
        qCWarning(detail::lcJournal) << "cannot make the folder" << folder;
        return std::nullopt;
    }
    const QString path = platform::format(QStringLiteral("%@/%@.vovuzorad"), {folder, recid});
    if (makeTessiFile(item, path, journalId).isNull())
        return std::nullopt;
    return MYURLLink::URLWithStringAndName(platform::format(QStringLiteral("vovuzorad://%@"), {recid}),
                                           title);
}

} // namespace tessivar
