#include "Stroven/services/MYPluginInstaller.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/services/MYPluginController.h"
#include "platform/dialogs/FakeDialogEngine.h"
#include "platform/documents/FilePanelEngine.h"
#include "platform/plist/PropertyList.h"
#include "platform/workspace/FakeWorkspace.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using platform::dialogs::DialogEngine;
using platform::dialogs::FakeDialogEngine;
using stroven::MYPluginInstaller;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

struct Entry
{
    QByteArray name;
    QByteArray data;
    mode_t type = AE_IFREG;
    mode_t perm = 0644;
    QByteArray linkTarget = {};
};

// A zip written with libarchive; encrypted with a passphrase when one is given.
bool writeZip(const QString& path, const QList<Entry>& entries, const char* passphrase = nullptr)
{
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    if (passphrase) {
        if (archive_write_set_options(a, "zip:encryption=zipcrypt") != ARCHIVE_OK ||
            archive_write_set_passphrase(a, passphrase) != ARCHIVE_OK) {
            archive_write_free(a);
            return false;
        }
    }
    if (archive_write_open_filename(a, QFile::encodeName(path).constData()) != ARCHIVE_OK) {
        archive_write_free(a);
        return false;
    }
    for (const Entry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.constData());
        archive_entry_set_filetype(entry, e.type);
        archive_entry_set_perm(entry, e.perm);
        if (e.type == AE_IFLNK)
            archive_entry_set_symlink(entry, e.linkTarget.constData());
        archive_entry_set_size(entry, e.type == AE_IFREG ? e.data.size() : 0);
        archive_write_header(a, entry);
        if (e.type == AE_IFREG && !e.data.isEmpty())
            archive_write_data(a, e.data.constData(), size_t(e.data.size()));
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
    return true;
}

QByteArray metadata(const QString& name, const QString& description = QString())
{
    QVariantMap map{{S("name"), name}};
    if (!description.isNull())
        map.insert(S("description"), description);
    return platform::plist::toData(map);
}

// Files below a folder, relative and sorted.
QStringList listing(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(QDir(folder).relativeFilePath(it.next()));
    out.sort();
    return out;
}

class Installer : public MYPluginInstaller
{
public:
    void finishedInstalling() override { ++finished; }
    int finished = 0;
};

class PluginInstallerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto engine = std::make_unique<FakeDialogEngine>();
        dialogs = engine.get();
        DialogEngine::setInstance(std::move(engine));
        pluginFolder = work.filePath(S("PlugIns"));
        installer.setPluginDirectory(pluginFolder);
        archive = work.filePath(S("Foo.tessiplugin"));
        // Temporary folders are made below TMPDIR; a private one shows what an installation leaves.
        tmp = work.filePath(S("tmp"));
        QDir().mkpath(tmp);
        qputenv("TMPDIR", QFile::encodeName(tmp));
    }
    void TearDown() override { DialogEngine::setInstance(nullptr); }

    QStringList titles() const
    {
        QStringList out;
        for (const auto& r : dialogs->requests())
            out.append(r.title);
        return out;
    }

    QTemporaryDir work;
    FakeDialogEngine* dialogs = nullptr;
    Installer installer;
    QString pluginFolder, archive, tmp;
};

TEST_F(PluginInstallerTest, APluginIsUnpackedFlatAskedForAndCopiedSideBySide)
{
    ASSERT_TRUE(writeZip(archive, {{"a/", {}, AE_IFDIR, 0755},
                                   {"a/Foo.js", "function hello(r) { return 'hi'; }"},
                                   {"Info.plist", metadata(S("Foo"), S("Says hi."))}}));
    dialogs->answerWithButton(S("Yes - install"));
    EXPECT_TRUE(installer.installPluginFile(archive));
    ASSERT_EQ(dialogs->requests().size(), 1);
    EXPECT_EQ(dialogs->requests()[0].title, S("Installing Plugin Foo"));
    EXPECT_EQ(dialogs->requests()[0].informativeText, S("Says hi."));
    EXPECT_EQ(dialogs->requests()[0].buttons, (QStringList{S("No"), S("Yes - install")}));
    EXPECT_EQ(listing(pluginFolder), (QStringList{S("Foo.js"), S("Info.plist")}));
    EXPECT_EQ(installer.finished, 1);
    EXPECT_EQ(listing(tmp).filter(S("/")).size(), 0) << listing(tmp).join(u' ').toStdString();
    EXPECT_TRUE(listing(tmp).isEmpty() || listing(tmp).size() == 1) << "only the private parent may stay";

    stroven::GlobalEnv::setValue(S("APP_SUPPORT_PLUGINS"), pluginFolder);
    stroven::MYPluginController registry;
    registry.loadPlugins();
    EXPECT_TRUE(registry.pluginForName(S("Foo")));
}

