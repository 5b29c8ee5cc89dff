// The program itself on the test display, with a private session bus and an empty home: it records
// a front window into its journal and keeps the entry on disk however it ends — the Quit command
// answered with Save, a termination signal (also a second one during the save), an untitled
// journal that a signal saves as a recovered journal which the next start reopens, a kill after the
// recovery copy was written, a journal whose own file cannot be written at the end, and a note typed
// into that the signal saves. Hostile property lists on the clipboard and in the user defaults do not
// stop it.
#include "platform/desktop/X11TestSupport.h"
#include "platform/plist/PropertyList.h"

#include "ClipboardOwner.h"
#include "ProgramOnDisplay.h"
#include "support/HostilePropertyLists.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <csignal>
#include <memory>

#include <unistd.h>

using namespace tessivar::test;

namespace {

// The url_path of every entry in the journal's store, read with plain SQLite, read-only.
QStringList entriesOnDisk(const QString& store)
{
    QStringList out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(store).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT \"url_path\" FROM \"JournalEntry\" ORDER BY \"_pk\"", -1, &st,
                               nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                out << QString::fromUtf8(text ? text : "");
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// How entries name a file.
QString fileURLText(const QString& path)
{
    return QString(QStringLiteral("file://localhost") + QUrl::fromLocalFile(path).path(QUrl::FullyEncoded));
}

// The desktop's notification service, as far as the program talks to it.
class NotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList bodies;

public slots:
    uint Notify(const QString&, uint, const QString&, const QString&, const QString& body, const QStringList&,
                const QVariantMap&, int)
    {
        bodies << body;
        return uint(bodies.size());
    }

signals:
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);
};

// A zip archive with the files, written with the archive library.
bool writeZip(const QString& path, const QList<QPair<QByteArray, QByteArray>>& files)
{
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    if (archive_write_open_filename(a, QFile::encodeName(path).constData()) != ARCHIVE_OK) {
        archive_write_free(a);
        return false;
    }
    for (const auto& [name, data] : files) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.constData());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, data.size());
        archive_write_header(a, e);
        archive_write_data(a, data.constData(), size_t(data.size()));
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
    return true;
}

class ProgramTest : public ProgramOnDisplayTest
{
protected:
    void SetUp() override
    {
        ProgramOnDisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Outside /tmp, where the home is: /tmp is a system location, never recorded on its own.
        docs = std::make_unique<QTemporaryDir>(QStringLiteral("/srv/tessivar-program-XXXXXX"));
        if (!docs->isValid())
            GTEST_SKIP() << "no folder outside the system locations to write to";
        // The recorder says which entry each pass made.
        extraEnvironment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tessivar.recorder.debug=true"));
    }

    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("notification-server"));
        if (documentWindow != XCB_WINDOW_NONE)
            x->destroy(documentWindow);
        ProgramOnDisplayTest::TearDown();
    }

    QString appSupport() const { return home.path() + QStringLiteral("/.local/share/Tessivar"); }

    // A journal made by the program's own option; its store file.
    QString newJournal(const QString& folder)
    {
        QProcess make;
        make.setProcessEnvironment(environment());
        make.start(program, {QStringLiteral("--new-journal"), folder});
        EXPECT_TRUE(make.waitForFinished(60000));
        EXPECT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
        return QString::fromLocal8Bit(make.readAllStandardOutput().trimmed());
    }

    // The user clicks into the journal window, then a text editor with the document comes to the front
    // and stays there until a pass has made its entry.
    void recordDocumentThrough(xcb_window_t journalWindow, const QString& doc)
    {
        wm->setActive(journalWindow);
        x->focus(journalWindow);
        QThread::msleep(300);
        TestWindow o;
        o.netName = QFile::encodeName(doc);
        o.wmClass = QByteArray("programtest\0ProgramTest\0", 24);
        documentWindow = x->create(o);
        wm->setActive(documentWindow);
        const QString made = QString(QStringLiteral("new entry ") + fileURLText(doc));
        EXPECT_TRUE(waitUntil([&] { return output().contains(made); }, 30000)) << output().toStdString();
        // The title follows the entry from the event loop, a moment after the log line.
        EXPECT_TRUE(waitUntil([&] { return windowTitle(*x, journalWindow).contains(u'*'); }, 10000))
            << "the window shows the journal edited";
    }

    QString document(const char* name)
    {
        const QString path = docs->filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a page of the ledger\n");
        return path;
    }

    // The program's exit status once it has ended, -1 when it did not end in time or crashed.
    int waitForExit(int ms = 60000)
    {
        if (!app.waitForFinished(ms))
            return -1;
        (void)output();
        return app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
    }

    void signal(int number) { ASSERT_EQ(::kill(pid_t(app.processId()), number), 0); }

    QString copiesFolder() const { return appSupport() + QStringLiteral("/Recovered/.autosave"); }
    // The recovery copy the program keeps of its one journal, once it is there.
    QString recoveryCopy()
    {
        QString copy;
        waitUntil(
            [&] {
                const QStringList names = QDir(copiesFolder()).entryList({QStringLiteral("*.tessivar")}, QDir::Files);
                copy = names.size() == 1 ? QDir(copiesFolder()).filePath(names.first()) : QString();
                return !copy.isEmpty();
            },
            30000);
        return copy;
    }
    // Killed where it stands: nothing runs, nothing is saved.
    void kill()
    {
        signal(SIGKILL);
        ASSERT_TRUE(app.waitForFinished(30000));
        (void)output();
        x->destroy(documentWindow);
        documentWindow = XCB_WINDOW_NONE;
    }
    // Journal folders under Recovered (the copies' folder is hidden).
    QStringList recoveredJournals() const
    {
        return QDir(appSupport() + QStringLiteral("/Recovered")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }
    QString recoveredStore(const QString& name) const
    {
        return appSupport() + QStringLiteral("/Recovered/") + name + u'/' + name + QStringLiteral(".tessivar");
    }
    static QFileDevice::Permissions othersAndGroup(const QString& path)
    {
        return QFileInfo(path).permissions() &
               (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                QFileDevice::WriteOther | QFileDevice::ExeOther);
    }

    std::unique_ptr<QTemporaryDir> docs;
    xcb_window_t documentWindow = XCB_WINDOW_NONE;
};

} // namespace

