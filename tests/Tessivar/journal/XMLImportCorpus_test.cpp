// The importer's fuzz corpus in the normal suite: every seed and input kept in tests/fixtures/xml, and
// deterministic damage of each, imported into a journal holding entries under the rules of
// fuzz/ImportCheck.h.
#include "fuzz/ImportCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessivar;
using namespace tessivar::importcheck;

namespace {

const QString kCorpus = QStringLiteral(TESSIVAR_FIXTURES "/xml");

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A UTF-16 file as other programs write it: little-endian with its byte-order mark.
QByteArray utf16File(const QString& text)
{
    QByteArray bytes("\xFF\xFE");
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

struct Store
{
    QTemporaryDir dir{scratchBase() + QStringLiteral("/tessivar-import-XXXXXX")};
    QString templatePath = dir.filePath(QStringLiteral("template.tessivar"));
    QString work = dir.filePath(QStringLiteral("work.tessivar"));
    Store() { EXPECT_TRUE(makeFixtureStore(templatePath).isEmpty()); }
    QString check(const QByteArray& data) { return importAndCheck(data, templatePath, work); }
};

// The seeds are what the exporter writes for the fixture journal: all of it, one entry, none.
// TESSIVAR_WRITE_FIXTURES=1 writes them anew after a change of the format.
TEST(XMLImportCorpus, SeedsAreTheExportersOutput)
{
    platform::ObjectContext context(journalModel());
    context.setUserInfoValue(kJournalSupportKey, kSupport);
    addFixtureEntries(&context);
    const Entries entries = all(&context);
    const Entries relations = all(&context, QStringLiteral("RelationEntry"));
    const Entries scrap = {entries.at(1)};
    ASSERT_EQ(scrap.first()->valueForKey(QStringLiteral("recid")), kScrapId);
    const std::pair<const char*, QString> seeds[] = {
        {"journal.xml", XMLExporter().exportJournalsRelationships(entries, relations)},
        {"single.xml", XMLExporter().exportJournalsRelationships(scrap, {})},
        {"empty.xml", XMLExporter().exportJournalsRelationships({}, {})},
    };
    // The whole journal in UTF-16 too: other encodings reach text the UTF-8 decoder never gives.
    QString utf16Text = seeds[0].second;
    utf16Text.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"UTF-16\""));
    QList<std::pair<const char*, QByteArray>> files;
    for (const auto& [name, text] : seeds)
        files.append({name, text.toUtf8()});
    files.append({"journal-utf16.xml", utf16File(utf16Text)});
    for (const auto& [name, bytes] : files) {
        const QString path = kCorpus + u'/' + QLatin1String(name);
        if (qEnvironmentVariableIsSet("TESSIVAR_WRITE_FIXTURES")) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        }
        EXPECT_TRUE(readFile(path) == bytes) << name;
    }
    EXPECT_TRUE(seeds[0].second.contains(QStringLiteral("Journal%20Support/Scraps/note 1.txt")))
        << "the scrap travels as a file URL inside the support folder";
}

// Damage a fuzzer tries first, made the same way on every run.
QList<QByteArray> mutationsOf(const QByteArray& file)
{
    QList<QByteArray> out{file};
    for (qsizetype n = 0; n < file.size(); n += 7)
        out.append(file.left(n));
    for (qsizetype i = 0; i < file.size(); i += 13)
        for (const char mask : {char(0x01), char(0x20), char(0x80)}) {
            QByteArray flipped = file;
            flipped[i] = char(flipped[i] ^ mask);
            out.append(flipped);
        }
    const qsizetype start = file.indexOf("<entry id="), end = file.indexOf("</entry>\n", start) + 9;
    if (start >= 0 && end > start) {
        const QByteArray element = file.mid(start, end - start);
        out.append(file.left(end) + element + file.mid(end));
        out.append(file.left(start) + file.mid(end));
        out.append(file.left(start) + element.left(element.indexOf('\n') + 1) + file.mid(end));
    }
    // An attribute and a child of one name, and the values given twice.
    out.append(QByteArray(file).replace("<title>", "<title title=\"x\"><title>y</title>"));
    out.append(QByteArray(file).replace("\">\n<url_path>", "\">\n<id>0</id>\n<url_path>"));
    out.append(QByteArray(file).replace("</app_id>\n", "</app_id>\n<app_id>second</app_id>\n"));
    out.append(QByteArray(file).replace("<stare_count>", "<stare_count><stare_count>1</stare_count>"));
    return out;
}

TEST(XMLImportCorpus, EveryInputAndItsDamageKeepTheJournal)
{
    Store store;
    const QStringList names = QDir(kCorpus).entryList(QDir::Files, QDir::Name);
    ASSERT_TRUE(names.contains(QStringLiteral("journal.xml")));
    for (const QString& name : names) {
        const QByteArray file = readFile(kCorpus + u'/' + name);
        for (const QByteArray& input : mutationsOf(file)) {
            const QString broken = store.check(input);
            ASSERT_TRUE(broken.isEmpty()) << broken.toStdString() << "\n"
                                          << name.toStdString() << ": " << input.left(200).toStdString();
        }
    }
}

// Inputs that once broke a rule, with what the journal holds after the import and after a save.
TEST(XMLImportCorpus, FaultsFoundStayMended)
{
    const QString newId = QStringLiteral("9C4F5D77-3E60-4182-BDCE-3F405162ABCD");
    struct Row
    {
        const char* what;
        QByteArray file;
        QString key;
        QString expected;
    };
    const Row rows[] = {
        // SQLite joined the lone surrogate with the next character: "ab" came back as "a\U00010062".
        {"lone surrogate in a UTF-16 file",
         utf16File(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><journal><entry id=\"") +
                   newId + QStringLiteral("\"><title>a") + QChar(0xD800) +
                   QStringLiteral("b</title><app_name>") + QChar(0xDC00) +
                   QStringLiteral("</app_name></entry></journal>")),
         QStringLiteral("win_name"), QStringLiteral("a\uFFFDb")},
    };
    for (const Row& row : rows) {
        Store store;
        EXPECT_TRUE(store.check(row.file).isEmpty())
            << row.what << ": " << store.check(row.file).toStdString();
        QString error;
        auto journal = openJournal(store.work, &error);
        ASSERT_TRUE(journal) << error.toStdString();
        auto* entry = stroven::MyManagedObjectContext_ext::firstEntityMatching(
            journal.get(), QStringLiteral("JournalEntry"), QStringLiteral("recid == '%1'").arg(newId));
        ASSERT_TRUE(entry) << row.what;
        EXPECT_EQ(entry->valueForKey(row.key).toString(), row.expected) << row.what;
    }
}

} // namespace
