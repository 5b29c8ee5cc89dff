// The window list and window pictures on X11. With an EWMH window manager the list is its stacking
// list and the front window its active window; on a bare X server (tests, kiosks) the root's children
// in stacking order and the keyboard focus stand in.

#include "platform/desktop/WindowSystem.h"

#include "platform/desktop/X11Connection_p.h"

#include <QtEndian>

#include <xcb/composite.h>
#include <xcb/res.h>

#include <cstring>

namespace platform::detail {

namespace {

// What one window answers; the requests of many windows go out together before any reply is read.
struct WindowQuery
{
    xcb_window_t id = XCB_WINDOW_NONE;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
    xcb_get_property_cookie_t netName, name, type, state, pid, wmClass;
    xcb_res_query_client_ids_cookie_t client;
    bool askedClient = false;
};

QString decodeText(X11Connection* x, const X11Property& p)
{
    if (p.type == x->ewmh()->UTF8_STRING)
        return QString::fromUtf8(p.value);
    // STRING is Latin-1; COMPOUND_TEXT is read as Latin-1 too, which is right for its ASCII part.
    return QString::fromLatin1(p.value);
}

const xcb_visualtype_t* findVisual(const xcb_screen_t* screen, xcb_visualid_t id)
{
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen); d.rem > 0; xcb_depth_next(&d)) {
        for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem > 0;
             xcb_visualtype_next(&v)) {
            if (v.data->visual_id == id)
                return v.data;
        }
    }
    return nullptr;
}

const xcb_format_t* findFormat(const xcb_setup_t* setup, uint8_t depth)
{
    for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f)) {
        if (f.data->depth == depth)
            return f.data;
    }
    return nullptr;
}

// Rows of whole pixels of type T into a new image, in host byte order, with `set` bits added.
template <typename T>
QImage copyPixels(const uchar* data, qsizetype stride, int width, int height, QImage::Format format,
                  bool swap, T set)
{
    QImage image(width, height, format);
    for (int y = 0; y < height && !image.isNull(); ++y) {
        const uchar* src = data + y * stride;
        auto* dst = reinterpret_cast<T*>(image.scanLine(y));
        for (int i = 0; i < width; ++i) {
            T p;
            std::memcpy(&p, src + sizeof(T) * i, sizeof(T));
            dst[i] = T((swap ? qbswap(p) : p) | set);
        }
    }
    return image;
}

