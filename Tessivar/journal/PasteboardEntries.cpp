#include "Tessivar/journal/PasteboardEntries.h"

#include "Stroven/foundation/MyManagedObjectContext_ext.h"
#include "Stroven/foundation/NSPasteboard_ext.h"
#include "Stroven/foundation/NSString_ext.h"
#include "Stroven/foundation/myfiles.h"
#include "Stroven/foundation/mymacros.h"
#include "Tessivar/journal/JournalLog_p.h"
#include "Tessivar/journal/JournalSupport_p.h"
#include "Tessivar/journal/PlainFileName_p.h"
#include "Tessivar/journal/RecordingRules.h"
#include "Tessivar/journal/TagFunctions.h"
#include "Tessivar/journal/TextScraps.h"
#include "Tessivar/journal/TransferArchive_p.h"
#include "platform/files/AtomicWrite.h"
#include "platform/pasteboard/ApplicationName.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"
#include "platform/values/Values.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextDocument>

namespace tessivar {

namespace {

const QString kRecordApplication = QStringLiteral("Record");
const QString kPromisedNameFormat = QStringLiteral("application/x-moz-file-promise-dest-filename");
const QString kOctetStreamFormat = QStringLiteral("application/octet-stream");

QVariant textOrNil(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QString textOf(const platform::ManagedObject* object, const QString& key)
{
    const QVariant value = object->valueForKey(key);
    if (platform::isUrl(value))
        return value.toUrl().isEmpty() ? QString() : value.toUrl().toString(QUrl::FullyEncoded);
    return platform::isString(value) ? value.toString() : QString();
}

// The url_path text of a URL: file URLs in the journal's own spelling, others as they are.
QString urlPathText(const QUrl& url)
{
    if (!url.isValid() || url.isEmpty())
        return {};
    const QString text = url.toString(QUrl::FullyEncoded);
    if (url.isLocalFile()) {
        const QString path = pathForFileURLText(text);
        if (!path.isEmpty())
            return fileURLTextForPath(path);
    }
    return mkProperURLPath(text);
}

// Entries of a list that a maker filled; nothing for none.
std::optional<EntryList> nonEmpty(const EntryList& entries)
{
    if (entries.isEmpty())
        return std::nullopt;
    return entries;
}

void copyThumbnail(platform::ManagedObject* entry, const QString& urlText)
{
    const QString source = detail::importableThumbnailPath(urlText);
    const QString folder = entry->valueForKey(QStringLiteral("JOURNAL_SUPPORT_PATH_IMAGES")).toString();
    if (source.isEmpty() || folder.isEmpty() || !stroven::mk_dirs(folder))
        return;
    // The extension becomes part of a file name: only a short plain one is taken as it is.
    QString extension = stroven::path_basename_ext(pathForFileURLText(urlText)).toLower();
    static const QRegularExpression plainExtension(QStringLiteral("^[a-z0-9]{1,8}$"));
    if (!plainExtension.match(extension).hasMatch()) {
        QImageReader reader(source);
        extension = QString::fromLatin1(reader.format()).toLower();
        if (extension == QStringLiteral("jpeg"))
            extension = QStringLiteral("jpg");
    }
    const QString recid = entry->valueForKey(QStringLiteral("recid")).toString();
    const QString target = QString(folder + QLatin1Char('/') + recid + QLatin1Char('.') + extension);
    if (!stroven::cp_file(source, target))
        qCInfo(detail::lcJournal) << "the thumbnail of an imported entry was not copied";
}

} // namespace

platform::ManagedObject* createJournalItemMC(platform::ObjectContext* context, const QString& applicationName,
                                             const QString& title, const QUrl& url)
{
    if (!context) {
        qCWarning(detail::lcJournal, "MC is NIL");
        return nullptr;
    }
    platform::ManagedObject* entry =
        stroven::MyManagedObjectContext_ext::insertNewEntity(context, QStringLiteral("JournalEntry"));
    if (!entry) {
        qCWarning(detail::lcJournal) << "the context has no journal entries";
        return nullptr;
    }
    QString name = title;
    const qsizetype cut = name.indexOf(QChar(0x25A0));
    if (cut >= 0)
        name.truncate(cut);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    entry->setValueForKey(QStringLiteral("recid"), stroven::mk_uuid());
    entry->setValueForKey(QStringLiteral("stare_count"), qint64(1));
    entry->setValueForKey(QStringLiteral("start_date"), now);
    entry->setValueForKey(QStringLiteral("end_date"), now);
    entry->setValueForKey(QStringLiteral("url_path"), textOrNil(urlPathText(url)));
    entry->setValueForKey(QStringLiteral("app_name"), textOrNil(applicationName));
    entry->setValueForKey(QStringLiteral("win_name"), textOrNil(stroven::NSString_ext::trim(name)));
    entry->setValueForKey(QStringLiteral("tags"), textOrNil(activeTags(context)));
    entry->setValueForKey(QStringLiteral("is_flagged"), false);
    return entry;
}

std::optional<EntryList> createFromPasteboard(platform::ObjectContext* context,
                                              const platform::Pasteboard& pasteboard)
{
    if (!context)
        return std::nullopt;
    if (auto imported = import_transferable(context, pasteboard))
        return imported;

    EntryList entries;
    const auto add = [&](const QString& title, const QUrl& url) {
        if (auto* entry = createJournalItemMC(context, kRecordApplication, title, url))
            entries.append(entry);
    };
    if (const auto files = stroven::NSPasteboard_ext::fileList(pasteboard)) {
        for (const QString& path : *files)
            add(stroven::path_basename(path), QUrl::fromLocalFile(path));
    } else if (const auto link = stroven::NSPasteboard_ext::URLLink(pasteboard)) {
        add(link->name().value_or(link->stringValue()), link->url());
    } else if (const auto text = stroven::NSPasteboard_ext::attributedString(pasteboard)) {
        const auto scrap = writeScrapTextData(context, *text);
        // A scrap that was not written would leave an entry pointing at nothing, the text lost.
        if (scrap && stroven::dir_exists(scrap->url().toLocalFile()))
            add(scrap->name().value_or(QString()), scrap->url());
    }
    return nonEmpty(entries);
}

std::optional<EntryList> import_transferable(platform::ObjectContext* context,
                                             const platform::Pasteboard& pasteboard)
{
    if (!context)
        return std::nullopt;
    const auto data = pasteboard.dataForType(kQuatrelTransferableType);
    if (!data)
        return std::nullopt;
    const auto records = detail::unarchiveRecords(*data);
    if (!records) {
        qCInfo(detail::lcJournal) << "the pasteboard's transfer data does not unarchive";
        return std::nullopt;
    }
    EntryList entries;
    for (const QVariantMap& record : *records) {
        const QString appId = record.value(QStringLiteral("appid")).toString();
        const QString name = platform::applicationDisplayName(appId).value_or(kRecordApplication);
        const QUrl url(record.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
        platform::ManagedObject* entry =
            createJournalItemMC(context, name, record.value(QStringLiteral("title")).toString(), url);
        if (!entry)
            continue;
        entry->setValueForKey(QStringLiteral("app_id"), textOrNil(appId));
        entry->setValueForKey(QStringLiteral("comments"),
                              textOrNil(record.value(QStringLiteral("comments")).toString()));
        const QString thumbnail = record.value(QStringLiteral("thumbnail")).toString();
        if (!thumbnail.isEmpty())
            copyThumbnail(entry, thumbnail);
        entries.append(entry);
    }
    return nonEmpty(entries);
}

void export_transferable(const EntryList& entries, platform::Pasteboard& pasteboard)
{
    QList<QVariantMap> records;
    for (const platform::ManagedObject* entry : entries) {
        if (!entry)
            continue;
        QVariantMap record;
        const auto put = [&](const QString& key, const QString& value) {
            if (!value.isEmpty())
                record.insert(key, value);
        };
        put(QStringLiteral("title"), textOf(entry, QStringLiteral("win_name")));
        put(QStringLiteral("appid"), textOf(entry, QStringLiteral("app_id")));
        put(QStringLiteral("url"), textOf(entry, QStringLiteral("resolvedURL")));
        put(QStringLiteral("comments"), textOf(entry, QStringLiteral("comments")));
        put(QStringLiteral("thumbnail"), textOf(entry, QStringLiteral("journalImageURL")));
        records.append(record);
    }
    pasteboard.setDataForType(detail::archivedRecords(records), kQuatrelTransferableType);
}

QList<PromisedFile> promisedFilesOfDrop(const platform::Pasteboard& drop)
{
    const QMimeData* data = drop.mimeData();
    if (!data || !data->hasFormat(kPromisedNameFormat))
        return {};
    const QString name = stroven::NSString_ext::trim(QString::fromUtf8(data->data(kPromisedNameFormat)));
    QString format = data->hasFormat(kOctetStreamFormat) ? kOctetStreamFormat : QString();
    if (format.isEmpty()) {
        const QStringList formats = data->formats();
        for (const QString& f : formats) {
            if (f.startsWith(QStringLiteral("image/"))) {
                format = f;
                break;
            }
        }
    }
    if (name.isEmpty() || format.isEmpty())
        return {};
    return {PromisedFile{name, data->data(format)}};
}

std::optional<EntryList> savePromissedFiles(platform::ObjectContext* context,
                                            const QList<PromisedFile>& files)
{
    const QString support = detail::supportFolderOf(context);
    if (support.isEmpty())
        return std::nullopt;
    const QString folder = QString(support + QStringLiteral("/Scraps"));
    if (!stroven::mk_dirs(folder)) {
        qCWarning(detail::lcJournal) << "cannot make the folder" << folder;
        return EntryList{};
    }
    EntryList entries;
    for (const PromisedFile& file : files) {
        const QString name = detail::plainFileName(file.name);
        if (name.isEmpty())
            continue;
        const QString path = stroven::mk_unique_filename(QString(folder + QLatin1Char('/') + name));
        QString error;
        if (!platform::writeFileAtomically(path, file.data, &error)) {
            qCWarning(detail::lcJournal) << "cannot write the dropped file" << path << error;
            continue;
        }
        if (auto* entry = createJournalItemMC(context, kRecordApplication, name, QUrl::fromLocalFile(path)))
            entries.append(entry);
    }
    return entries;
}

std::optional<EntryList> savePromissedFiles(platform::ObjectContext* context,
                                            const platform::Pasteboard& drop)
{
    return savePromissedFiles(context, promisedFilesOfDrop(drop));
}

namespace detail {

QString importableThumbnailPath(const QString& urlText)
{
    const QUrl url(urlText, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QStringLiteral("file"), Qt::CaseInsensitive) != 0 ||
        !(url.host().isEmpty() || url.host() == QStringLiteral("localhost")))
        return {};
    const QString path = pathForFileURLText(urlText);
    if (path.isEmpty())
        return {};
    // A link may point anywhere: what counts is the file it ends at.
    const QFileInfo info(QFileInfo(path).canonicalFilePath());
    if (info.filePath().isEmpty() || !info.isFile() || !info.isReadable() || info.size() <= 0 ||
        info.size() > kMaxThumbnailBytes)
        return {};
    QImageReader reader(info.filePath());
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return {};
    return info.filePath();
}

} // namespace detail

} // namespace tessivar
