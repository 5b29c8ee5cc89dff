#include "Tessivar/journal/XMLImporter.h"

#include "Stroven/foundation/MYXMLReader.h"
#include "Stroven/foundation/MyManagedObjectContext_ext.h"
#include "Stroven/foundation/NSString_ext.h"
#include "Stroven/foundation/mymacros.h"
#include "Tessivar/journal/ExchangeText_p.h"
#include "Tessivar/journal/JournalEntry.h"
#include "Tessivar/journal/JournalLog_p.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace tessivar {

namespace {

// What an import may read; a journal file of a million entries stays well below.
constexpr qint64 maxFileBytes = 512 * 1024 * 1024;

QVariant firstOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        return list.isEmpty() ? QVariant() : list.first();
    }
    return value;
}

// The trimmed text of a value element; nullopt when the element is absent or holds anything but text.
std::optional<QString> elementText(const QVariantMap& entry, const QString& name)
{
    const QVariant value = firstOf(entry.value(name));
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap element = value.toMap();
    for (auto it = element.cbegin(); it != element.cend(); ++it)
        if (it.key() != QLatin1String("text"))
            return std::nullopt;
    const QVariant text = element.value(QStringLiteral("text"));
    if (text.isValid() && text.typeId() != QMetaType::QString)
        return std::nullopt;
    // A document in UTF-16 may hold what XML cannot, lone surrogates included.
    return stroven::NSString_ext::trim(detail::xmlCharacters(text.toString()));
}

bool isUuid(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return form.match(text).hasMatch();
}

} // namespace

QVariantList XMLImporter::xml_obj_to_array(const QVariant& value)
{
    if (value.typeId() == QMetaType::QVariantList)
        return value.toList();
    if (value.isValid())
        return {value};
    return {};
}

XMLImporter::Result XMLImporter::importDataToContext(const QString& path, platform::ObjectContext* context)
{
    const QUrl url(path);
    const QString local = url.isLocalFile() ? url.toLocalFile() : path;
    // A pipe would block the open, a device never end: only plain files are read, their size known.
    const QFileInfo info(local);
    if (info.exists() && !info.isFile())
        return {0, 0, QStringLiteral("it is not a plain file")};
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly))
        return {0, 0, file.errorString()};
    if (file.size() > maxFileBytes)
        return {0, 0, QStringLiteral("the file is larger than %1 bytes").arg(maxFileBytes)};
    return importXmlToContext(file.readAll(), context);
}

XMLImporter::Result XMLImporter::importXmlToContext(const QByteArray& data, platform::ObjectContext* context)
{
    Result result;
    QString error;
    const auto document = stroven::MYXMLReader::dictionaryWithXMLDataError(data, &error);
    if (!document) {
        result.error = error;
        return result;
    }
    const QVariant journal = firstOf(document->value(QStringLiteral("journal")));
    if (journal.typeId() != QMetaType::QVariantMap) {
        result.error = QStringLiteral("the file holds no journal");
        return result;
    }
    const QVariantList entries = xml_obj_to_array(journal.toMap().value(QStringLiteral("entry")));
    for (const QVariant& element : entries) {
        if (element.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap entry = element.toMap();
        QVariantMap values;
        const std::pair<const char*, const char*> texts[] = {
            {"app_id", "app_id"}, {"app_name", "app_name"}, {"title", "win_name"}, {"url_path", "url_path"}};
        for (const auto& [elementName, attribute] : texts)
            if (const auto text = elementText(entry, QLatin1String(elementName)))
                values.insert(QLatin1String(attribute), *text);
        if (const auto count = elementText(entry, QStringLiteral("stare_count"))) {
            bool ok = false;
            const qint64 n = count->toLongLong(&ok);
            if (ok)
                values.insert(QStringLiteral("stare_count"), n);
        }
        if (const auto start = elementText(entry, QStringLiteral("start_date"))) {
            const QDateTime date = stroven::string_to_date_gmt(*start, detail::xmlDateForm);
            if (date.isValid())
                values.insert(QStringLiteral("start_date"), date);
        }
        if (const auto end = elementText(entry, QStringLiteral("end_date")))
            values.insert(QStringLiteral("end_date"), stroven::string_to_date_gmt(*end, detail::xmlDateForm));

        QString recid =
            firstOf(entry.value(QStringLiteral("id"))).typeId() == QMetaType::QString
                ? stroven::NSString_ext::trim(firstOf(entry.value(QStringLiteral("id"))).toString())
                : QString();
        // Entry ids name image and link files: outside text that is no id gets one of ours.
        if (!isUuid(recid)) {
            const QString made = stroven::mk_uuid();
            qCInfo(detail::lcJournal).noquote() << "imported entry without a usable id gets" << made;
            recid = made;
        }
        if (const auto inserted = mergeItemWithIDInContext(values, recid, context))
            ++(*inserted ? result.inserted : result.updated);
    }
    _recordcache.reset();
    return result;
}

std::optional<bool> XMLImporter::mergeItemWithIDInContext(const QVariantMap& values, const QString& recid,
                                                          platform::ObjectContext* context)
{
    if (!_recordcache) {
        const auto all = stroven::MyManagedObjectContext_ext::entitiesMatching(
            context, QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"));
        if (!all) {
            qCWarning(detail::lcJournal).noquote()
                << QStringLiteral("error:%1").arg(QStringLiteral("the journal's entries cannot be read"));
            return std::nullopt;
        }
        QHash<QString, platform::ManagedObject*> cache;
        cache.reserve(10000);
        for (platform::ManagedObject* entry : *all)
            cache.insert(entry->valueForKey(QStringLiteral("recid")).toString(), entry);
        _recordcache = std::move(cache);
    }
    platform::ManagedObject* entry = _recordcache->value(recid);
    const bool inserted = !entry;
    if (inserted) {
        entry = stroven::MyManagedObjectContext_ext::insertNewEntity(context, QStringLiteral("JournalEntry"));
        if (!entry) {
            qCWarning(detail::lcJournal) << "error: no entry could be made for an imported element";
            return std::nullopt;
        }
        entry->setValueForKey(QStringLiteral("recid"), recid);
        entry->setValueForKey(QStringLiteral("start_date"), QDateTime::currentDateTimeUtc());
        entry->setValueForKey(QStringLiteral("stare_count"), qint64(0));
        // A repeated id in the file updates the entry its first occurrence made.
        _recordcache->insert(recid, entry);
    }
    const auto isEmpty = [](const QVariant& value) {
        return !value.isValid() || value.isNull() ||
               (value.typeId() == QMetaType::QString && value.toString().isEmpty()) ||
               (value.typeId() == QMetaType::QDateTime && !value.toDateTime().isValid());
    };
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!isEmpty(it.value())) {
            entry->setValueForKey(it.key(), it.value());
            continue;
        }
        // An empty element clears; a value that is already empty stays as it is, so an entry's own
        // export changes nothing (what the entry derives from it included).
        if (!isEmpty(entry->valueForKey(it.key())))
            entry->setValueForKey(it.key(), QVariant());
    }
    return inserted;
}

} // namespace tessivar
