#include "Tessivar/journal/CSVExporter.h"
#include "Tessivar/journal/TEXTExporter.h"
#include "Tessivar/journal/VCALExporter.h"
#include "Tessivar/journal/XMLExporter.h"
#include "Tessivar/journal/XMLImporter.h"

#include "JournalTesting.h"
#include "Stroven/foundation/MYXMLReader.h"
#include "Stroven/foundation/MyManagedObjectContext_ext.h"
#include "Tessivar/journal/RecordingRules.h"
#include "support/LogCapture.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QUrl>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace tessivar;
using tessivar::test::TestJournal;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

QDateTime at(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

const QString idA = S("6F1C2A44-0B3D-4E5F-8A9B-0C1D2E3F4A5B");
const QString idB = S("7A2D3B55-1C4E-4F60-9BAC-1D2E3F405B6C");

JournalEntry* addEntry(TestJournal& j, const QString& id, const char* title, const char* url, qint64 count,
                       const char* start, const char* end, const char* appName = "Editor",
                       const char* appId = "org.editor")
{
    JournalEntry* e = j.entry(id);
    e->setValueForKey(S("win_name"), S(title));
    if (url)
        e->setValueForKey(S("url_path"), S(url));
    e->setValueForKey(S("stare_count"), count);
    e->setValueForKey(S("start_date"), at(start));
    if (end)
        e->setValueForKey(S("end_date"), at(end));
    e->setValueForKey(S("app_name"), S(appName));
    e->setValueForKey(S("app_id"), S(appId));
    return e;
}

QList<platform::ManagedObject*> all(TestJournal& j, const char* entity = "JournalEntry")
{
    return *stroven::MyManagedObjectContext_ext::entitiesMatchingSortedBy(j.context.get(), S(entity),
                                                                          S("TRUEPREDICATE"), S("recid"));
}

TEST(ExchangeFormats, TheXmlFileIsWrittenExactly)
{
    TestJournal j;
    addEntry(j, idA, "Plan \"Q\" & <more>", "https://example.org/a?b=1", 3, "2026-12-19T04:49:42Z",
             "2026-12-19T05:00:00Z");
    addEntry(j, idB, "No end", nullptr, 0, "2026-01-02T03:04:05Z", nullptr, "", "");
    auto* relation = j.context->insertNewObject(S("RelationEntry"));
    relation->setValueForKey(S("fromEntry"), idA);
    relation->setValueForKey(S("toEntry"), idB);
    relation->setValueForKey(S("switch_count"), 2);
    relation->setValueForKey(S("start_date"), at("2026-12-19T04:50:00Z"));
    const QString xml = XMLExporter().exportJournalsRelationships(all(j), all(j, "RelationEntry"));
    EXPECT_EQ(xml, S("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<journal>\n"
                     "<entry id=\"6F1C2A44-0B3D-4E5F-8A9B-0C1D2E3F4A5B\">\n"
                     "<url_path>https://example.org/a?b=1</url_path>\n"
                     "<title>Plan &quot;Q&quot; &amp; &lt;more&gt;</title>\n"
                     "<stare_count>3</stare_count>\n<start_date>2026-12-19T04:49:42</start_date>\n"
                     "<end_date>2026-12-19T05:00:00</end_date>\n<app_name>Editor</"
                     "app_name>\n<app_id>org.editor</app_id>\n"
                     "</entry>\n"
                     "<entry id=\"7A2D3B55-1C4E-4F60-9BAC-1D2E3F405B6C\">\n<url_path></url_path>\n<title>No "
                     "end</title>\n"
                     "<stare_count>0</stare_count>\n<start_date>2026-01-02T03:04:05</"
                     "start_date>\n<end_date></end_date>\n"
                     "<app_name></app_name>\n<app_id></app_id>\n</entry>\n"
                     "<relationships>\n<entry from_id=\"6F1C2A44-0B3D-4E5F-8A9B-0C1D2E3F4A5B\" "
                     "to_id=\"7A2D3B55-1C4E-4F60-9BAC-1D2E3F405B6C\">\n<switch_count>2</switch_count>\n"
                     "<start_date>2026-12-19T04:50:00</start_date>\n<end_date></end_date>\n</entry>\n"
                     "</relationships>\n</journal>\n"));
    EXPECT_EQ(XMLExporter::xmlText(S("a\x01\rb")), S("a\uFFFD&#13;b"));
}

// Every stored attribute of an entry, dates to the second.
QVariantMap attributesOf(platform::ManagedObject* entry)
{
    QVariantMap values;
    for (const auto& attribute : entry->entity().attributes()) {
        QVariant value = entry->valueForKey(attribute.name);
        if (value.metaType() == QMetaType::fromType<QDateTime>())
            value = value.toDateTime().toSecsSinceEpoch();
        values.insert(attribute.name, value);
    }
    return values;
}

TEST(ExchangeFormats, ARoundTripKeepsEveryExportedField)
{
    const QString idC = S("8B3E4C66-2D5F-4071-ACBD-2E3F40516C7D");
    TestJournal from;
    JournalEntry* quoted =
        addEntry(from, idA, "Quote \" amp & lt < gt > é\x02 \r\nnext", "https://example.org/x",
                 qint64(5'000'000'000), "2026-12-19T04:49:42Z", "2026-12-19T05:49:42Z");
    // What the exchange format does not carry; sub-second dates are cut to the second on the way.
    quoted->setValueForKey(S("tags"), S("work home"));
    quoted->setValueForKey(S("comments"), S("a comment"));
    quoted->setValueForKey(S("type"), 20);
    quoted->setValueForKey(S("is_flagged"), true);
    quoted->setValueForKey(S("end_date"), at("2026-12-19T05:49:42Z").addMSecs(500));
    addEntry(from, idB, "", nullptr, 1, "2026-01-02T03:04:05Z", nullptr, "Files", "org.files");
    // A file of the journal's own support folder is stored relative to it.
    JournalEntry* local =
        addEntry(from, idC, "Plan", nullptr, 2, "2026-12-19T06:00:00Z", "2026-12-19T06:30:00Z");
    local->setValueForKey(S("url_path"), fileURLTextForPath(from.support() + S("/Documents/Plan é.txt")));
    ASSERT_TRUE(local->valueForKey(S("url_path")).toString().startsWith(S("./Documents/")));
    const QString xml = XMLExporter().exportJournalsRelationships(all(from), {});

    // Into an empty journal with its own support folder, and into one that shares the source's.
    TestJournal to, sharing;
    sharing.context->setUserInfoValue(kJournalSupportKey, from.support());
    for (TestJournal* target : {&to, &sharing}) {
        const bool shared = target == &sharing;
        const XMLImporter::Result first =
            XMLImporter().importXmlToContext(xml.toUtf8(), target->context.get());
        ASSERT_TRUE(first.ok()) << first.error.toStdString();
        EXPECT_EQ(first.inserted, 3);
        const auto imported = all(*target);
        ASSERT_EQ(imported.size(), 3);
        const auto original = all(from);
        for (int i = 0; i < 3; ++i) {
            for (const char* key : {"recid", "app_name", "app_id", "stare_count"})
                EXPECT_EQ(imported[i]->valueForKey(S(key)), original[i]->valueForKey(S(key))) << key;
            // Titles keep no control characters (the entry drops them), so the title comes back whole.
            EXPECT_EQ(imported[i]->valueForKey(S("win_name")).toString(),
                      original[i]->valueForKey(S("win_name")).toString());
            for (const char* key : {"start_date", "end_date"})
                EXPECT_EQ(imported[i]->valueForKey(S(key)).toDateTime().toSecsSinceEpoch(),
                          original[i]->valueForKey(S(key)).toDateTime().toSecsSinceEpoch())
                    << key;
        }
        EXPECT_EQ(imported[1]->valueForKey(S("win_name")).toString(), QString())
            << "an empty title stays empty";
        EXPECT_EQ(imported[0]->valueForKey(S("url_path")), original[0]->valueForKey(S("url_path")));
        EXPECT_FALSE(imported[1]->valueForKey(S("url_path")).isValid());
        // "./" names a place in the support folder: it stays so only where that folder is the same.
        EXPECT_EQ(imported[2]->valueForKey(S("url_path")).toString(),
                  shared ? local->valueForKey(S("url_path")).toString()
                         : fileURLTextForPath(from.support() + S("/Documents/Plan é.txt")))
            << "shared support folder: " << shared;
        EXPECT_TRUE(all(*target, "RelationEntry").isEmpty());

        const XMLImporter::Result second =
            XMLImporter().importXmlToContext(xml.toUtf8(), target->context.get());
        EXPECT_EQ(second.inserted, 0);
        EXPECT_EQ(second.updated, 3);
        EXPECT_EQ(all(*target).size(), 3);
    }

    // Back into the journal it came from: nothing changes, tags, comments, type and flag included.
    QList<QVariantMap> before;
    for (auto* e : all(from))
        before << attributesOf(e);
    const XMLImporter::Result again = XMLImporter().importXmlToContext(xml.toUtf8(), from.context.get());
    EXPECT_EQ(again.inserted, 0);
    EXPECT_EQ(again.updated, 3);
    const auto after = all(from);
    ASSERT_EQ(after.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QVariantMap now = attributesOf(after[i]);
        for (auto it = before[i].cbegin(); it != before[i].cend(); ++it)
            EXPECT_EQ(now.value(it.key()), it.value()) << it.key().toStdString() << " of entry " << i;
    }
    EXPECT_EQ(after[0]->valueForKey(S("type")).toInt(), 20);
    EXPECT_TRUE(after[0]->valueForKey(S("is_flagged")).toBool());
    EXPECT_TRUE(all(from, "RelationEntry").isEmpty());
}

TEST(ExchangeFormats, ImportingLosesNothingTheFileDoesNotGive)
{
    TestJournal j;
    JournalEntry* kept =
        addEntry(j, idA, "Kept", "https://example.org/k", 7, "2026-12-19T04:00:00Z", "2026-12-19T05:00:00Z");
    kept->setValueForKey(S("tags"), S("work"));
    kept->setValueForKey(S("comments"), S("mine"));
    const QByteArray file = "<journal>\n<entry id=\"6F1C2A44-0B3D-4E5F-8A9B-0C1D2E3F4A5B\">\n"
                            "<title>  New title  </title>\n<title>second</title>\n"
                            "<stare_count>many</stare_count>\n<start_date>2024-02-30T00:00:00</start_date>\n"
                            "<app_name></app_name>\n</entry>\n"
                            "<entry><title>no id</title></entry>\n"
                            "<entry id=\"../../x\"><title>bad id</title></entry>\n"
                            "<entry id=\"8B3E4C66-2D5F-4071-ACBD-2E3F40516C7D\"><title>one</title></entry>\n"
                            "<entry id=\"8B3E4C66-2D5F-4071-ACBD-2E3F40516C7D\"><title>two</title></entry>\n"
                            "</journal>";
    const XMLImporter::Result result = XMLImporter().importXmlToContext(file, j.context.get());
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.updated, 2) << "the kept entry, and the repeated id's second occurrence";
    EXPECT_EQ(result.inserted, 3);
    EXPECT_EQ(kept->valueForKey(S("win_name")), S("New title")) << "trimmed, the first element counts";
    EXPECT_EQ(kept->valueForKey(S("stare_count")).toLongLong(), 7) << "unparsable count keeps the old one";
    EXPECT_EQ(kept->valueForKey(S("start_date")).toDateTime(), at("2026-12-19T04:00:00Z"));
    EXPECT_EQ(kept->valueForKey(S("end_date")).toDateTime(), at("2026-12-19T05:00:00Z")) << "absent: kept";
    EXPECT_EQ(kept->valueForKey(S("url_path")), S("https://example.org/k"));
    EXPECT_FALSE(kept->valueForKey(S("app_name")).isValid()) << "an empty element clears";
    EXPECT_EQ(kept->valueForKey(S("tags")), S("work"));
    EXPECT_EQ(kept->valueForKey(S("comments")), S("mine"));

    const QRegularExpression uuid(S("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    int repeated = 0;
    for (auto* e : all(j)) {
        EXPECT_TRUE(uuid.match(e->valueForKey(S("recid")).toString()).hasMatch())
            << e->valueForKey(S("recid")).toString().toStdString();
        if (e->valueForKey(S("recid")) == S("8B3E4C66-2D5F-4071-ACBD-2E3F40516C7D")) {
            ++repeated;
            EXPECT_EQ(e->valueForKey(S("win_name")), S("two"));
        }
    }
    EXPECT_EQ(repeated, 1);

    const XMLImporter::Result single = XMLImporter().importXmlToContext(
        "<journal><entry id=\"9C4F5D77-3E60-4182-BDCE-3F405162ABCD\"/></journal>", j.context.get());
    EXPECT_EQ(single.inserted, 1);
    const XMLImporter::Result malformed =
        XMLImporter().importXmlToContext("<journal><entry>", j.context.get());
    EXPECT_FALSE(malformed.ok());
    EXPECT_EQ(all(j).size(), 5);
}

TEST(ExchangeFormats, CsvLinesQuoteEveryFieldAndKeepLargeCounts)
{
    TestJournal j;
    addEntry(j, idA, "Say \"hi\"", "https://example.org/a", qint64(3'000'000'000), "2026-12-19T04:49:42Z",
             "2026-01-20T04:49:42Z", "Editor", "org.\"editor\"");
    addEntry(j, idB, "=SUM(A1)", nullptr, 1, "2026-01-02T03:04:05Z", nullptr, "", "");
    const QString csv = CSVExporter().exportJournals(all(j));
    const QStringList lines = csv.split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(
        S("\"org.\"\"editor\"\"\",\"Say \"\"hi\"\"\",\"https://example.org/a\",\"3000000000\",\"")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(S("\",\"20261219T044942Z\",\"20260120T044942Z\"")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(S("\"\",\"=SUM(A1)\",\"\",\"1\",\""))) << "values stay as they are";
    EXPECT_TRUE(lines[1].endsWith(S("\",\"20260102T030405Z\",\"\""))) << "a missing date is an empty field";
    EXPECT_FALSE(csv.endsWith(u'\n'));
}

TEST(ExchangeFormats, PlainTextPartsEntriesWithLines)
{
    TestJournal j;
    addEntry(j, idA, "One", "https://example.org/1", 1, "2026-12-19T04:49:42Z", "2026-12-19T05:00:00Z");
    addEntry(j, idB, "Two", "https://example.org/2", 1, "2026-12-19T06:00:00Z", "2026-12-19T07:30:00Z");
    addEntry(j, S("8B3E4C66-2D5F-4071-ACBD-2E3F40516C7D"), "Three", "https://example.org/3", 1,
             "2026-12-20T00:00:00Z", nullptr);
    const QString text = TEXTExporter().exportJournals(all(j));
    EXPECT_EQ(text.count(QString(77, u'-') + u'\n'), 2);
    EXPECT_TRUE(
        text.startsWith(S("One\n  https://example.org/1\n  from:26/12/19, 04:49 to:26/12/19, 05:00\n")));
    EXPECT_TRUE(text.endsWith(S("Three\n  https://example.org/3\n  from:26/12/20, 00:00 to:\n")));
}

TEST(ExchangeFormats, CalendarEventsAreFiveMinutesOrLongerEscapedAndFolded)
{
    TestJournal j;
    addEntry(j, idA, "Long; a, b \\ c\nd", "https://example.org/a,b", 1, "2026-12-19T04:00:00Z",
             "2026-12-19T04:05:00Z");
    addEntry(j, idB, "Short", "https://example.org/s", 1, "2026-12-19T04:00:00Z", nullptr);
    JournalEntry* almost = addEntry(j, S("8B3E4C66-2D5F-4071-ACBD-2E3F40516C7D"), "Almost", nullptr, 1,
                                    "2026-12-19T04:00:00Z", nullptr);
    almost->setValueForKey(S("end_date"), at("2026-12-19T04:05:00Z").addMSecs(-1));
    addEntry(j, S("9C4F5D77-3E60-4182-BDCE-3F405162ABCD"), QString(40, QChar(0x00E9)).toUtf8().constData(),
             "https://example.org/long", 1, "2026-12-19T04:00:00Z", "2026-12-19T05:00:00Z");
    tessivar::test::LogCapture log;
    const QByteArray ics = VCALExporter().exportJournals(all(j));
    // Titles and addresses are the user's: at the default level nothing of them is logged.
    EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join(u'\n').toStdString();
    EXPECT_TRUE(
        ics.startsWith("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//pelvaro//NONSGML tessivar v1.0//EN\r\n"
                       "CALSCALE:GREGORIAN\r\n"));
    EXPECT_TRUE(ics.endsWith("END:VCALENDAR\r\n"));
    EXPECT_EQ(ics.count("BEGIN:VEVENT"), 2) << "exactly 300000 ms counts, 299999 does not";
    EXPECT_TRUE(ics.contains("URL;VALUE=URI:https://example.org/a,b\r\n"));
    EXPECT_TRUE(ics.contains("SUMMARY:Long\\; a\\, b \\\\ cd\r\n")) << ics.toStdString();
    EXPECT_TRUE(ics.contains("DESCRIPTION:https://example.org/a\\,b\r\n"));
    EXPECT_TRUE(ics.contains("DTSTART:20261219T040000Z\r\nDTEND:20261219T040500Z\r\n"));
    for (const QByteArray& line : ics.split('\n')) {
        EXPECT_LE(line.size(), 76) << line.toStdString(); // 75 octets and the CR
        EXPECT_TRUE(QString::fromUtf8(line).toUtf8() == line) << "folded inside a UTF-8 sequence";
    }
    EXPECT_TRUE(ics.contains("\r\n "));
}

// Every cut of the bytes, and one byte in five flipped.
QList<QByteArray> truncationsAndFlips(const QByteArray& bytes)
{
    QList<QByteArray> mutations;
    for (qsizetype n = 0; n < bytes.size(); ++n)
        mutations.append(bytes.left(n));
    for (qsizetype i = 0; i < bytes.size(); i += 5) {
        QByteArray flipped = bytes;
        flipped[i] = char(flipped[i] ^ 0x5A);
        mutations.append(flipped);
    }
    return mutations;
}

// Reads and imports the bytes into a journal holding an entry they do not name: the reader answers a
// map or says why, and that entry keeps every field.
void expectOnlyNamedEntriesChange(const QByteArray& bytes, const std::string& what)
{
    QString error;
    const auto map = stroven::MYXMLReader::dictionaryWithXMLDataError(bytes, &error);
    ASSERT_TRUE(map || !error.isEmpty()) << "a refusal says why: " << what;

    const QString idC = S("8B3E4C66-2D5F-4071-ACBD-2E3F40516C7D");
    ASSERT_FALSE(bytes.contains(idC.toLatin1())) << what;
    TestJournal j;
    JournalEntry* other =
        addEntry(j, idC, "Other", "https://example.org/c", 9, "2026-12-18T00:00:00Z", "2026-12-18T01:00:00Z");
    other->setValueForKey(S("tags"), S("kept"));
    QVariantMap before;
    for (const auto& attribute : other->entity().attributes())
        before.insert(attribute.name, other->valueForKey(attribute.name));
    XMLImporter().importXmlToContext(bytes, j.context.get());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        ASSERT_EQ(other->valueForKey(it.key()), it.value()) << it.key().toStdString() << " after " << what;
}

TEST(ExchangeFormats, DamagedFilesNeverTouchEntriesTheyDoNotName)
{
    TestJournal source;
    addEntry(source, idA, "A & <b>", "https://example.org/a", 2, "2026-12-19T04:00:00Z",
             "2026-12-19T04:30:00Z");
    addEntry(source, idB, "B", nullptr, 1, "2026-12-19T05:00:00Z", nullptr);
    const QByteArray file = XMLExporter().exportJournalsRelationships(all(source), {}).toUtf8();

    QList<QByteArray> mutations = truncationsAndFlips(file);
    const qsizetype entryStart = file.indexOf("<entry id="), entryEnd = file.indexOf("</entry>\n") + 9;
    mutations.append(file.left(entryEnd) + file.mid(entryStart, entryEnd - entryStart) + file.mid(entryEnd));
    mutations.append(file.left(entryStart) + file.mid(entryEnd));
    mutations.append(QByteArray(file).replace("<title>", "<title title=\"x\"><title>y</title>"));

    for (const QByteArray& mutated : mutations)
        expectOnlyNamedEntriesChange(mutated, mutated.left(120).toStdString());
}

// The fuzzer's seeds, each whole and cut or flipped, through the same checks.
TEST(ExchangeFormats, TheFuzzCorpusReadsAndImportsSafely)
{
    const QDir corpus(QStringLiteral(TESSIVAR_SOURCE_DIR "/fuzz/corpus/MYXMLReader"));
    const QStringList seeds = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(seeds.isEmpty()) << corpus.path().toStdString();
    for (const QString& seed : seeds) {
        QFile file(corpus.filePath(seed));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << seed.toStdString();
        const QByteArray bytes = file.readAll();
        expectOnlyNamedEntriesChange(bytes, seed.toStdString());
        for (const QByteArray& mutated : truncationsAndFlips(bytes))
            expectOnlyNamedEntriesChange(mutated,
                                         seed.toStdString() + ": " + mutated.left(120).toStdString());
    }
}

// A pipe blocked the open until some writer came, a device was read without end.
TEST(ExchangeFormats, ImportReadsPlainFilesOnly)
{
    TestJournal j;
    const QByteArray file =
        "<journal><entry id=\"" + idA.toLatin1() + "\"><title>t</title></entry></journal>";
    ASSERT_TRUE(test::writeFile(j.path(S("plain.xml")), file));
    const QString pipe = j.path(S("pipe.xml"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QDir().mkpath(j.path(S("folder.xml")));
    for (const QString& path : {pipe, S("/dev/zero"), j.path(S("folder.xml"))}) {
        const XMLImporter::Result result = XMLImporter().importDataToContext(path, j.context.get());
        EXPECT_FALSE(result.ok()) << path.toStdString();
        EXPECT_TRUE(all(j).isEmpty()) << path.toStdString();
    }
    const XMLImporter::Result plain = XMLImporter().importDataToContext(
        QUrl::fromLocalFile(j.path(S("plain.xml"))).toString(), j.context.get());
    EXPECT_TRUE(plain.ok()) << plain.error.toStdString();
    EXPECT_EQ(plain.inserted, 1);
}

} // namespace
