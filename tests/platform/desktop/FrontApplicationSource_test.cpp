#include "platform/desktop/ApplicationIdentity.h"
#include "platform/desktop/FakeFrontApplicationSource.h"
#include "platform/desktop/FrontApplicationSource.h"

#include "tests/platform/desktop/X11TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform;
using namespace tessivar::test;

namespace {

// The user's applications folder, and a system one that stands in for /usr/share (so that what is
// installed on the test machine plays no part).
QString userApplications()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
}

QString systemApplications()
{
    return QDir::homePath() + QStringLiteral("/system-share/applications");
}

void useOwnSystemFolder()
{
    setenv("XDG_DATA_DIRS", QFile::encodeName(QDir::homePath() + QStringLiteral("/system-share")).constData(), 1);
}

QString writeDesktopFile(const QString& dir, const QString& name, const QByteArray& entry)
{
    const QString path = dir + u'/' + name;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(entry);
    return path;
}

TEST(ApplicationIdentity, DesktopFilesNameTheApplication)
{
    useOwnSystemFolder();
    const QString user = userApplications();
    const QString notes = writeDesktopFile(user, QStringLiteral("org.example.Notes.desktop"),
                                           "[Desktop Entry]\nType=Application\nName=Notes\\sApp\nExec=notes\n");
    const QString viewer = writeDesktopFile(
        user, QStringLiteral("viewer.desktop"),
        "# a comment\n[Desktop Entry]\nType = Application\nName=Picture Viewer\nStartupWMClass=PicView\n"
        "[Desktop Action New]\nName=Other\nStartupWMClass=Other\n");
    const QString lower = writeDesktopFile(user, QStringLiteral("lower.desktop"),
                                           "[Desktop Entry]\nType=Application\nName=Lower\nStartupWMClass=picview\n");
    const QString terminal =
        writeDesktopFile(user, QStringLiteral("terminal.desktop"), "[Desktop Entry]\nType=Application\nName=Term\n");
    writeDesktopFile(user, QStringLiteral("claimed.desktop"),
                     "[Desktop Entry]\nType=Application\nName=Claimed Program\nStartupWMClass=Elsewhere\n");
    const QString settings = writeDesktopFile(user, QStringLiteral("kde/settings.desktop"),
                                              "[Desktop Entry]\nType=Application\nName=Settings\n");
    writeDesktopFile(user, QStringLiteral("link.desktop"), "[Desktop Entry]\nType=Link\nName=A Link\n");
    writeDesktopFile(user, QStringLiteral("gone.desktop"), "[Desktop Entry]\nType=Application\nHidden=true\n");
    writeDesktopFile(systemApplications(), QStringLiteral("gone.desktop"),
                     "[Desktop Entry]\nType=Application\nName=Gone\n");
    const QString shared =
        writeDesktopFile(user, QStringLiteral("shared.desktop"), "[Desktop Entry]\nType=Application\nName=User's\n");
    writeDesktopFile(systemApplications(), QStringLiteral("shared.desktop"),
                     "[Desktop Entry]\nType=Application\nName=System's\n");
    const QString system = writeDesktopFile(systemApplications(), QStringLiteral("sysapp.desktop"),
                                            "[Desktop Entry]\nType=Application\nName=System App\n");

    struct Case
    {
        const char* what;
        QString gtkId, wmClass, fallback;
        QString id, name, file;
    };
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    const Case cases[] = {
        {"startup class, exactly", {}, s("PicView"), {}, s("viewer"), s("Picture Viewer"), viewer},
        {"startup class, exact match first", {}, s("picview"), {}, s("lower"), s("Lower"), lower},
        {"startup class, any case", {}, s("PICVIEW"), {}, s("lower"), s("Lower"), lower},
        {"base name, any case", {}, s("Terminal"), {}, s("terminal"), s("Term"), terminal},
        {"last dotted part of the base name", {}, s("notes"), {}, s("org.example.Notes"), s("Notes App"), notes},
        {"file in a subfolder", {}, s("settings"), {}, s("kde-settings"), s("Settings"), settings},
        {"system folder", {}, s("SysApp"), {}, s("sysapp"), s("System App"), system},
        {"user folder beats system folder", {}, s("shared"), {}, s("shared"), s("User's"), shared},
        {"a file naming another class", {}, s("Claimed"), {}, s("Claimed"), s("Claimed"), {}},
        {"hidden file hides the system one", {}, s("gone"), {}, s("gone"), s("gone"), {}},
        {"no application", {}, s("link"), {}, s("link"), s("link"), {}},
        {"no file: the class", {}, s("Unknown-Class"), {}, s("Unknown-Class"), s("Unknown-Class"), {}},
        {"application id wins", s("org.example.Notes"), s("PicView"), {}, s("org.example.Notes"), s("Notes App"), notes},
        {"application id without file", s("org.example.Other"), s("Other"), {}, s("org.example.Other"), s("Other"), {}},
        {"nothing but the program", {}, {}, s("prog"), {}, s("prog"), {}},
    };
    for (const Case& k : cases) {
        const ApplicationIdentity identity = identifyApplication(k.gtkId, k.wmClass, k.fallback);
        EXPECT_EQ(identity.id, k.id) << k.what;
        EXPECT_EQ(identity.name, k.name) << k.what;
        EXPECT_EQ(identity.desktopFile, k.file) << k.what;
    }

    // Files installed or removed later are seen.
    const QString late =
        writeDesktopFile(user, QStringLiteral("late.desktop"), "[Desktop Entry]\nType=Application\nName=Late\n");
    EXPECT_EQ(identifyApplication({}, s("Late"), {}).desktopFile, late);
    QFile::remove(terminal);
    EXPECT_EQ(identifyApplication({}, s("Terminal"), {}).desktopFile, QString());
}

