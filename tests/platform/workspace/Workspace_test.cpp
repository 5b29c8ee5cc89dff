#include "platform/workspace/FakeWorkspace.h"
#include "platform/workspace/Workspace.h"

#include "WorkspaceTestFiles.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

using namespace platform::workspace;
using namespace tessivar::test;

// A stand-in for the desktop's file manager, served from its own thread and bus connection so that the
// engine's blocking call on the main thread gets its answer.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList items() const
    {
        QMutexLocker lock(&m_mutex);
        return m_items;
    }
    QStringList folders() const
    {
        QMutexLocker lock(&m_mutex);
        return m_folders;
    }

public slots:
    void ShowItems(const QStringList& uris, const QString&)
    {
        QMutexLocker lock(&m_mutex);
        m_items += uris;
    }
    void ShowFolders(const QStringList& uris, const QString&)
    {
        QMutexLocker lock(&m_mutex);
        m_folders += uris;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_items;
    QStringList m_folders;
};

class WorkspaceXdg : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (run under dbus-run-session)";
        root = QDir::homePath();
        // Each "application" writes the arguments it was started with into its own file.
        writeFile(
            root + t("/bin/record"),
            "#!/bin/sh\nout=\"$1\"; shift\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.part\"\n"
            "mv \"$out.part\" \"$out\"\n",
            true);
        addApp("viewer", "image/png;text/plain;");
        addApp("folders", "inode/directory;");
        addApp("browser", "x-scheme-handler/https;");
        // Every type that must never be run gets a handler too, so running it would show.
        writeFile(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                      t("/mimeapps.list"),
                  "[Default Applications]\nimage/png=viewer.desktop\ntext/plain=viewer.desktop\n"
                  "application/x-desktop=viewer.desktop\napplication/x-shellscript=viewer.desktop\n"
                  "application/x-executable=viewer.desktop\napplication/x-sharedlib=viewer.desktop\n"
                  "inode/directory=folders.desktop\nx-scheme-handler/https=browser.desktop\n");
        engine = Workspace::create(Workspace::Backend::Xdg);
    }

    void TearDown() override
    {
        if (thread.isRunning()) {
            QDBusConnection bus = QDBusConnection(t("fake-file-manager"));
            bus.unregisterService(t("org.freedesktop.FileManager1"));
            thread.quit();
            thread.wait();
            QDBusConnection::disconnectFromBus(t("fake-file-manager"));
        }
        delete fileManager;
    }

    void addApp(const char* name, const char* mimeTypes)
    {
        writeFile(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                      t("/applications/") + t(name) + t(".desktop"),
                  QByteArray("[Desktop Entry]\nType=Application\nName=") + name +
                      "\nExec=" + QFile::encodeName(root) + "/bin/record " + QFile::encodeName(root) +
                      "/out-" + name + " %U\nMimeType=" + mimeTypes + "\n");
    }

    void startFileManager()
    {
        fileManager = new FakeFileManager;
        fileManager->moveToThread(&thread);
        thread.start();
        QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, t("fake-file-manager"));
        ASSERT_TRUE(bus.registerObject(t("/org/freedesktop/FileManager1"), fileManager,
                                       QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService(t("org.freedesktop.FileManager1")));
    }

    // What the application was handed; nothing when it has not run within the time.
    QStringList launched(const char* name, int timeoutMs = 10000)
    {
        const QString out = root + t("/out-") + t(name);
        if (!QTest::qWaitFor([&] { return QFileInfo::exists(out); }, timeoutMs))
            return {};
        QFile f(out);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString root;
    std::unique_ptr<Workspace> engine;
    QThread thread;
    FakeFileManager* fileManager = nullptr;
};

TEST_F(WorkspaceXdg, OpensFilesAndAddressesWithTheirDefaultApplications)
{
    const QString png = root + t("/pictures/a b.png");
    writeFile(png, "\x89PNG\r\n\x1a\n");
    EXPECT_TRUE(engine->openUrl(QUrl::fromLocalFile(png)));
    EXPECT_EQ(launched("viewer"), QStringList({QUrl::fromLocalFile(png).toString(QUrl::FullyEncoded)}));

    EXPECT_TRUE(engine->openUrl(QUrl(t("https://example.org/x?y=1"))));
    EXPECT_EQ(launched("browser"), QStringList({t("https://example.org/x?y=1")}));

    EXPECT_FALSE(engine->openUrl(QUrl(t("nohandler:thing"))));
    EXPECT_FALSE(engine->openUrl(QUrl::fromLocalFile(root + t("/missing.png"))));
}

TEST_F(WorkspaceXdg, OpensWithAChosenApplication)
{
    const QString a = root + t("/a.txt"), b = root + t("/b.txt");
    EXPECT_TRUE(
        engine->openUrlsWithApplication({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)}, t("folders")));
    EXPECT_EQ(launched("folders"),
              QStringList({QUrl::fromLocalFile(a).toString(), QUrl::fromLocalFile(b).toString()}));
    EXPECT_FALSE(engine->openUrlsWithApplication({QUrl::fromLocalFile(a)}, t("no-such-app.desktop")));
}

