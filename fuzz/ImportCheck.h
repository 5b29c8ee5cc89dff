#pragma once
// A small journal in an SQLite store, and what every import of outside bytes into it must keep, shared
// by the importer's fuzz target and its tests: entries the file does not name stay as they were in
// every field; tags, comments, type and flag never change; ids stay unique record ids; the journal then
// saves and reads back as it was; its own export imports whole; the same file a second time changes
// nothing more.

#include "Stroven/foundation/MYXMLReader.h"
#include "Stroven/foundation/MyManagedObjectContext_ext.h"
#include "Tessivar/journal/JournalEntry.h"
#include "Tessivar/journal/JournalModel.h"
#include "Tessivar/journal/XMLExporter.h"
#include "Tessivar/journal/XMLImporter.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/SqliteStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <memory>

namespace tessivar::importcheck {

// Never made on disk: paths inside it are compared as text only, and the exported fixtures stay the
// same from run to run.
inline const QString kSupport = QStringLiteral("/nonexistent/Journal Support");

inline const QString kWebId = QStringLiteral("6F1C2A44-0B3D-4E5F-8A9B-0C1D2E3F4A5B");
inline const QString kScrapId = QStringLiteral("7A2D3B55-1C4E-4F60-9BAC-1D2E3F405B6C");
inline const QString kFileId = QStringLiteral("8B3E4C66-2D5F-4071-ACBD-2E3F40516C7D");

using Entries = QList<platform::ManagedObject*>;

// Where the stores go: in memory when it can, since every checked import saves the journal
// (synchronous SQLite).
inline QString scratchBase()
{
    return QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

inline Entries all(platform::ObjectContext* context, const QString& entity = QStringLiteral("JournalEntry"))
{
    return stroven::MyManagedObjectContext_ext::entitiesMatchingSortedBy(
               context, entity, QStringLiteral("TRUEPREDICATE"), QStringLiteral("recid"))
        .value_or(Entries());
}

inline QDateTime gmt(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

// The fixture journal: a web page, a scrap of the journal (stored "./"), an outside file without end
// date, with the fields the file format does not carry set, and one relation.
inline void addFixtureEntries(platform::ObjectContext* context)
{
    struct Row
    {
        const QString& id;
        const char *title, *url;
        qint64 count;
        const char *start, *end, *appName, *appId, *tags, *comments;
        int type;
        bool flagged;
    };
    const Row rows[] = {
        {kWebId, "Plan \"Q\" & <more> 'x'", "https://example.org/a?b=1&c=%20", 3, "2026-12-19T04:49:42Z",
         "2026-12-19T05:00:00Z", "Browser", "org.browser", "work", "mine", 1, true},
        {kScrapId, "Notes \xE2\x80\x94 \xC3\xA9t\xC3\xA9", "./Scraps/note 1.txt", qint64(5'000'000'000),
         "2026-01-02T03:04:05Z", nullptr, "Editor", "org.editor", "home, later", nullptr, 0, false},
        {kFileId, "", "file://localhost/home/user/Documents/report.pdf", 0, "2025-06-30T23:59:59Z",
         "2025-07-01T00:10:00Z", "Viewer", "", nullptr, "kept", 3, false},
    };
    for (const Row& row : rows) {
        auto* e = context->insertNewObject(QStringLiteral("JournalEntry"));
        e->setValueForKey(QStringLiteral("recid"), row.id);
        e->setValueForKey(QStringLiteral("win_name"), QString::fromUtf8(row.title));
        e->setValueForKey(QStringLiteral("url_path"), QString::fromUtf8(row.url));
        e->setValueForKey(QStringLiteral("stare_count"), row.count);
        e->setValueForKey(QStringLiteral("start_date"), gmt(row.start));
        if (row.end)
            e->setValueForKey(QStringLiteral("end_date"), gmt(row.end));
        e->setValueForKey(QStringLiteral("app_name"), QString::fromUtf8(row.appName));
        e->setValueForKey(QStringLiteral("app_id"), QString::fromUtf8(row.appId));
        if (row.tags)
            e->setValueForKey(QStringLiteral("tags"), QString::fromUtf8(row.tags));
        if (row.comments)
            e->setValueForKey(QStringLiteral("comments"), QString::fromUtf8(row.comments));
        e->setValueForKey(QStringLiteral("type"), row.type);
        e->setValueForKey(QStringLiteral("is_flagged"), row.flagged);
    }
    auto* relation = context->insertNewObject(QStringLiteral("RelationEntry"));
    relation->setValueForKey(QStringLiteral("fromEntry"), kWebId);
    relation->setValueForKey(QStringLiteral("toEntry"), kScrapId);
    relation->setValueForKey(QStringLiteral("switch_count"), 2);
    relation->setValueForKey(QStringLiteral("start_date"), gmt("2026-12-19T04:50:00Z"));
}

inline std::unique_ptr<platform::ObjectContext> openJournal(const QString& storePath, QString* error)
{
    auto store = platform::SqliteStore::open(storePath, journalModel(), error);
    if (!store)
        return nullptr;
    auto context = std::make_unique<platform::ObjectContext>(journalModel());
    if (!context->setPersistentStore(std::move(store))) {
        *error = QStringLiteral("the store was refused");
        return nullptr;
    }
    context->setUserInfoValue(kJournalSupportKey, kSupport);
    return context;
}

// Makes the saved fixture journal at the path (a store file that does not exist yet).
inline QString makeFixtureStore(const QString& path)
{
    QString error;
    auto context = openJournal(path, &error);
    if (!context)
        return error;
    addFixtureEntries(context.get());
    return context->save(&error) ? QString() : error;
}

// Every stored attribute of every object of the entity, by recid (relations by position).
inline QMap<QString, QVariantMap> snapshot(platform::ObjectContext* context,
                                           const QString& entity = QStringLiteral("JournalEntry"))
{
    QMap<QString, QVariantMap> result;
    const Entries objects = all(context, entity);
    for (qsizetype i = 0; i < objects.size(); ++i) {
        const QString key = entity == QLatin1String("JournalEntry")
                                ? objects[i]->valueForKey(QStringLiteral("recid")).toString()
                                : QString::number(i);
        result.insert(key, objects[i]->dictionaryRepresentation());
    }
    return result;
}

// Every text of the parsed document, so an id written with character references is still found.
inline void collectTexts(const QVariant& value, QStringList& out)
{
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            out.append(it.key());
            collectTexts(it.value(), out);
        }
    } else if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant& item : value.toList())
            collectTexts(item, out);
    } else if (value.typeId() == QMetaType::QString) {
        out.append(value.toString());
    }
}