TEST_F(PluginInstallerTest, TheFirstPropertyListByNameNamesThePlugin)
{
    ASSERT_TRUE(writeZip(
        archive, {{"b.plist", metadata(S("Second"))}, {"a.plist", metadata(S("First"))}, {"x.js", "1"}}));
    dialogs->answerWithButton(S("No"));
    EXPECT_FALSE(installer.installPluginFile(archive));
    ASSERT_EQ(titles(), QStringList{S("Installing Plugin First")});
    EXPECT_FALSE(QFileInfo::exists(pluginFolder));
    EXPECT_EQ(installer.finished, 0);
}

TEST_F(PluginInstallerTest, AnArchiveThatCannotBeTrustedWholeCopiesNothing)
{
    const QByteArray meta = metadata(S("Foo"), S("d"));
    QByteArray bomb(64 * 1024 * 1024, '\0');
    // Bytes that vary, so the compressed script fills the middle of the archive.
    QByteArray noise(16 * 1024, '\0');
    quint32 seed = 1;
    for (char& c : noise)
        c = char((seed = seed * 1103515245u + 12345u) >> 24);
    using Mangle = QByteArray (*)(const QByteArray&);
    struct Row
    {
        const char* what;
        QList<Entry> entries;
        const char* passphrase = nullptr;
        Mangle mangle = nullptr; // what becomes of the written archive
    };
    const QList<Row> rows{
        {"no name", {{"Info.plist", metadata(S(""))}, {"x.js", "1"}}},
        {"no property list", {{"x.js", "1"}}},
        // Device and FIFO entries are refused by the same rule (only files and folders are read); the
        // zip writer cannot make them.
        {"a link entry", {{"Info.plist", meta}, {"evil.js", {}, AE_IFLNK, 0777, "/etc/passwd"}}},
        {"a name of \"..\"", {{"Info.plist", meta}, {"a/..", "1"}}},
        {"a bomb", {{"Info.plist", meta}, {"big.js", bomb}}},
        {"encrypted", {{"Info.plist", meta}, {"x.js", "1"}}, "secret"},
        {"truncated",
         {{"Info.plist", meta}, {"x.js", noise}},
         nullptr,
         [](const QByteArray& zip) { return zip.left(zip.size() / 2); }},
        {"damaged inside a file's data",
         {{"Info.plist", meta}, {"x.js", noise}},
         nullptr,
         [](const QByteArray& zip) {
             QByteArray bad = zip;
             bad[bad.size() / 2] = char(bad[bad.size() / 2] ^ 0x55);
             return bad;
         }},
        {"not a zip",
         {},
         nullptr,
         [](const QByteArray&) { return QByteArray("name = Foo\nnot an archive\n"); }},
        {"empty", {}, nullptr, [](const QByteArray&) { return QByteArray(); }},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(writeZip(archive, row.entries, row.passphrase)) << row.what;
        if (row.mangle) {
            QFile file(archive);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << row.what;
            const QByteArray bytes = row.mangle(file.readAll());
            ASSERT_TRUE(file.resize(0) && file.seek(0) && file.write(bytes) == bytes.size()) << row.what;
        }
        const int before = int(dialogs->requests().size());
        EXPECT_FALSE(installer.installPluginFile(archive)) << row.what;
        ASSERT_EQ(dialogs->requests().size(), before + 1) << row.what;
        EXPECT_EQ(dialogs->requests().last().title,
                  S("The plugin archive doesn't contain necessary metadata, aborting installation"))
            << row.what;
        EXPECT_FALSE(QFileInfo::exists(pluginFolder)) << row.what;
        EXPECT_LE(listing(tmp).size(), 1) << row.what << ": " << listing(tmp).join(u' ').toStdString();
    }
    EXPECT_EQ(installer.finished, 0);
}

TEST_F(PluginInstallerTest, PathsInsideTheArchiveNeverLeaveThePrivateFolder)
{
    ASSERT_TRUE(writeZip(
        archive, {{"../../x.js", "outside"}, {"/abs/y.js", "absolute"}, {"Info.plist", metadata(S("Foo"))}}));
    dialogs->answerWithButton(S("Yes - install"));
    EXPECT_TRUE(installer.installPluginFile(archive));
    EXPECT_EQ(listing(pluginFolder), (QStringList{S("Info.plist"), S("x.js"), S("y.js")}));
    EXPECT_FALSE(QFileInfo::exists(work.filePath(S("x.js"))));
    EXPECT_FALSE(QFileInfo::exists(S("/abs/y.js")));
    EXPECT_EQ(listing(work.path()).filter(S("x.js")), QStringList{S("PlugIns/x.js")});
}

