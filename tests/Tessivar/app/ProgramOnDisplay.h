#pragma once
// The program itself started on the test display with an empty home, a private session bus, fake
// dialogs and notifications, and a pretended window manager that says which window is active.

#include "platform/desktop/X11TestSupport.h"

#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace tessivar::test {

// The text of a window's _NET_WM_NAME, else its WM_NAME.
inline QString windowTitle(X11TestClient& x, xcb_window_t w)
{
    for (const char* name : {"_NET_WM_NAME", "WM_NAME"}) {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            x.c(), xcb_get_property(x.c(), 0, w, x.atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
        QString text;
        if (r && r->format == 8)
            text = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r)),
                                     xcb_get_property_value_length(r));
        free(r);
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

class ProgramOnDisplayTest : public X11DisplayTest
{
protected:
    void SetUp() override
    {
        X11DisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        program = qEnvironmentVariable("TESSIVAR_BUNDLE_ROOT") + QStringLiteral("/bin/tessivar");
        ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
        ASSERT_TRUE(home.isValid());

        bus.setProgram(QStringLiteral("dbus-daemon"));
        bus.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        bus.start();
        ASSERT_TRUE(bus.waitForStarted(5000));
        ASSERT_TRUE(waitUntil([&] { return bus.canReadLine() || bus.waitForReadyRead(50); }, 10000));
        busAddress = QString::fromUtf8(bus.readLine().trimmed());
        ASSERT_FALSE(busAddress.isEmpty());

        wm = std::make_unique<PretendedWindowManager>(*x);
        x->setAtoms(x->root(), x->atom("_NET_SUPPORTED"), {x->atom("_NET_ACTIVE_WINDOW")});
        wm->setActive(XCB_WINDOW_NONE);
    }

    void TearDown() override
    {
        for (QProcess* p : {&app, &bus}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        if (x && x->ok())
            x->deleteProperty(x->root(), x->atom("_NET_SUPPORTED"));
        wm.reset();
        X11DisplayTest::TearDown();
    }

    // The home, the bus and the fakes; extraEnvironment comes last and wins.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString h = home.path();
        env.insert(QStringLiteral("HOME"), h);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), h + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), h + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), h + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), h + QStringLiteral("/.local/state"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("TESSIVAR_DIALOGS"), QStringLiteral("fake"));
        env.insert(QStringLiteral("TESSIVAR_NOTIFICATIONS"), QStringLiteral("fake"));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        for (auto it = extraEnvironment.cbegin(); it != extraEnvironment.cend(); ++it)
            env.insert(it.key(), it.value());
        return env;
    }

    void start(const QStringList& arguments)
    {
        app.setProcessEnvironment(environment());
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(program, arguments);
        ASSERT_TRUE(app.waitForStarted(10000));
    }

    // Everything the program logged so far.
    QString output()
    {
        log += QString::fromLocal8Bit(app.readAll());
        return log;
    }

    // The program's visible window whose title holds the text.
    xcb_window_t windowOfProgram(const QString& titlePart)
    {
        xcb_window_t found = XCB_WINDOW_NONE;
        waitUntil(
            [&] {
                xcb_query_tree_reply_t* tree =
                    xcb_query_tree_reply(x->c(), xcb_query_tree(x->c(), x->root()), nullptr);
                if (!tree)
                    return false;
                const xcb_window_t* children = xcb_query_tree_children(tree);
                for (int i = 0; i < xcb_query_tree_children_length(tree) && found == XCB_WINDOW_NONE; ++i) {
                    const xcb_window_t w = children[i];
                    const QList<uint32_t> pid = x->property32(w, x->atom("_NET_WM_PID"));
                    if (pid.isEmpty() || qint64(pid.first()) != app.processId())
                        continue;
                    xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(
                        x->c(), xcb_get_window_attributes(x->c(), w), nullptr);
                    const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
                    free(a);
                    if (viewable && windowTitle(*x, w).contains(titlePart))
                        found = w;
                }
                free(tree);
                return found != XCB_WINDOW_NONE;
            },
            30000);
        return found;
    }

    QString program;
    QTemporaryDir home;
    QProcess bus;
    QString busAddress;
    QProcess app;
    QString log;
    std::unique_ptr<PretendedWindowManager> wm;
    QHash<QString, QString> extraEnvironment;
};

} // namespace tessivar::test
