#pragma once
// For tests on the shared test display: a lock so that such tests run one at a time (they set the
// keyboard focus and root properties, and some start a window manager), windows made over a
// connection of the test's own, and openbox for the tests that need a window manager.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QTimer>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace tessivar::test {

// Polls until `done` holds, running the event loop meanwhile as the application would (it sleeps
// between events, unlike QTest::qWait); false after `ms`.
inline bool waitUntil(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

class X11DisplayLock
{
public:
    X11DisplayLock()
    {
        QByteArray display = qgetenv("DISPLAY");
        for (char& ch : display) {
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        }
        const QByteArray path = QDir::tempPath().toLocal8Bit() + "/tessivar-x11-test-" + display + ".lock";
        m_fd = ::open(path.constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~X11DisplayLock()
    {
        if (m_fd >= 0) {
            ::flock(m_fd, LOCK_UN);
            ::close(m_fd);
        }
    }
    X11DisplayLock(const X11DisplayLock&) = delete;
    X11DisplayLock& operator=(const X11DisplayLock&) = delete;

private:
    int m_fd = -1;
};

struct TestWindow
{
    QRect rect{100, 100, 200, 150};
    uint32_t color = 0xff0000;
    uint16_t border = 0;
    std::optional<QByteArray> name;                     // WM_NAME (Latin-1)
    std::optional<QByteArray> netName;                  // _NET_WM_NAME (UTF-8)
    QList<QByteArray> types;                            // _NET_WM_WINDOW_TYPE atoms, by name
    std::optional<uint32_t> pid = uint32_t(::getpid()); // _NET_WM_PID; nothing leaves it unset
    QByteArray wmClass;                                 // "instance\0Class\0"
    bool overrideRedirect = false;
    bool map = true;
    xcb_window_t parent = XCB_WINDOW_NONE; // the root when none
};

class X11TestClient
{
public:
    X11TestClient()
    {
        // Xvfb refuses connections for a moment while it resets after its last client left, which
        // happens between the test programs that share it.
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            m_c = xcb_connect(nullptr, &m_screenNumber);
            if (m_c && !xcb_connection_has_error(m_c))
                break;
            if (m_c)
                xcb_disconnect(m_c);
            m_c = nullptr;
            if (timer.elapsed() > 5000)
                return;
            ::usleep(50 * 1000);
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
        for (int i = 0; i < m_screenNumber; ++i)
            xcb_screen_next(&it);
        m_screen = it.data;
    }
    ~X11TestClient()
    {
        if (m_c)
            xcb_disconnect(m_c);
    }
    X11TestClient(const X11TestClient&) = delete;
    X11TestClient& operator=(const X11TestClient&) = delete;

    bool ok() const { return m_c && !xcb_connection_has_error(m_c) && m_screen; }
    xcb_connection_t* c() const { return m_c; }
    xcb_screen_t* screen() const { return m_screen; }
    xcb_window_t root() const { return m_screen->root; }
    int screenNumber() const { return m_screenNumber; }

    xcb_atom_t atom(const QByteArray& name)
    {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
            m_c, xcb_intern_atom(m_c, 0, uint16_t(name.size()), name.constData()), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    }

    xcb_window_t create(const TestWindow& o)
    {
        const xcb_window_t w = xcb_generate_id(m_c);
        const uint32_t values[] = {o.color, o.overrideRedirect ? 1u : 0u};
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, w, o.parent ? o.parent : root(), int16_t(o.rect.x()),
                          int16_t(o.rect.y()), uint16_t(o.rect.width()), uint16_t(o.rect.height()), o.border,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        if (o.name)
            setProperty(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, *o.name);
        if (o.netName)
            setProperty(w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, *o.netName);
        if (!o.types.isEmpty()) {
            QList<xcb_atom_t> atoms;
            for (const QByteArray& t : o.types)
                atoms.append(atom(t));
            setAtoms(w, atom("_NET_WM_WINDOW_TYPE"), atoms);
        }
        if (o.pid) {
            const uint32_t pid = *o.pid;
            setProperty(w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32,
                        QByteArray(reinterpret_cast<const char*>(&pid), 4));
        }
        if (!o.wmClass.isEmpty())
            setProperty(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, o.wmClass);
        // Ask window managers to keep the position given.
        const uint32_t hints[18] = {1u | 4u | 8u, 0, 0, 0, 0};
        setProperty(w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                    QByteArray(reinterpret_cast<const char*>(hints), sizeof hints));
        if (o.map)
            xcb_map_window(m_c, w);
        sync();
        return w;
    }

    void setProperty(xcb_window_t w, xcb_atom_t property, xcb_atom_t type, uint8_t format,
                     const QByteArray& data)
    {
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, w, property, type, format,
                            uint32_t(data.size() / (format / 8)), data.constData());
        sync();
    }
    void setAtoms(xcb_window_t w, xcb_atom_t property, const QList<xcb_atom_t>& atoms)
    {
        setProperty(w, property, XCB_ATOM_ATOM, 32,
                    QByteArray(reinterpret_cast<const char*>(atoms.constData()), atoms.size() * 4));
    }
    void setWindows(xcb_window_t w, xcb_atom_t property, const QList<xcb_window_t>& windows)
    {
        setProperty(w, property, XCB_ATOM_WINDOW, 32,
                    QByteArray(reinterpret_cast<const char*>(windows.constData()), windows.size() * 4));
    }
    void deleteProperty(xcb_window_t w, xcb_atom_t property)
    {
        xcb_delete_property(m_c, w, property);
        sync();
    }
    QList<uint32_t> property32(xcb_window_t w, xcb_atom_t property)
    {
        QList<uint32_t> out;
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
        if (r && r->format == 32) {
            const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
            for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i)
                out.append(v[i]);
        }
        free(r);
        return out;
    }

    void map(xcb_window_t w)
    {
        xcb_map_window(m_c, w);
        sync();
    }
    void unmap(xcb_window_t w)
    {
        xcb_unmap_window(m_c, w);
        sync();
    }
    void destroy(xcb_window_t w)
    {
        xcb_destroy_window(m_c, w);
        sync();
    }
    void focus(xcb_window_t w)
    {
        xcb_set_input_focus(m_c, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
        sync();
    }
    // Asks an EWMH window manager to activate the window, as a pager would.
    void activate(xcb_window_t w) { sendToRoot(w, atom("_NET_ACTIVE_WINDOW"), {2, XCB_CURRENT_TIME, 0}); }
    // Asks the window manager to minimise the window.
    void iconify(xcb_window_t w) { sendToRoot(w, atom("WM_CHANGE_STATE"), {3 /* IconicState */, 0, 0}); }

    // A round trip: everything sent before has been handled by the server.
    void sync() { free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr)); }

private:
    void sendToRoot(xcb_window_t w, xcb_atom_t type, std::initializer_list<uint32_t> data)
    {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = w;
        event.type = type;
        int i = 0;
        for (uint32_t d : data)
            event.data.data32[i++] = d;
        xcb_send_event(m_c, 0, root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        sync();
    }

    xcb_connection_t* m_c = nullptr;
    xcb_screen_t* m_screen = nullptr;
    int m_screenNumber = 0;
};

// Announces a window manager by its properties alone, so that a test drives _NET_ACTIVE_WINDOW and
// the stacking list itself, deterministically; the root properties go again with this object.
class PretendedWindowManager
{
public:
    explicit PretendedWindowManager(X11TestClient& x) : m_x(x)
    {
        TestWindow o;
        o.rect = QRect(-10, -10, 1, 1);
        o.map = false;
        o.pid.reset();
        m_check = x.create(o);
        const xcb_atom_t a = x.atom("_NET_SUPPORTING_WM_CHECK");
        x.setWindows(m_check, a, {m_check});
        x.setWindows(x.root(), a, {m_check});
    }
    ~PretendedWindowManager()
    {
        for (const char* name : {"_NET_SUPPORTING_WM_CHECK", "_NET_ACTIVE_WINDOW", "_NET_CLIENT_LIST_STACKING"})
            m_x.deleteProperty(m_x.root(), m_x.atom(name));
        m_x.destroy(m_check);
    }
    PretendedWindowManager(const PretendedWindowManager&) = delete;
    PretendedWindowManager& operator=(const PretendedWindowManager&) = delete;

    // XCB_WINDOW_NONE for no active window.
    void setActive(xcb_window_t w) { m_x.setWindows(m_x.root(), m_x.atom("_NET_ACTIVE_WINDOW"), {w}); }
    xcb_window_t checkWindow() const { return m_check; }

private:
    X11TestClient& m_x;
    xcb_window_t m_check = XCB_WINDOW_NONE;
};

// openbox on the test display for as long as this object lives.
class Openbox
{
public:
    explicit Openbox(X11TestClient& x) : m_x(x) {}
    ~Openbox() { stop(); }

    // Starts openbox and waits until it manages windows; false when it does not within 10 s.
    bool start()
    {
        m_process.setProgram(QStringLiteral("openbox"));
        m_process.setArguments({QStringLiteral("--sm-disable")});
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return false;
        const xcb_atom_t check = m_x.atom("_NET_SUPPORTING_WM_CHECK");
        if (!waitUntil(
                [&] {
                    const QList<uint32_t> w = m_x.property32(m_x.root(), check);
                    return !w.isEmpty() && m_x.property32(w.constFirst(), check) == w;
                },
                10000))
            return false;
        // openbox announces itself before it handles map requests: a window mapped then is missed.
        // Map a probe until the manager lists it.
        TestWindow o;
        o.rect = QRect(0, 0, 30, 30);
        o.name = QByteArray("probe");
        o.map = false;
        o.pid.reset();
        const xcb_window_t probe = m_x.create(o);
        const xcb_atom_t clients = m_x.atom("_NET_CLIENT_LIST");
        bool managed = false;
        for (int attempt = 0; attempt < 20 && !managed; ++attempt) {
            m_x.unmap(probe);
            m_x.map(probe);
            managed = waitUntil([&] { return m_x.property32(m_x.root(), clients).contains(probe); }, 500);
        }
        m_x.destroy(probe);
        return managed && waitUntil([&] { return !m_x.property32(m_x.root(), clients).contains(probe); });
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

private:
    X11TestClient& m_x;
    QProcess m_process;
};

// A test on the shared display: holds the display lock, has its own connection, and gives the
// keyboard focus back at the end.
class X11DisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no X display";
        lock = std::make_unique<X11DisplayLock>();
        x = std::make_unique<X11TestClient>();
        ASSERT_TRUE(x->ok());
    }
    void TearDown() override
    {
        if (x && x->ok())
            x->focus(XCB_INPUT_FOCUS_POINTER_ROOT);
    }

    std::unique_ptr<X11DisplayLock> lock;
    std::unique_ptr<X11TestClient> x;
};

} // namespace tessivar::test