// ZPixmap data of the usual true-colour layouts into a QImage; a null image for anything else.
QImage toImage(X11Connection* x, const xcb_get_image_reply_t* reply, int width, int height,
               const xcb_visualtype_t* visual)
{
    const xcb_setup_t* setup = xcb_get_setup(x->xcb());
    const xcb_format_t* format = findFormat(setup, reply->depth);
    if (!format || !visual || format->scanline_pad == 0)
        return QImage();
    const int bpp = format->bits_per_pixel;
    const int pad = format->scanline_pad;
    const qsizetype stride = qsizetype((qint64(width) * bpp + pad - 1) / pad) * pad / 8;
    const int length = xcb_get_image_data_length(reply);
    if (qint64(stride) * height > length)
        return QImage();
    const uchar* data = xcb_get_image_data(reply);
    const bool swap =
        (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != (Q_BYTE_ORDER == Q_LITTLE_ENDIAN);

    if (bpp == 32 && (reply->depth == 24 || reply->depth == 32) && visual->red_mask == 0xff0000 &&
        visual->green_mask == 0xff00 && visual->blue_mask == 0xff) {
        const bool alpha = reply->depth == 32;
        // The pad byte of a 24-bit pixel is not alpha; Qt wants it opaque.
        return copyPixels<quint32>(data, stride, width, height,
                                   alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32, swap,
                                   alpha ? 0u : 0xff000000u);
    }
    if (bpp == 16 && reply->depth == 16 && visual->red_mask == 0xf800 && visual->green_mask == 0x7e0 &&
        visual->blue_mask == 0x1f)
        return copyPixels<quint16>(data, stride, width, height, QImage::Format_RGB16, swap, 0);
    qCDebug(lcDesktop, "window pixels of depth %d, %d bits per pixel are not read", int(reply->depth), bpp);
    return QImage();
}

class X11WindowSystem final : public WindowSystem
{
public:
    bool isAvailable() override
    {
        X11Connection* x = X11Connection::shared();
        return x && x->isAlive();
    }

    QList<WindowInfo> windows() override
    {
        X11Connection* x = connection();
        if (!x)
            return {};
        QList<WindowInfo> out;
        for (const std::optional<WindowInfo>& w : describe(x, stackingOrder(x))) {
            if (w && w->layer >= 0)
                out.append(*w);
        }
        return out;
    }

    std::optional<WindowInfo> window(quint32 id) override
    {
        X11Connection* x = connection();
        if (!x || id == XCB_WINDOW_NONE)
            return std::nullopt;
        return describe(x, {xcb_window_t(id)}).constFirst();
    }

    quint32 activeWindow() override
    {
        X11Connection* x = connection();
        if (!x)
            return 0;
        const bool wm = x->windowManagerRunning();
        if (wm) {
            const X11Property active =
                x->property(x->root(), x->ewmh()->_NET_ACTIVE_WINDOW, XCB_ATOM_WINDOW, 1);
            if (active.present) {
                const QList<quint32> ids = active.values32();
                // The property can still name a window that was destroyed.
                if (ids.isEmpty() || !x->windowExists(ids.constFirst()))
                    return 0;
                return ids.constFirst();
            }
        }
        XcbReply<xcb_get_input_focus_reply_t> focus(
            xcbReply(xcb_get_input_focus_reply, x->xcb(), xcb_get_input_focus(x->xcb())));
        if (!focus || focus->focus == XCB_WINDOW_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT ||
            focus->focus == x->root())
            return 0;
        const xcb_window_t top = topLevelOf(x, focus->focus);
        return top ? clientOf(x, top, wm) : 0;
    }

    QImage windowImage(quint32 id) override
    {
        X11Connection* x = connection();
        if (!x || id == XCB_WINDOW_NONE)
            return QImage();
        xcb_connection_t* c = x->xcb();
        XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcbReply(xcb_get_window_attributes_reply, c, xcb_get_window_attributes(c, id)));
        XcbReply<xcb_get_geometry_reply_t> geometry(
            xcbReply(xcb_get_geometry_reply, c, xcb_get_geometry(c, id)));
        if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            return QImage();
        const xcb_visualtype_t* visual = findVisual(x->screen(), attributes->visual);
        const int width = geometry->width;
        const int height = geometry->height;

        if (x->compositorRunning()) {
            QImage image = imageFromCompositor(x, id, width, height, visual);
            if (!image.isNull())
                return image;
        }

        // Without a compositor only what is inside the screen can be read.
        XcbReply<xcb_translate_coordinates_reply_t> origin(
            xcbReply(xcb_translate_coordinates_reply, c, xcb_translate_coordinates(c, id, x->root(), 0, 0)));
        if (!origin)
            return QImage();
        const QRect bounds(origin->dst_x, origin->dst_y, width, height);
        const QRect visible =
            bounds.intersected(QRect(0, 0, x->screen()->width_in_pixels, x->screen()->height_in_pixels));
        if (visible.isEmpty())
            return QImage();
        XcbReply<xcb_get_image_reply_t> reply(
            xcbReply(xcb_get_image_reply, c,
                     xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, id, int16_t(visible.x() - bounds.x()),
                                   int16_t(visible.y() - bounds.y()), uint16_t(visible.width()),
                                   uint16_t(visible.height()), ~0u)));
        if (!reply)
            return QImage();
        return toImage(x, reply.get(), visible.width(), visible.height(), visual);
    }