TEST_F(PluginInstallerTest, ExecutableEntriesStayExecutableWithoutSetIdBits)
{
    ASSERT_TRUE(writeZip(
        archive, {{"Run.workflow", "#!/bin/sh\n", AE_IFREG, 06755}, {"Info.plist", metadata(S("Run"))}}));
    dialogs->answerWithButton(S("Yes - install"));
    ASSERT_TRUE(installer.installPluginFile(archive));
    const auto permissions = QFileInfo(pluginFolder + S("/Run.workflow")).permissions();
    EXPECT_TRUE(permissions & QFileDevice::ExeOwner);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(pluginFolder + S("/Run.workflow")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07000, 0u);
}

TEST_F(PluginInstallerTest, InstallingTwiceKeepsTheFirstCopyAndSaysSo)
{
    ASSERT_TRUE(writeZip(archive, {{"Foo.js", "first"}, {"Info.plist", metadata(S("Foo"))}}));
    dialogs->answerWithButton(S("Yes - install"));
    ASSERT_TRUE(installer.installPluginFile(archive));
    ASSERT_TRUE(writeZip(archive, {{"Foo.js", "second"}, {"Info.plist", metadata(S("Foo"))}}));
    dialogs->answerWithButton(S("Yes - install"));
    ASSERT_TRUE(installer.installPluginFile(archive));
    QFile kept(pluginFolder + S("/Foo.js"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "first");
    ASSERT_EQ(dialogs->requests().size(), 3);
    EXPECT_TRUE(dialogs->requests()[2].title.startsWith(S("These files were already in the plug-in folder")));
    EXPECT_TRUE(dialogs->requests()[2].title.contains(S("Foo.js\nInfo.plist")));
    EXPECT_EQ(installer.finished, 2);
}

class LimitedInstaller : public Installer
{
public:
    bool processFilesWithInfo(const QStringList& files, const QVariantMap& info) override
    {
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &small);
        const bool ok = Installer::processFilesWithInfo(files, info);
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
        return ok;
    }
};

TEST_F(PluginInstallerTest, AFailedCopyLeavesNothingOfThisInstallation)
{
    LimitedInstaller limited;
    limited.setPluginDirectory(pluginFolder);
    QDir().mkpath(pluginFolder);
    QFile old(pluginFolder + S("/Old.js"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("kept");
    old.close();
    ASSERT_TRUE(writeZip(
        archive, {{"A.js", "small"}, {"Info.plist", metadata(S("Foo"))}, {"Z.js", QByteArray(4096, 'z')}}));
    dialogs->answerWithButton(S("Yes - install"));
    EXPECT_FALSE(limited.installPluginFile(archive));
    EXPECT_EQ(listing(pluginFolder), QStringList{S("Old.js")});
    EXPECT_EQ(dialogs->requests().last().title, S("The plug-in could not be installed"));
    EXPECT_EQ(limited.finished, 0);
}

TEST_F(PluginInstallerTest, AnUnsetFolderIsLoggedAndTheInstallationStillFinishes)
{
    tessivar::test::LogCapture log;
    installer.setPluginDirectory(QString());
    ASSERT_TRUE(writeZip(archive, {{"Foo.js", "1"}, {"Info.plist", metadata(S("Foo"))}}));
    dialogs->answerWithButton(S("Yes - install"));
    EXPECT_TRUE(installer.installPluginFile(archive));
    EXPECT_TRUE(log.contains(S("pluginDirectory not set")));
    EXPECT_EQ(installer.finished, 1);

    installer.awakeFromNib();
    EXPECT_EQ(installer.pluginDirectory(), S("${APP_SUPPORT_PLUGINS}"));
}

TEST_F(PluginInstallerTest, TheChoosePanelOffersTheExtensionAndThePluginFolderOpens)
{
    auto panels = std::make_unique<platform::FakeFilePanelEngine>();
    auto* fakePanels = panels.get();
    platform::FilePanelEngine::setInstance(std::move(panels));
    installer.choosePlugin(nullptr);
    ASSERT_EQ(fakePanels->openRequests().size(), 1);
    EXPECT_EQ(fakePanels->openRequests()[0].allowedExtensions, QStringList{S("zip")});
    EXPECT_FALSE(fakePanels->openRequests()[0].allowsMultipleSelection);
    installer.setPluginExtension(S("tessiplugin"));
    EXPECT_EQ(installer.pluginFileTypes(), QStringList{S("tessiplugin")});
    platform::FilePanelEngine::setInstance(nullptr);

    auto workspace = std::make_unique<platform::workspace::FakeWorkspace>();
    auto* fakeWorkspace = workspace.get();
    platform::workspace::Workspace::setShared(std::move(workspace));
    installer.openPluginDirectory(nullptr);
    EXPECT_TRUE(QFileInfo(pluginFolder).isDir());
    ASSERT_EQ(fakeWorkspace->opened.size(), 1);
    EXPECT_EQ(fakeWorkspace->opened[0].toLocalFile(), pluginFolder);
    platform::workspace::Workspace::setShared(nullptr);
}

} // namespace