FrontApplication app(qint64 pid, const char* id, quint32 window)
{
    FrontApplication a;
    a.pid = pid;
    a.applicationId = QString::fromUtf8(id);
    a.name = a.applicationId;
    a.windowId = window;
    return a;
}

TEST(FrontApplicationSource, ReportsApplicationSwitchesNotWindowSwitches)
{
    FakeFrontApplicationSource source;
    QSignalSpy spy(&source, &FrontApplicationSource::applicationSwitched);
    source.setFront(app(10, "a", 1));
    EXPECT_EQ(spy.count(), 0); // not started yet

    ASSERT_TRUE(source.start());
    // Counted from the application in front at the start.
    source.setFront(app(10, "a", 2));
    source.setFront(std::nullopt);
    source.setFront(app(10, "a", 1));
    EXPECT_EQ(spy.count(), 0);

    source.setFront(app(20, "b", 3));
    source.setFront(app(20, "c", 3)); // one process, another application id
    source.setFront(app(30, "c", 4)); // another process of that application
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(0).at(0).value<FrontApplication>().windowId, 3u);
    EXPECT_EQ(spy.at(2).at(0).value<FrontApplication>().pid, 30);

    FakeFrontApplicationSource away;
    away.setAvailable(false);
    EXPECT_FALSE(away.start());
}

TEST(FrontApplicationSource, UserInfoLeavesOutWhatIsUnknown)
{
    FrontApplication a = app(-1, "org.example.App", 7);
    a.name = QStringLiteral("App");
    QVariantMap info = a.userInfo();
    EXPECT_EQ(info.value(kApplicationNameKey), QStringLiteral("App"));
    EXPECT_EQ(info.value(kApplicationBundleIdentifierKey), QStringLiteral("org.example.App"));
    EXPECT_FALSE(info.contains(kApplicationProcessIdentifierKey));
    EXPECT_FALSE(info.contains(kApplicationPathKey));
    a.pid = 42;
    a.executable = QStringLiteral("/usr/bin/app");
    info = a.userInfo();
    EXPECT_EQ(info.value(kApplicationProcessIdentifierKey), 42);
    EXPECT_EQ(info.value(kApplicationPathKey), QStringLiteral("/usr/bin/app"));
}

TEST(FrontApplicationSource, FactoryFollowsTheEnvironment)
{
    setenv("TESSIVAR_WINDOW_SYSTEM", "fake", 1);
    EXPECT_TRUE(dynamic_cast<FakeFrontApplicationSource*>(FrontApplicationSource::create().get()));
    unsetenv("TESSIVAR_WINDOW_SYSTEM");
    EXPECT_FALSE(dynamic_cast<FakeFrontApplicationSource*>(FrontApplicationSource::create().get()));
}

class X11FrontApplicationTest : public X11DisplayTest
{
protected:
    void SetUp() override
    {
        X11DisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        useOwnSystemFolder();
        wm = std::make_unique<PretendedWindowManager>(*x);
        source = FrontApplicationSource::create(FrontApplicationSource::Backend::X11);
        ASSERT_TRUE(source->isAvailable());
    }
    void TearDown() override
    {
        wm.reset();
        X11DisplayTest::TearDown();
    }