private:
    static X11Connection* connection()
    {
        X11Connection* x = X11Connection::shared();
        return x && x->isAlive() ? x : nullptr;
    }

    // A compositor keeps every top-level window in a pixmap of its own, covered parts included.
    static QImage imageFromCompositor(X11Connection* x, xcb_window_t id, int width, int height,
                                      const xcb_visualtype_t* visual)
    {
        xcb_connection_t* c = x->xcb();
        const xcb_window_t top = topLevelOf(x, id);
        if (!top)
            return QImage();
        XcbReply<xcb_translate_coordinates_reply_t> offset(
            xcbReply(xcb_translate_coordinates_reply, c, xcb_translate_coordinates(c, id, top, 0, 0)));
        if (!offset)
            return QImage();
        const xcb_pixmap_t pixmap = xcb_generate_id(c);
        XcbReply<xcb_generic_error_t> failed(
            xcb_request_check(c, xcb_composite_name_window_pixmap_checked(c, top, pixmap)));
        if (failed)
            return QImage();
        XcbReply<xcb_get_image_reply_t> reply(
            xcbReply(xcb_get_image_reply, c,
                     xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, offset->dst_x, offset->dst_y,
                                   uint16_t(width), uint16_t(height), ~0u)));
        xcb_free_pixmap(c, pixmap);
        xcb_flush(c);
        if (!reply)
            return QImage();
        return toImage(x, reply.get(), width, height, visual);
    }

    // The ancestor of `w` that is a child of the root; `w` itself when it is one; 0 when gone.
    static xcb_window_t topLevelOf(X11Connection* x, xcb_window_t w)
    {
        xcb_connection_t* c = x->xcb();
        for (int depth = 0; depth < 64 && w != XCB_WINDOW_NONE; ++depth) {
            XcbReply<xcb_query_tree_reply_t> tree(xcbReply(xcb_query_tree_reply, c, xcb_query_tree(c, w)));
            if (!tree)
                return XCB_WINDOW_NONE;
            if (tree->parent == tree->root)
                return w;
            w = tree->parent;
        }
        return XCB_WINDOW_NONE;
    }

    static bool hasWmState(X11Connection* x, xcb_window_t w)
    {
        return x->property(w, x->atom("WM_STATE"), XCB_GET_PROPERTY_TYPE_ANY, 0).present;
    }

    // The application window inside a top-level window: the one with WM_STATE (a window manager's
    // frame holds it a level or two down). Without a window manager the top-level is the window.
    static xcb_window_t clientOf(X11Connection* x, xcb_window_t top, bool wm)
    {
        if (hasWmState(x, top))
            return top;
        if (const xcb_window_t inner = findWmState(x, top, 3))
            return inner;
        return wm ? xcb_window_t(XCB_WINDOW_NONE) : top;
    }

    static xcb_window_t findWmState(X11Connection* x, xcb_window_t w, int levels)
    {
        if (levels <= 0)
            return XCB_WINDOW_NONE;
        xcb_connection_t* c = x->xcb();
        XcbReply<xcb_query_tree_reply_t> tree(xcbReply(xcb_query_tree_reply, c, xcb_query_tree(c, w)));
        if (!tree)
            return XCB_WINDOW_NONE;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int n = xcb_query_tree_children_length(tree.get());
        for (int i = n - 1; i >= 0; --i) {
            if (hasWmState(x, children[i]))
                return children[i];
        }
        for (int i = n - 1; i >= 0; --i) {
            if (const xcb_window_t inner = findWmState(x, children[i], levels - 1))
                return inner;
        }
        return XCB_WINDOW_NONE;
    }

    // Application windows from front to back.
    static QList<xcb_window_t> stackingOrder(X11Connection* x)
    {
        QList<xcb_window_t> out;
        const bool wm = x->windowManagerRunning();
        if (wm) {
            const X11Property list =
                x->property(x->root(), x->ewmh()->_NET_CLIENT_LIST_STACKING, XCB_ATOM_WINDOW);
            if (list.present) {
                const QList<quint32> ids = list.values32(); // bottom first
                for (qsizetype i = ids.size() - 1; i >= 0; --i)
                    out.append(ids.at(i));
                return out;
            }
        }
        xcb_connection_t* c = x->xcb();
        XcbReply<xcb_query_tree_reply_t> tree(
            xcbReply(xcb_query_tree_reply, c, xcb_query_tree(c, x->root())));
        if (!tree)
            return out;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i) {
            if (const xcb_window_t client = clientOf(x, children[i], wm))
                out.append(client);
        }
        return out;
    }

    static QList<std::optional<WindowInfo>> describe(X11Connection* x, const QList<xcb_window_t>& ids)
    {
        xcb_connection_t* c = x->xcb();
        xcb_ewmh_connection_t* e = x->ewmh();
        const xcb_window_t root = x->root();
        QList<WindowQuery> queries;
        queries.reserve(ids.size());
        for (xcb_window_t id : ids) {
            WindowQuery q;
            q.id = id;
            q.attributes = xcb_get_window_attributes(c, id);
            q.geometry = xcb_get_geometry(c, id);
            q.origin = xcb_translate_coordinates(c, id, root, 0, 0);
            q.netName = xcb_get_property(c, 0, id, e->_NET_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096);
            q.name = xcb_get_property(c, 0, id, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096);
            q.type = xcb_get_property(c, 0, id, e->_NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, 0, 64);
            q.state = xcb_get_property(c, 0, id, e->_NET_WM_STATE, XCB_ATOM_ATOM, 0, 64);
            q.pid = xcb_get_property(c, 0, id, e->_NET_WM_PID, XCB_ATOM_CARDINAL, 0, 1);
            q.wmClass = xcb_get_property(c, 0, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 1024);
            if (x->hasResource()) {
                const xcb_res_client_id_spec_t wanted{id, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
                q.client = xcb_res_query_client_ids(c, 1, &wanted);
                q.askedClient = true;
            }
            queries.append(q);
        }

        QList<std::optional<WindowInfo>> out;
        out.reserve(queries.size());
        for (const WindowQuery& q : std::as_const(queries)) {
            XcbReply<xcb_get_window_attributes_reply_t> attributes(
                xcbReply(xcb_get_window_attributes_reply, c, q.attributes));
            XcbReply<xcb_get_geometry_reply_t> geometry(xcbReply(xcb_get_geometry_reply, c, q.geometry));
            XcbReply<xcb_translate_coordinates_reply_t> origin(
                xcbReply(xcb_translate_coordinates_reply, c, q.origin));
            const X11Property netName = x->propertyReply(q.netName);
            const X11Property name = x->propertyReply(q.name);
            const X11Property type = x->propertyReply(q.type);
            const X11Property state = x->propertyReply(q.state);
            const X11Property pid = x->propertyReply(q.pid);
            const X11Property wmClass = x->propertyReply(q.wmClass);
            XcbReply<xcb_res_query_client_ids_reply_t> client;
            if (q.askedClient)
                client = xcbReply(xcb_res_query_client_ids_reply, c, q.client);

            if (!attributes || !geometry || !origin) {
                out.append(std::nullopt); // destroyed meanwhile
                continue;
            }
            WindowInfo w;
            w.id = q.id;
            w.bounds = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
            w.hasName = netName.present || name.present;
            w.title = netName.present ? decodeText(x, netName)
                      : name.present  ? decodeText(x, name)
                                      : QString();
            w.layer = layerOf(e, type, attributes->override_redirect);
            bool hidden = false;
            for (quint32 a : state.values32())
                hidden = hidden || a == e->_NET_WM_STATE_HIDDEN;
            w.onScreen = attributes->map_state == XCB_MAP_STATE_VIEWABLE && !hidden;
            if (!pid.values32().isEmpty() && pid.values32().constFirst() > 0)
                w.pid = pid.values32().constFirst();
            else if (client)
                w.pid = pidOfClient(client.get());
            if (wmClass.present) {
                const QList<QByteArray> parts = wmClass.value.split('\0');
                w.resourceName = QString::fromLatin1(parts.value(0));
                w.resourceClass = QString::fromLatin1(parts.value(1));
            }
            out.append(w);
        }
        return out;
    }

    // -1 for desktop backgrounds (left out of the list), 0 for ordinary windows, 1 for the rest.
    static int layerOf(xcb_ewmh_connection_t* e, const X11Property& type, bool overrideRedirect)
    {
        if (overrideRedirect)
            return 1;
        const xcb_atom_t others[] = {
            e->_NET_WM_WINDOW_TYPE_DOCK,         e->_NET_WM_WINDOW_TYPE_TOOLBAR,
            e->_NET_WM_WINDOW_TYPE_MENU,         e->_NET_WM_WINDOW_TYPE_UTILITY,
            e->_NET_WM_WINDOW_TYPE_SPLASH,       e->_NET_WM_WINDOW_TYPE_DROPDOWN_MENU,
            e->_NET_WM_WINDOW_TYPE_POPUP_MENU,   e->_NET_WM_WINDOW_TYPE_TOOLTIP,
            e->_NET_WM_WINDOW_TYPE_NOTIFICATION, e->_NET_WM_WINDOW_TYPE_COMBO,
            e->_NET_WM_WINDOW_TYPE_DND};
        // The first type this code knows decides, as window managers read the list.
        for (quint32 a : type.values32()) {
            if (a == e->_NET_WM_WINDOW_TYPE_NORMAL || a == e->_NET_WM_WINDOW_TYPE_DIALOG)
                return 0;
            if (a == e->_NET_WM_WINDOW_TYPE_DESKTOP)
                return -1;
            for (xcb_atom_t o : others) {
                if (a == o)
                    return 1;
            }
        }
        return 0;
    }

    static qint64 pidOfClient(const xcb_res_query_client_ids_reply_t* reply)
    {
        for (xcb_res_client_id_value_iterator_t it = xcb_res_query_client_ids_ids_iterator(reply); it.rem > 0;
             xcb_res_client_id_value_next(&it)) {
            // A value starts with the client id it answers for.
            const auto* answered = reinterpret_cast<const xcb_res_client_id_spec_t*>(it.data);
            if ((answered->mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
                xcb_res_client_id_value_value_length(it.data) >= 1)
                return *xcb_res_client_id_value_value(it.data);
        }
        return -1;
    }
};

} // namespace

std::unique_ptr<WindowSystem> makeX11WindowSystem()
{
    return std::make_unique<X11WindowSystem>();
}

} // namespace platform::detail