TEST_F(ProgramTest, QuitCommandAnsweredWithSaveKeepsTheRecordedEntryAndTheSearchWindowFindsIt)
{
    const QString store = newJournal(home.filePath(QStringLiteral("Journals/Work")));
    ASSERT_TRUE(QFileInfo::exists(store));
    const QString doc = document("quarterly-ledger.txt");
    // The journal records, so it asks first whether to close it at all; then the save question.
    extraEnvironment.insert(QStringLiteral("TESSIVAR_DIALOG_ANSWERS"),
                            QStringLiteral("Yes - close the document;Save"));
    start({store});
    const xcb_window_t journalWindow = windowOfProgram(QStringLiteral("Work"));
    ASSERT_NE(journalWindow, XCB_WINDOW_NONE) << output().toStdString();
    recordDocumentThrough(journalWindow, doc);

    // The desktop's Quit action reaches the running program through a second start.
    auto quit = [&] {
        QProcess quit;
        quit.setProcessEnvironment(environment());
        quit.start(program, {QStringLiteral("--quit")});
        ASSERT_TRUE(quit.waitForFinished(30000));
        EXPECT_EQ(quit.exitCode(), 0) << quit.readAllStandardError().toStdString();
        EXPECT_EQ(waitForExit(), 0) << output().toStdString();
    };
    quit();
    EXPECT_TRUE(entriesOnDisk(store).contains(fileURLText(doc))) << entriesOnDisk(store).join(u' ').toStdString();

    // The saved entry's record file is found by the words of its title, typed into the search window
    // of the next start, through the program's metadata index.
    QString recid;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(store).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT \"recid\" FROM \"JournalEntry\"", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            recid = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    ASSERT_FALSE(recid.isEmpty());
    log.clear();
    extraEnvironment.insert(QStringLiteral("TESSIVAR_TEST_EVENT_SEARCH"), QStringLiteral("quarterly ledger"));
    extraEnvironment.insert(QStringLiteral("QT_LOGGING_RULES"),
                            QStringLiteral("tessivar.recorder.debug=true;tessivar.eventsearch.debug=true"));
    start({store});
    EXPECT_NE(windowOfProgram(QStringLiteral("Search Events")), XCB_WINDOW_NONE) << output().toStdString();
    static const QRegularExpression listed(QStringLiteral("listed 1 (\\S+\\.tessievent)"));
    QRegularExpressionMatch found;
    EXPECT_TRUE(waitUntil([&] { return (found = listed.match(output())).hasMatch(); }, 30000)) << output().toStdString();
    EXPECT_EQ(platform::plist::read(found.captured(1)).toMap().value(QStringLiteral("recid")).toString(), recid)
        << found.captured(1).toStdString();
    signal(SIGTERM);
    EXPECT_EQ(waitForExit(), 0) << output().toStdString();
}