inline QString describe(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(Qt::ISODateWithMs);
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(v.typeName()), v.toString());
}

inline QString differences(const QString& what, const QVariantMap& before, const QVariantMap& after,
                           const QStringList& onlyKeys = {})
{
    QStringList keys = onlyKeys.isEmpty() ? QStringList(before.keys()) + after.keys() : onlyKeys;
    keys.removeDuplicates();
    for (const QString& key : keys)
        if (before.value(key) != after.value(key))
            return QStringLiteral("%1: %2 was %3, is %4")
                .arg(what, key, describe(before.value(key)), describe(after.value(key)));
    return {};
}

// The first entry of before that after holds otherwise (or not at all).
inline QString entriesDiffer(const QString& what, const QMap<QString, QVariantMap>& before,
                             const QMap<QString, QVariantMap>& after)
{
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (const QString diff = differences(what + it.key(), it.value(), after.value(it.key()));
            !diff.isEmpty())
            return diff;
    return {};
}

// The imported fields, compared as the file carries them: dates to the second.
inline QString exportedFieldsDiffer(const QString& what, platform::ManagedObject* a,
                                    platform::ManagedObject* b)
{
    // An empty text and none are one value in the file. A file's place loses one trailing "/" each time
    // it is set ("file:///a//" comes back as "file://localhost/a"): the same folder.
    const auto normal = [](const char* key, QString text) {
        if (qstrcmp(key, "url_path") == 0 &&
            (text.startsWith(QLatin1String("file:")) || text.startsWith(QLatin1String("./"))))
            while (text.endsWith(u'/'))
                text.chop(1);
        return text;
    };
    for (const char* key : {"recid", "win_name", "url_path", "app_name", "app_id", "stare_count"}) {
        const QVariant x = a->valueForKey(QLatin1String(key)), y = b->valueForKey(QLatin1String(key));
        if (normal(key, x.toString()) != normal(key, y.toString()))
            return QStringLiteral("%1: %2 was %3, is %4")
                .arg(what, QLatin1String(key), describe(x), describe(y));
    }
    for (const char* key : {"start_date", "end_date"}) {
        const QDateTime x = a->valueForKey(QLatin1String(key)).toDateTime();
        const QDateTime y = b->valueForKey(QLatin1String(key)).toDateTime();
        if (x.isValid() != y.isValid() || (x.isValid() && x.toSecsSinceEpoch() != y.toSecsSinceEpoch()))
            return QStringLiteral("%1: %2 was %3, is %4")
                .arg(what, QLatin1String(key), describe(x), describe(y));
    }
    return {};
}

