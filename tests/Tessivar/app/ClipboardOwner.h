#pragma once
// Owns the X clipboard from a thread and connection of its own and answers requests for one target with
// the given bytes, as another program would, so the program under test reads them through its own
// clipboard road. Big data goes into the property in a few appended pieces.

#include "platform/desktop/X11TestSupport.h"

#include <QByteArray>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <unistd.h>

namespace tessivar::test {

class ClipboardOwner
{
public:
    ClipboardOwner(const QByteArray& target, const QByteArray& data) : m_data(data)
    {
        if (!m_x.ok())
            return;
        m_c = m_x.c();
        m_clipboard = m_x.atom("CLIPBOARD");
        m_targets = m_x.atom("TARGETS");
        m_target = m_x.atom(target);
        m_window = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, m_x.root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(m_c, m_window, m_clipboard, XCB_CURRENT_TIME);
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, m_clipboard), nullptr);
        m_owned = owner && owner->owner == m_window;
        free(owner);
        m_thread = std::thread([this] { serve(); });
    }
    ~ClipboardOwner()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    bool owned() const { return m_owned; }
    int answered() const { return m_answered; }

private:
    void serve()
    {
        while (!m_stop) {
            xcb_generic_event_t* event = xcb_poll_for_event(m_c);
            if (!event) {
                ::usleep(2000);
                continue;
            }
            if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST)
                answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
            free(event);
        }
    }

    void answer(const xcb_selection_request_event_t& request)
    {
        xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
        if (request.target == m_targets) {
            const xcb_atom_t offered[] = {m_targets, m_target};
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32, 2,
                                offered);
        } else if (request.target == m_target) {
            // As big as a request may be: the server copies the whole property at each append.
            const qsizetype piece = qsizetype(xcb_get_maximum_request_length(m_c)) * 4 - 1024;
            qsizetype at = 0;
            do {
                const qsizetype n = qMin(piece, m_data.size() - at);
                xcb_change_property(m_c, at == 0 ? XCB_PROP_MODE_REPLACE : XCB_PROP_MODE_APPEND,
                                    request.requestor, property, m_target, 8, uint32_t(n),
                                    m_data.constData() + at);
                at += n;
            } while (at < m_data.size());
            ++m_answered;
        } else {
            property = XCB_ATOM_NONE;
        }
        xcb_selection_notify_event_t notify;
        std::memset(&notify, 0, sizeof notify);
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        xcb_send_event(m_c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        xcb_flush(m_c);
    }

    QByteArray m_data;
    X11TestClient m_x;
    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_clipboard = XCB_ATOM_NONE;
    xcb_atom_t m_targets = XCB_ATOM_NONE;
    xcb_atom_t m_target = XCB_ATOM_NONE;
    bool m_owned = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_answered{0};
    std::thread m_thread;
};

} // namespace tessivar::test