TEST_F(ProgramTest, TerminationSignalSavesWithoutQuestionsAndASecondOneDoesNotInterrupt)
{
    const QString store = newJournal(home.filePath(QStringLiteral("Journals/Day")));
    ASSERT_TRUE(QFileInfo::exists(store));
    const QString doc = document("minutes.txt");
    const QString release = home.filePath(QStringLiteral("release"));
    extraEnvironment.insert(QStringLiteral("TESSIVAR_TEST_HOLD_SAVE"), release);
    start({store});
    const xcb_window_t journalWindow = windowOfProgram(QStringLiteral("Day"));
    ASSERT_NE(journalWindow, XCB_WINDOW_NONE) << output().toStdString();
    recordDocumentThrough(journalWindow, doc);

    signal(SIGTERM);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(release + QStringLiteral(".holding")); }, 30000))
        << output().toStdString();
    signal(SIGTERM);
    QThread::msleep(300);
    EXPECT_EQ(app.state(), QProcess::Running) << "the second signal broke into the save";
    QFile(release).open(QIODevice::WriteOnly);

    EXPECT_EQ(waitForExit(), 0) << output().toStdString();
    EXPECT_TRUE(entriesOnDisk(store).contains(fileURLText(doc))) << entriesOnDisk(store).join(u' ').toStdString();
    EXPECT_TRUE(output().contains(QStringLiteral("SIGTERM while ending: the save goes on")));
}

TEST_F(ProgramTest, UntitledJournalIsRecoveredAtTheSignalAndReopenedAtTheNextStart)
{
    const QString doc = document("draft.txt");
    start({});
    const xcb_window_t journalWindow = windowOfProgram(QStringLiteral("Untitled"));
    ASSERT_NE(journalWindow, XCB_WINDOW_NONE) << output().toStdString();
    recordDocumentThrough(journalWindow, doc);
    signal(SIGTERM);
    ASSERT_EQ(waitForExit(), 0) << output().toStdString();

    const QDir recovered(appSupport() + QStringLiteral("/Recovered"));
    const QStringList folders = recovered.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(folders.size(), 1) << output().toStdString();
    const QString name = folders.first();
    const QString store = recovered.filePath(name + u'/' + name + QStringLiteral(".tessivar"));
    EXPECT_TRUE(entriesOnDisk(store).contains(fileURLText(doc))) << entriesOnDisk(store).join(u' ').toStdString();
    EXPECT_TRUE(output().contains(store)) << "the log says where";

    x->destroy(documentWindow);
    documentWindow = XCB_WINDOW_NONE;
    log.clear();
    start({});
    EXPECT_NE(windowOfProgram(name), XCB_WINDOW_NONE) << output().toStdString();
    signal(SIGTERM);
    EXPECT_EQ(waitForExit(), 0) << output().toStdString();
    EXPECT_EQ(recovered.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1)
        << "the reopened journal is saved into its own file";
}

