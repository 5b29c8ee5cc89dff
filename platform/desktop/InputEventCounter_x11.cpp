#include "platform/desktop/InputEventCounter.h"

#include "platform/desktop/X11Connection_p.h"

#include <QHash>
#include <QObject>
#include <QThread>

#include <xcb/xinput.h>

#include <array>

namespace platform::detail {

namespace {

// Buttons 4 to 7 are the wheel's notches (up, down, left, right); a notch is one press and release,
// counted once at the press.
bool isWheelButton(uint32_t button)
{
    return button >= 4 && button <= 7;
}

class X11InputEventCounter final : public InputEventCounter
{
public:
    X11InputEventCounter() { start(); }

    bool isAvailable() override { return m_available; }

    quint64 count(Kind kind) override
    {
        // Events that have arrived but wait in the socket are counted before answering.
        if (m_available && QThread::currentThread() == m_context.thread()) {
            if (X11Connection* x = X11Connection::shared())
                x->dispatchEvents();
        }
        return m_counts[size_t(kind)];
    }

private:
    void start()
    {
        X11Connection* x = X11Connection::shared();
        if (!x || !x->isAlive())
            return;
        xcb_connection_t* c = x->xcb();
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_input_id);
        if (!ext || !ext->present) {
            qCWarning(lcDesktop, "the X server has no X Input extension: input events are not counted");
            return;
        }
        m_opcode = ext->major_opcode;
        // Raw events reach a client only after it has announced that it speaks X Input 2.
        XcbReply<xcb_input_xi_query_version_reply_t> version(
            xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
        if (!version || version->major_version < 2) {
            qCWarning(lcDesktop, "the X server has no X Input 2: input events are not counted");
            return;
        }
        // The master devices give each event once (slave devices would repeat it); the hierarchy
        // tells when devices come and go, so that the tablet look-ups are asked again.
        const uint32_t raw = XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE |
                             XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                             XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE | XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
        const uint32_t hierarchy = XCB_INPUT_XI_EVENT_MASK_HIERARCHY | XCB_INPUT_XI_EVENT_MASK_DEVICE_CHANGED;
        struct
        {
            xcb_input_event_mask_t head;
            uint32_t mask;
        } masks[2] = {{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, raw}, {{XCB_INPUT_DEVICE_ALL, 1}, hierarchy}};
        static_assert(sizeof masks[0] == 8);
        // Only this component selects X Input events on the root over the shared connection; a
        // second one would have to share this mask, as a selection replaces the previous one.
        XcbReply<xcb_generic_error_t> error(xcb_request_check(
            c, xcb_input_xi_select_events_checked(c, x->root(), 2,
                                                  reinterpret_cast<const xcb_input_event_mask_t*>(masks))));
        if (error) {
            qCWarning(lcDesktop, "cannot select X Input raw events: X error %d", int(error->error_code));
            return;
        }
        x->addListener(x->root(), 0, &m_context, [this](const xcb_generic_event_t* e) { handle(e); });
        m_available = true;
    }

    void handle(const xcb_generic_event_t* event)
    {
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
            return;
        const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (ge->extension != m_opcode)
            return;
        const auto* raw = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event);
        switch (ge->event_type) {
        case XCB_INPUT_RAW_KEY_RELEASE:
            add(Kind::KeyUp);
            break;
        case XCB_INPUT_RAW_BUTTON_PRESS:
            if (raw->detail < 32)
                m_held |= 1u << raw->detail;
            if (isWheelButton(raw->detail))
                add(Kind::ScrollWheel);
            else if (raw->detail != 1 && raw->detail != 3)
                add(Kind::OtherMouseDown);
            break;
        case XCB_INPUT_RAW_BUTTON_RELEASE:
            if (raw->detail < 32)
                m_held &= ~(1u << raw->detail);
            if (raw->detail == 1)
                add(Kind::LeftMouseUp);
            else if (raw->detail == 3)
                add(Kind::RightMouseUp);
            else if (!isWheelButton(raw->detail))
                add(Kind::OtherMouseUp);
            break;
        case XCB_INPUT_RAW_MOTION:
            // One kind per motion: a tablet tool's motion is tablet motion whether or not it drags.
            if (isTablet(raw->sourceid))
                add(Kind::TabletPointer);
            else if (m_held & (1u << 1))
                add(Kind::LeftMouseDragged);
            else if (m_held & (1u << 3))
                add(Kind::RightMouseDragged);
            else if (m_held & ~((1u << 1) | (1u << 3) | (0xfu << 4)))
                add(Kind::OtherMouseDragged);
            break;
        case XCB_INPUT_HIERARCHY:
        case XCB_INPUT_DEVICE_CHANGED:
            m_tablets.clear();
            break;
        default:
            break;
        }
    }

    void add(Kind kind) { ++m_counts[size_t(kind)]; }

    // A device that reports pen pressure is a tablet tool; asked once per device.
    bool isTablet(xcb_input_device_id_t device)
    {
        auto it = m_tablets.constFind(device);
        if (it != m_tablets.cend())
            return it.value();
        bool tablet = false;
        if (X11Connection* x = X11Connection::shared()) {
            const xcb_atom_t pressure = x->atom(QByteArrayLiteral("Abs Pressure"));
            XcbReply<xcb_input_xi_query_device_reply_t> reply(xcb_input_xi_query_device_reply(
                x->xcb(), xcb_input_xi_query_device(x->xcb(), device), nullptr));
            if (reply) {
                for (auto info = xcb_input_xi_query_device_infos_iterator(reply.get()); info.rem && !tablet;
                     xcb_input_xi_device_info_next(&info)) {
                    for (auto cls = xcb_input_xi_device_info_classes_iterator(info.data); cls.rem;
                         xcb_input_device_class_next(&cls)) {
                        if (cls.data->type != XCB_INPUT_DEVICE_CLASS_TYPE_VALUATOR)
                            continue;
                        const auto* valuator = reinterpret_cast<const xcb_input_valuator_class_t*>(cls.data);
                        if (pressure != XCB_ATOM_NONE && valuator->label == pressure) {
                            tablet = true;
                            break;
                        }
                    }
                }
            }
        }
        m_tablets.insert(device, tablet);
        return tablet;
    }

    QObject m_context; // ends the listener with the counter
    bool m_available = false;
    uint8_t m_opcode = 0;
    uint32_t m_held = 0; // buttons held, by number
    std::array<quint64, kKindCount> m_counts{};
    QHash<xcb_input_device_id_t, bool> m_tablets;
};

} // namespace

std::unique_ptr<InputEventCounter> makeX11InputEventCounter()
{
    return std::make_unique<X11InputEventCounter>();
}

} // namespace platform::detail
