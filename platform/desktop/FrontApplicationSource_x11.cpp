// The front application on X11: the window manager's active window (_NET_ACTIVE_WINDOW on the root,
// watched for changes), its owner and what its properties and the .desktop files say of it.

#include "platform/desktop/FrontApplicationSource.h"

#include "platform/desktop/ApplicationIdentity.h"
#include "platform/desktop/WindowSystem.h"
#include "platform/desktop/X11Connection_p.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace platform::detail {

namespace {

QString executableOf(qint64 pid)
{
    if (pid <= 0)
        return QString();
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    QByteArray target(4096, '\0');
    const ssize_t n = ::readlink(link.constData(), target.data(), size_t(target.size()));
    if (n <= 0 || n >= target.size())
        return QString();
    target.truncate(n);
    return QFile::decodeName(target);
}

class X11FrontApplicationSource final : public FrontApplicationSource
{
public:
    bool isAvailable() override { return m_windows->isAvailable(); }

    std::optional<FrontApplication> current() override
    {
        X11Connection* x = X11Connection::shared();
        if (!x || !x->isAlive())
            return std::nullopt;
        const quint32 id = m_windows->activeWindow();
        if (!id)
            return std::nullopt;
        const std::optional<WindowInfo> w = m_windows->window(id);
        if (!w)
            return std::nullopt; // destroyed meanwhile

        FrontApplication app;
        app.windowId = id;
        app.windowTitle = w->title;
        app.resourceName = w->resourceName;
        app.resourceClass = w->resourceClass;
        app.pid = w->pid;
        app.executable = executableOf(w->pid);
        const X11Property gtkId = x->property(id, x->atom("_GTK_APPLICATION_ID"), XCB_GET_PROPERTY_TYPE_ANY, 256);
        const ApplicationIdentity identity =
            identifyApplication(QString::fromUtf8(gtkId.value).trimmed(), w->resourceClass,
                                QFileInfo(app.executable).fileName());
        app.applicationId = identity.id;
        app.name = identity.name;
        app.desktopFile = identity.desktopFile;
        return app;
    }

protected:
    bool startWatching() override
    {
        X11Connection* x = X11Connection::shared();
        if (!x || !x->isAlive())
            return false;
        const xcb_window_t root = x->root();
        const xcb_atom_t active = x->ewmh()->_NET_ACTIVE_WINDOW;
        return x->addListener(root, XCB_EVENT_MASK_PROPERTY_CHANGE, this,
                              [this, root, active](const xcb_generic_event_t* event) {
                                  if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                                      return;
                                  const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                                  if (p->window == root && p->atom == active)
                                      frontMayHaveChanged();
                              }) != 0;
    }

private:
    // Its own engine: a fake put in as the shared window system must not answer for the real desktop.
    std::unique_ptr<WindowSystem> m_windows = WindowSystem::create(WindowSystem::Backend::X11);
};

} // namespace

std::unique_ptr<FrontApplicationSource> makeX11FrontApplicationSource()
{
    return std::make_unique<X11FrontApplicationSource>();
}

} // namespace platform::detail