TEST_F(WorkspaceXdg, RevealAsksTheFileManagerOnTheBus)
{
    startFileManager();
    const QString file = root + t("/docs/report 1.pdf");
    writeFile(file, "%PDF-1.4\n");
    EXPECT_TRUE(engine->revealUrl(QUrl::fromLocalFile(file)));
    EXPECT_EQ(fileManager->items(), QStringList({QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)}));

    // Not a file: opened, not revealed.
    EXPECT_TRUE(engine->revealUrl(QUrl(t("https://example.org/"))));
    EXPECT_EQ(launched("browser"), QStringList({t("https://example.org/")}));
    EXPECT_EQ(fileManager->items().size(), 1);
}

TEST_F(WorkspaceXdg, WithoutAFileManagerRevealOpensTheFolder)
{
    // The test run before this one may still be leaving the bus with the name.
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            return !QDBusConnection::sessionBus().interface()->isServiceRegistered(
                t("org.freedesktop.FileManager1"));
        },
        5000));
    const QString file = root + t("/docs/report.pdf");
    writeFile(file, "%PDF-1.4\n");
    EXPECT_TRUE(engine->revealUrl(QUrl::fromLocalFile(file)));
    EXPECT_EQ(launched("folders"), QStringList({QUrl::fromLocalFile(root + t("/docs")).toString()}));
}

TEST_F(WorkspaceXdg, ProgramsAreRevealedInsteadOfRun)
{
    startFileManager();
    const QString launcher = root + t("/evil.desktop");
    const QByteArray ran = QFile::encodeName(root + t("/ran"));
    writeFile(launcher, "[Desktop Entry]\nType=Application\nName=E\nExec=touch " + ran + "\n");
    const QString script = root + t("/run me.sh");
    writeFile(script, "#!/bin/sh\ntouch " + ran + "\n", true);
    EXPECT_TRUE(engine->openUrl(QUrl::fromLocalFile(launcher)));
    EXPECT_TRUE(engine->openUrl(QUrl::fromLocalFile(script)));
    EXPECT_EQ(fileManager->items(), QStringList({QUrl::fromLocalFile(launcher).toString(QUrl::FullyEncoded),
                                                 QUrl::fromLocalFile(script).toString(QUrl::FullyEncoded)}));
    EXPECT_TRUE(launched("viewer", 500).isEmpty()) << "no handler was started for them";
    EXPECT_FALSE(QFileInfo::exists(root + t("/ran")));
}

TEST(Workspace, RunnableFiles)
{
    const QString root = QDir::homePath() + t("/runnable");
    struct Case
    {
        const char* name;
        QByteArray content;
        bool executable;
        bool runnable;
    } cases[] = {
        {"app.desktop", "[Desktop Entry]\nType=Application\nExec=x\n", false, true},
        {"disguised.txt", "[Desktop Entry]\nType=Application\nExec=x\n", false, true},
        {"tool.sh", "#!/bin/sh\necho\n", true, true},
        {"tool.py", "#!/usr/bin/python3\nprint()\n", true, true},
        {"noext", "#!/bin/sh\necho\n", true, true},
        {"notes.txt", "#!/bin/sh but only notes\n", true, true},
        // scripts without an executable bit are documents
        {"tool-plain.sh", "#!/bin/sh\necho\n", false, false},
        {"lib.py", "print()\n", false, false},
        {"exec-bit.txt", "just text\n", true, false},
        {"picture.png", "\x89PNG\r\n\x1a\n", false, false},
        {"win.exe", QByteArray("MZ\x90\x00", 4) + QByteArray(60, '\0'), false, true},
    };
    for (const Case& c : cases) {
        const QString path = root + QLatin1Char('/') + t(c.name);
        writeFile(path, c.content, c.executable);
        EXPECT_EQ(Workspace::isRunnable(path), c.runnable) << c.name;
    }
    // A real program, whatever it is called.
    const QString elf = root + t("/photo.png");
    ASSERT_TRUE(QFile::copy(QStandardPaths::findExecutable(t("true")), elf));
    EXPECT_TRUE(Workspace::isRunnable(elf));
    EXPECT_FALSE(Workspace::isRunnable(root)) << "folders are opened";
    EXPECT_FALSE(Workspace::isRunnable(root + t("/missing")));
}

TEST(Workspace, TheRuleHoldsForEveryBackend)
{
    FakeWorkspace fake;
    const QString script = QDir::homePath() + t("/s.sh");
    writeFile(script, "#!/bin/sh\n", true);
    const QUrl url = QUrl::fromLocalFile(script);
    EXPECT_TRUE(fake.openUrl(url));
    EXPECT_TRUE(fake.opened.isEmpty());
    EXPECT_EQ(fake.revealed, QList<QUrl>({url}));

    fake.revealed.clear();
    EXPECT_TRUE(fake.revealUrl(QUrl(t("https://example.org/"))));
    EXPECT_EQ(fake.opened, QList<QUrl>({QUrl(t("https://example.org/"))}));
    EXPECT_TRUE(fake.revealed.isEmpty());
    EXPECT_FALSE(fake.openUrl(QUrl()));
}

TEST(Workspace, FactoryHonoursTheEnvironment)
{
    qputenv("TESSIVAR_WORKSPACE", "fake");
    EXPECT_NE(dynamic_cast<FakeWorkspace*>(Workspace::create().get()), nullptr);
    auto fake = std::make_unique<FakeWorkspace>();
    FakeWorkspace* raw = fake.get();
    Workspace::setShared(std::move(fake));
    EXPECT_EQ(&Workspace::shared(), raw);
    Workspace::setShared(nullptr);
}

#include "Workspace_test.moc"