TEST_F(ProgramTest, HostilePropertyListsOnTheClipboardLeaveTheProgramAlive)
{
    start({});
    ASSERT_NE(windowOfProgram(QStringLiteral("Untitled")), XCB_WINDOW_NONE) << output().toStdString();
    QDBusConnection bus = QDBusConnection::connectToBus(busAddress, QStringLiteral("program-test"));
    const auto call = [&](const QString& iface, const QString& member) {
        return bus.call(QDBusMessage::createMethodCall(QStringLiteral("com.pelvaro.Tessivar"),
                                                       QStringLiteral("/com/pelvaro/Tessivar"), iface,
                                                       member),
                        QDBus::Block, 60000);
    };

    QList<HostileList> lists = hostilePropertyLists();
    lists.append(
        {"100 MB", "<plist version=\"1.0\"><string>" + QByteArray(100 * 1024 * 1024, 'a'), "larger"});
    for (const HostileList& c : lists) {
        ClipboardOwner owner("com.pelvaro.quatrel.transferable", c.data);
        ASSERT_TRUE(owner.owned()) << c.name;
        const QDBusMessage reply =
            call(QStringLiteral("com.pelvaro.Tessivar"), QStringLiteral("RecordPasteboard"));
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << c.name << ": " << reply.errorMessage().toStdString();
        EXPECT_GE(owner.answered(), 1) << c.name << ": the program read the transfer data";
        ASSERT_EQ(app.state(), QProcess::Running) << c.name << "\n" << output().toStdString();
    }
    EXPECT_EQ(call(QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")).type(),
              QDBusMessage::ReplyMessage);
    // Each list reached the reader and was refused there.
    const QString refused = QStringLiteral("the pasteboard's transfer data does not unarchive");
    EXPECT_TRUE(waitUntil([&] { return output().count(refused) == lists.size(); }, 10000))
        << output().toStdString();
    QDBusConnection::disconnectFromBus(QStringLiteral("program-test"));
    signal(SIGTERM);
    EXPECT_EQ(waitForExit(), 0) << output().toStdString();
}

TEST_F(ProgramTest, ADamagedUserDefaultsFileIsMovedAsideAndTheProgramStarts)
{
    const QString config = home.path() + QStringLiteral("/.config/Tessivar");
    ASSERT_TRUE(QDir().mkpath(config));
    const QString defaults = config + QStringLiteral("/com.pelvaro.Tessivar.plist");
    const QByteArray damaged = nestedXml(1000000);
    QFile f(defaults);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(damaged);
    f.close();

    start({});
    ASSERT_NE(windowOfProgram(QStringLiteral("Untitled")), XCB_WINDOW_NONE) << output().toStdString();
    const QStringList aside =
        QDir(config).entryList({QStringLiteral("com.pelvaro.Tessivar.plist.damaged-*")});
    ASSERT_EQ(aside.size(), 1) << output().toStdString();
    QFile kept(QDir(config).filePath(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(kept.readAll(), QCryptographicHash::Sha256),
              QCryptographicHash::hash(damaged, QCryptographicHash::Sha256));
    EXPECT_TRUE(output().contains(aside.first())) << "the log says where";
    signal(SIGTERM);
    EXPECT_EQ(waitForExit(), 0) << output().toStdString();
}

TEST_F(ProgramTest, KilledJournalReopensWithTheRecordedEntryUnsavedAndTheSignalThenSavesIt)
{
    const QString store = newJournal(home.filePath(QStringLiteral("Journals/Desk")));
    ASSERT_TRUE(QFileInfo::exists(store));
    const QString doc = document("invoice.txt");
    start({store});
    const xcb_window_t journalWindow = windowOfProgram(QStringLiteral("Desk"));
    ASSERT_NE(journalWindow, XCB_WINDOW_NONE) << output().toStdString();
    recordDocumentThrough(journalWindow, doc);
    const QString copy = recoveryCopy();
    ASSERT_FALSE(copy.isEmpty()) << output().toStdString();
    EXPECT_TRUE(entriesOnDisk(copy).contains(fileURLText(doc))) << entriesOnDisk(copy).join(u' ').toStdString();
    EXPECT_EQ(othersAndGroup(copy), QFileDevice::Permissions());
    EXPECT_EQ(othersAndGroup(copiesFolder()), QFileDevice::Permissions());
    EXPECT_EQ(othersAndGroup(appSupport() + QStringLiteral("/Recovered")), QFileDevice::Permissions());
    kill();
    ASSERT_FALSE(entriesOnDisk(store).contains(fileURLText(doc))) << "the program never saved the journal itself";

    // Started with nothing: the journal left with unsaved changes opens by itself, edited.
    log.clear();
    start({});
    const xcb_window_t again = windowOfProgram(QStringLiteral("Desk"));
    ASSERT_NE(again, XCB_WINDOW_NONE) << output().toStdString();
    EXPECT_TRUE(waitUntil([&] { return windowTitle(*x, again).contains(u'*'); }, 10000))
        << windowTitle(*x, again).toStdString();
    EXPECT_TRUE(output().contains(QString(store + QStringLiteral(" opens with the unsaved changes recovered from ") + copy)))
        << output().toStdString();
    EXPECT_FALSE(entriesOnDisk(store).contains(fileURLText(doc)));

    signal(SIGTERM);
    EXPECT_EQ(waitForExit(), 0) << output().toStdString();
    EXPECT_TRUE(entriesOnDisk(store).contains(fileURLText(doc))) << entriesOnDisk(store).join(u' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(copy)) << "a saved journal needs no copy";
    EXPECT_TRUE(recoveredJournals().isEmpty());
}

TEST_F(ProgramTest, KilledUntitledJournalComesBackUnderRecoveredAndANotificationSaysWhere)
{
    const QString doc = document("sketch.txt");
    start({});
    const xcb_window_t journalWindow = windowOfProgram(QStringLiteral("Untitled"));
    ASSERT_NE(journalWindow, XCB_WINDOW_NONE) << output().toStdString();
    recordDocumentThrough(journalWindow, doc);
    const QString copy = recoveryCopy();
    ASSERT_FALSE(copy.isEmpty()) << output().toStdString();
    kill();

    NotificationServer server;
    QDBusConnection c = QDBusConnection::connectToBus(busAddress, QStringLiteral("notification-server"));
    ASSERT_TRUE(c.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                 QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    ASSERT_TRUE(c.registerService(QStringLiteral("org.freedesktop.Notifications")));
    extraEnvironment.insert(QStringLiteral("TESSIVAR_NOTIFICATIONS"), QString());
    log.clear();
    start({});
    ASSERT_TRUE(waitUntil([&] { return !server.bodies.isEmpty(); }, 30000)) << output().toStdString();

    ASSERT_EQ(recoveredJournals().size(), 1) << output().toStdString();
    const QString name = recoveredJournals().first();
    const QString store = recoveredStore(name);
    EXPECT_TRUE(entriesOnDisk(store).contains(fileURLText(doc))) << entriesOnDisk(store).join(u' ').toStdString();
    EXPECT_TRUE(server.bodies.first().contains(store)) << server.bodies.first().toStdString();
    EXPECT_TRUE(output().contains(store)) << "the log says where";
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_NE(windowOfProgram(name), XCB_WINDOW_NONE) << "the recovered journal is open";

    signal(SIGTERM);
    EXPECT_EQ(waitForExit(), 0) << output().toStdString();
    EXPECT_EQ(recoveredJournals().size(), 1);
}

TEST_F(ProgramTest, JournalWhoseFileCannotBeWrittenAtTheEndIsSavedUnderRecovered)
{
    const QString store = newJournal(home.filePath(QStringLiteral("Journals/Stuck")));
    ASSERT_TRUE(QFileInfo::exists(store));
    const QString doc = document("report.txt");
    start({store});
    const xcb_window_t journalWindow = windowOfProgram(QStringLiteral("Stuck"));
    ASSERT_NE(journalWindow, XCB_WINDOW_NONE) << output().toStdString();
    recordDocumentThrough(journalWindow, doc);
    // Nothing is read-only for root; a rollback journal that cannot be made fails every save of the
    // file, which stays readable.
    ASSERT_EQ(::symlink("/nonexistent/tessivar-journal", QFile::encodeName(store + QStringLiteral("-journal")).constData()), 0);

    signal(SIGTERM);
    EXPECT_EQ(waitForExit(), 0) << output().toStdString();
    EXPECT_FALSE(entriesOnDisk(store).contains(fileURLText(doc)));
    ASSERT_EQ(recoveredJournals().size(), 1) << output().toStdString();
    const QString recovered = recoveredStore(recoveredJournals().first());
    EXPECT_TRUE(entriesOnDisk(recovered).contains(fileURLText(doc))) << entriesOnDisk(recovered).join(u' ').toStdString();
    EXPECT_TRUE(output().contains(QString(QStringLiteral("could not save the journal ") + store))) << output().toStdString();
    EXPECT_TRUE(output().contains(QString(QStringLiteral("the journal ") + store + QStringLiteral(" was saved as ") + recovered)))
        << output().toStdString();
}

TEST_F(ProgramTest, FilesAndURLsFromASecondStartReachTheRunningProgram)
{
    const QString store = newJournal(home.filePath(QStringLiteral("Journals/Inbox")));
    ASSERT_TRUE(QFileInfo::exists(store));
    extraEnvironment.insert(QStringLiteral("TESSIVAR_DIALOG_ANSWERS"),
                            QStringLiteral("Yes - install;Yes - close the document;Save"));
    start({store});
    const xcb_window_t journalWindow = windowOfProgram(QStringLiteral("Inbox"));
    ASSERT_NE(journalWindow, XCB_WINDOW_NONE) << output().toStdString();
    wm->setActive(journalWindow);
    x->focus(journalWindow);
    QThread::msleep(300);

    auto second = [&](const QString& argument) {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(program, {argument});
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    };
    const QString archivePath = docs->filePath(QStringLiteral("Foo.tessiplugin"));
    ASSERT_TRUE(writeZip(archivePath,
                         {{"a/Foo.js", "function run(r) { return r; }\n"},
                          {"Info.plist", platform::plist::toData(QVariantMap{
                                             {QStringLiteral("name"), QStringLiteral("Foo")},
                                             {QStringLiteral("description"), QStringLiteral("Test plug-in")}})}}));
    second(archivePath);
    const QString installed = appSupport() + QStringLiteral("/PlugIns/Foo.js");
    EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(installed); }, 30000)) << output().toStdString();

    second(QStringLiteral("vovuzorad://add-journal?url_path=/tmp/a.txt"));
    EXPECT_TRUE(waitUntil([&] { return output().contains(QStringLiteral("entry from outside")); }, 30000))
        << output().toStdString();

    QProcess quit;
    quit.setProcessEnvironment(environment());
    quit.start(program, {QStringLiteral("--quit")});
    ASSERT_TRUE(quit.waitForFinished(30000));
    EXPECT_EQ(waitForExit(), 0) << output().toStdString();
    const QStringList stored = entriesOnDisk(store);
    EXPECT_TRUE(std::any_of(stored.begin(), stored.end(),
                            [](const QString& u) { return QUrl(u).path() == QStringLiteral("/tmp/a.txt"); }))
        << entriesOnDisk(store).join(u' ').toStdString() << output().toStdString();
}

// A note typed into and not saved is saved by the termination signal, as the journals are.
TEST_F(ProgramTest, TerminationSignalSavesAnEditedNote)
{
    const QString store = newJournal(home.filePath(QStringLiteral("Journals/Pad")));
    ASSERT_TRUE(QFileInfo::exists(store));
    const QString note = QFileInfo(store).absolutePath() + QStringLiteral("/Notes/Memo.tessinoted");
    ASSERT_TRUE(QDir().mkpath(note));
    {
        QFile rtf(note + QStringLiteral("/TXT.rtf"));
        ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
        rtf.write("{\\rtf1\\ansi {\\fonttbl\\f0 Helvetica;}\\f0 memo}");
    }
    start({store, note});
    ASSERT_NE(windowOfProgram(QStringLiteral("Pad")), XCB_WINDOW_NONE) << output().toStdString();
    const xcb_window_t noteWindow = windowOfProgram(QStringLiteral("Memo"));
    ASSERT_NE(noteWindow, XCB_WINDOW_NONE) << output().toStdString();
    // Once both windows are up, the note takes the keys.
    QThread::msleep(500);
    wm->setActive(noteWindow);
    x->focus(noteWindow);
    QThread::msleep(500);
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(x->c());
    for (const xcb_keysym_t sym : {xcb_keysym_t('z'), xcb_keysym_t('q')}) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, sym);
        ASSERT_NE(codes, nullptr);
        for (const uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)})
            xcb_test_fake_input(x->c(), type, codes[0], XCB_CURRENT_TIME, x->root(), 0, 0, 0);
        free(codes);
        x->sync();
    }
    xcb_key_symbols_free(symbols);
    EXPECT_TRUE(waitUntil([&] { return windowTitle(*x, noteWindow).contains(u'*'); }, 10000))
        << "the note shows unsaved typing: " << windowTitle(*x, noteWindow).toStdString();

    signal(SIGTERM);
    EXPECT_EQ(waitForExit(), 0) << output().toStdString();
    QFile rtf(note + QStringLiteral("/TXT.rtf"));
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QByteArray saved = rtf.readAll();
    EXPECT_TRUE(saved.contains("zq") || saved.contains("memozq")) << saved.constData();
}

#include "Program_test.moc"