// Imports the bytes, written to "<work>.xml", into a copy of the fixture store (template) at work;
// answers what broke, empty when every rule held.
inline QString importAndCheck(const QByteArray& data, const QString& templateStore, const QString& work)
{
    QFile::remove(work);
    if (!QFile::copy(templateStore, work))
        return QStringLiteral("setup: the store cannot be copied");
    QString error;
    auto journal = openJournal(work, &error);
    if (!journal)
        return QStringLiteral("setup: ") + error;
    const auto before = snapshot(journal.get());
    const auto relationsBefore = snapshot(journal.get(), QStringLiteral("RelationEntry"));

    // The road of the import command: the bytes as a file.
    const QString file = work + QStringLiteral(".xml");
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(data) != data.size())
            return QStringLiteral("setup: the file cannot be written");
    }
    const XMLImporter::Result result = XMLImporter().importDataToContext(file, journal.get());
    QCoreApplication::sendPostedEvents();
    const auto after = snapshot(journal.get());
    if (snapshot(journal.get(), QStringLiteral("RelationEntry")) != relationsBefore)
        return QStringLiteral("relations changed");
    if (all(journal.get()).size() != before.size() + result.inserted)
        return QStringLiteral("%1 entries after inserting %2 into %3")
            .arg(all(journal.get()).size())
            .arg(result.inserted)
            .arg(before.size());
    if (after.size() != all(journal.get()).size())
        return QStringLiteral("two entries share an id");
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    for (const QString& id : after.keys())
        if (!uuid.match(id).hasMatch())
            return QStringLiteral("an entry has the id ") + id;

    QString parseError;
    const auto parsed = stroven::MYXMLReader::dictionaryWithXMLDataError(data, &parseError);
    if (!result.ok())
        return result.inserted || result.updated || after != before
                   ? QStringLiteral("a refused file changed the journal")
                   : QString();
    if (!parsed && result.ok())
        return QStringLiteral("a file the reader refuses was imported");
    QStringList texts;
    if (parsed)
        collectTexts(*parsed, texts);
    const QString kept = texts.join(QChar(u'\n'));
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QVariantMap now = after.value(it.key());
        // Named: only the fields the format carries may change.
        const QString diff = kept.contains(it.key())
                                 ? differences(it.key(), it.value(), now,
                                               {QStringLiteral("tags"), QStringLiteral("comments"),
                                                QStringLiteral("type"), QStringLiteral("is_flagged")})
                                 : differences(it.key(), it.value(), now);
        if (!diff.isEmpty())
            return diff;
    }

    // What the import left must survive a save and a fresh read.
    if (!journal->save(&error))
        return QStringLiteral("the imported journal does not save: ") + error;
    {
        auto reread = openJournal(work, &error);
        if (!reread)
            return QStringLiteral("the saved journal does not open: ") + error;
        const auto stored = snapshot(reread.get());
        if (stored.keys() != after.keys())
            return QStringLiteral("the saved journal holds other entries");
        if (const QString diff = entriesDiffer(QStringLiteral("saved "), after, stored); !diff.isEmpty())
            return diff;
    }

    // The journal's own export comes back whole into an empty journal.
    const Entries entries = all(journal.get());
    const QByteArray exported = XMLExporter().exportJournalsRelationships(entries, {}).toUtf8();
    auto copy = std::make_unique<platform::ObjectContext>(journalModel());
    copy->setUserInfoValue(kJournalSupportKey, kSupport);
    const XMLImporter::Result back = XMLImporter().importXmlToContext(exported, copy.get());
    QCoreApplication::sendPostedEvents();
    if (!back.ok())
        return QStringLiteral("the journal's export does not import: ") + back.error;
    const Entries copied = all(copy.get());
    if (back.inserted != entries.size() || copied.size() != entries.size())
        return QStringLiteral("the journal's export gives %1 entries of %2")
            .arg(copied.size())
            .arg(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString diff = exportedFieldsDiffer(QStringLiteral("round trip"), entries[i], copied[i]);
        if (!diff.isEmpty())
            return diff;
    }

    // The same file again: the entries it named already hold what it says.
    const auto once = snapshot(journal.get());
    const XMLImporter::Result again = XMLImporter().importXmlToContext(data, journal.get());
    QCoreApplication::sendPostedEvents();
    const auto twice = snapshot(journal.get());
    if (again.ok() != result.ok())
        return QStringLiteral("a second import answers otherwise");
    return entriesDiffer(QStringLiteral("again "), once, twice);
}

} // namespace tessivar::importcheck