    std::unique_ptr<PretendedWindowManager> wm;
    std::unique_ptr<FrontApplicationSource> source;
};

TEST_F(X11FrontApplicationTest, DescribesTheFrontWindowAsItIsNow)
{
    const QString desktopFile =
        writeDesktopFile(userApplications(), QStringLiteral("org.example.Notes.desktop"),
                         "[Desktop Entry]\nType=Application\nName=Notes\nStartupWMClass=NotesApp\n");
    TestWindow o;
    o.netName = QByteArray("draft.txt \xe2\x80\x94 Notes");
    o.wmClass = QByteArray("notes --profile /tmp/x\0NotesApp\0", 32);
    const xcb_window_t w = x->create(o);

    // The display outlives earlier tests, which may have left an active window behind.
    wm->setActive(XCB_WINDOW_NONE);
    EXPECT_FALSE(source->current()); // nothing active yet
    wm->setActive(w);
    std::optional<FrontApplication> front = source->current();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->windowId, w);
    EXPECT_EQ(front->pid, qint64(getpid()));
    EXPECT_EQ(front->executable, QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    EXPECT_EQ(front->applicationId, QStringLiteral("org.example.Notes"));
    EXPECT_EQ(front->name, QStringLiteral("Notes"));
    EXPECT_EQ(front->desktopFile, desktopFile);
    EXPECT_EQ(front->windowTitle, QString::fromUtf8("draft.txt \xe2\x80\x94 Notes"));
    EXPECT_EQ(front->resourceName, QStringLiteral("notes --profile /tmp/x"));
    EXPECT_EQ(front->resourceClass, QStringLiteral("NotesApp"));

    // The title is read afresh each time.
    x->setProperty(w, x->atom("_NET_WM_NAME"), x->atom("UTF8_STRING"), 8, "other.txt - Notes");
    EXPECT_EQ(source->current()->windowTitle, QStringLiteral("other.txt - Notes"));

    // A GTK application id names the application before any WM_CLASS match.
    x->setProperty(w, x->atom("_GTK_APPLICATION_ID"), x->atom("UTF8_STRING"), 8, "org.example.Gtk");
    EXPECT_EQ(source->current()->applicationId, QStringLiteral("org.example.Gtk"));
    EXPECT_EQ(source->current()->name, QStringLiteral("NotesApp"));

    // No active window, and an active window that no longer exists, are no front application.
    wm->setActive(XCB_WINDOW_NONE);
    EXPECT_FALSE(source->current());
    wm->setActive(w);
    x->destroy(w);
    EXPECT_FALSE(source->current());
}

TEST(X11FrontApplication, UnderOpenboxEachApplicationSwitchIsHeardOnce)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no X display";
    X11DisplayLock lock;
    X11TestClient x;
    ASSERT_TRUE(x.ok());
    Openbox openbox(x);
    ASSERT_TRUE(openbox.start());
    auto source = FrontApplicationSource::create(FrontApplicationSource::Backend::X11);
    ASSERT_TRUE(source->start());
    QSignalSpy spy(source.get(), &FrontApplicationSource::applicationSwitched);

    TestWindow o;
    o.wmClass = QByteArray("one\0One\0", 8);
    o.pid = 11;
    const xcb_window_t one = x.create(o);
    const xcb_window_t oneAgain = x.create(o);
    o.wmClass = QByteArray("two\0Two\0", 8);
    o.pid = 22;
    const xcb_window_t two = x.create(o);

    const auto front = [&] { return spy.isEmpty() ? 0u : spy.constLast().at(0).value<FrontApplication>().windowId; };
    // openbox gives each new window the front as it maps; wait until the last one has it.
    ASSERT_TRUE(waitUntil([&] { return front() == two; }));
    const qsizetype before = spy.count();
    x.activate(one);
    ASSERT_TRUE(waitUntil([&] { return front() == one; }));
    x.activate(oneAgain);
    x.activate(two);
    ASSERT_TRUE(waitUntil([&] { return front() == two; }));
    EXPECT_EQ(spy.count(), before + 2);
    EXPECT_EQ(spy.constLast().at(0).value<FrontApplication>().applicationId, QStringLiteral("Two"));

    // Closing the front window hands the front to one of the first application's windows.
    x.destroy(two);
    ASSERT_TRUE(waitUntil([&] { return spy.constLast().at(0).value<FrontApplication>().pid == 11; }));
    x.focus(XCB_INPUT_FOCUS_POINTER_ROOT);
}

} // namespace
