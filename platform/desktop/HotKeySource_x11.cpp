// Hot keys as passive key grabs on the root window. Each combination is grabbed four times (as is, with
// Caps Lock, with Num Lock, with both) so a lock key does not disable it; when any of the four is
// refused, another client holds it and none is kept. With XKB's detectable auto-repeat the server sends
// no releases while a key repeats, so a long press is one release.

#include "platform/desktop/HotKeySource.h"

#include "platform/desktop/X11Connection_p.h"

#include <xcb/xcb_keysyms.h>
// xkb.h names a field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <QList>

namespace platform::detail {

namespace {

constexpr xcb_keysym_t numLockKeysym = 0xff7f;
constexpr xcb_keysym_t superLeftKeysym = 0xffeb;
constexpr xcb_keysym_t superRightKeysym = 0xffec;

class X11HotKeySource : public HotKeySource
{
public:
    X11HotKeySource()
    {
        m_x = X11Connection::shared();
        if (!m_x)
            return;
        m_symbols = xcb_key_symbols_alloc(m_x->xcb());
        m_listener =
            m_x->addListener(m_x->root(), 0, this, [this](const xcb_generic_event_t* e) { handle(e); });
        useDetectableAutoRepeat();
        readModifierMap();
    }

    ~X11HotKeySource() override
    {
        const auto ids = m_grabs.keys();
        for (quint32 id : ids)
            release(id);
        if (m_x && X11Connection::shared()) {
            m_x->removeListener(m_listener);
            xcb_flush(m_x->xcb());
        }
        if (m_symbols)
            xcb_key_symbols_free(m_symbols);
    }

    Grab grab(quint32 id, quint32 keycode, Qt::KeyboardModifiers modifiers) override
    {
        release(id);
        if (!m_x || !m_x->isAlive())
            return Grab::Refused;
        const xcb_setup_t* setup = xcb_get_setup(m_x->xcb());
        if (keycode < setup->min_keycode || keycode > setup->max_keycode)
            return Grab::Refused;
        const Entry entry{xcb_keycode_t(keycode), maskFor(modifiers)};
        for (const Entry& held : std::as_const(m_grabs))
            if (held.keycode == entry.keycode && held.mask == entry.mask)
                return Grab::Taken;
        if (!grabVariants(entry))
            return Grab::Taken;
        m_grabs.insert(id, entry);
        return Grab::Grabbed;
    }

    void release(quint32 id) override
    {
        const auto it = m_grabs.find(id);
        if (it == m_grabs.end())
            return;
        if (m_x && m_x->isAlive())
            ungrabVariants(*it);
        m_down.remove(id);
        m_grabs.erase(it);
    }

    bool modifiersHeld() override
    {
        if (!m_x || !m_x->isAlive())
            return false;
        const auto reply =
            xcbReply(xcb_query_pointer_reply, m_x->xcb(), xcb_query_pointer(m_x->xcb(), m_x->root()));
        if (!reply)
            return false;
        const uint16_t held = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | m_superMask;
        return (reply->mask & held) != 0;
    }

    quint32 keysym(quint32 keycode) override
    {
        return m_symbols && keycode <= 255 ? xcb_key_symbols_get_keysym(m_symbols, xcb_keycode_t(keycode), 0)
                                           : 0;
    }

private:
    struct Entry
    {
        xcb_keycode_t keycode = 0;
        uint16_t mask = 0;
    };

    uint16_t maskFor(Qt::KeyboardModifiers modifiers) const
    {
        uint16_t mask = 0;
        if (modifiers & Qt::ControlModifier)
            mask |= XCB_MOD_MASK_CONTROL;
        if (modifiers & Qt::AltModifier)
            mask |= XCB_MOD_MASK_1;
        if (modifiers & Qt::MetaModifier)
            mask |= m_superMask;
        if (modifiers & Qt::ShiftModifier)
            mask |= XCB_MOD_MASK_SHIFT;
        return mask;
    }

    QList<uint16_t> variants(uint16_t mask) const
    {
        QList<uint16_t> out{mask, uint16_t(mask | XCB_MOD_MASK_LOCK)};
        if (m_numLockMask)
            out << uint16_t(mask | m_numLockMask) << uint16_t(mask | XCB_MOD_MASK_LOCK | m_numLockMask);
        return out;
    }

    bool grabVariants(const Entry& entry)
    {
        QList<uint16_t> done;
        for (uint16_t mask : variants(entry.mask)) {
            xcb_generic_error_t* error = xcb_request_check(
                m_x->xcb(), xcb_grab_key_checked(m_x->xcb(), 1, m_x->root(), mask, entry.keycode,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            if (error) {
                free(error);
                for (uint16_t grabbed : done)
                    xcb_ungrab_key(m_x->xcb(), entry.keycode, m_x->root(), grabbed);
                xcb_flush(m_x->xcb());
                return false;
            }
            done << mask;
        }
        return true;
    }

    void ungrabVariants(const Entry& entry)
    {
        for (uint16_t mask : variants(entry.mask))
            xcb_ungrab_key(m_x->xcb(), entry.keycode, m_x->root(), mask);
        xcb_flush(m_x->xcb());
    }

    void useDetectableAutoRepeat()
    {
        xcb_connection_t* c = m_x->xcb();
        const auto version = xcbReply(xcb_xkb_use_extension_reply, c, xcb_xkb_use_extension(c, 1, 0));
        if (!version || !version->supported) {
            qCInfo(lcDesktop) << "no XKB: a held hot key may fire more than once";
            return;
        }
        const auto reply =
            xcbReply(xcb_xkb_per_client_flags_reply, c,
                     xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD,
                                              XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                              XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0));
        if (!reply || !(reply->value & XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT))
            qCInfo(lcDesktop) << "no detectable auto-repeat: a held hot key may fire more than once";
    }

    // Which modifier bits Num Lock and Super are on: they differ between keyboard maps.
    void readModifierMap()
    {
        m_numLockMask = 0;
        m_superMask = 0;
        xcb_connection_t* c = m_x->xcb();
        const auto reply = xcbReply(xcb_get_modifier_mapping_reply, c, xcb_get_modifier_mapping(c));
        if (!reply || !m_symbols)
            return;
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply.get());
        const int perModifier = reply->keycodes_per_modifier;
        auto has = [this](xcb_keycode_t code, xcb_keysym_t sym) {
            for (int column = 0; column < 4; ++column)
                if (xcb_key_symbols_get_keysym(m_symbols, code, column) == sym)
                    return true;
            return false;
        };
        for (int modifier = 0; modifier < 8; ++modifier)
            for (int k = 0; k < perModifier; ++k) {
                const xcb_keycode_t code = codes[modifier * perModifier + k];
                if (!code)
                    continue;
                if (has(code, numLockKeysym))
                    m_numLockMask |= uint16_t(1u << modifier);
                if (has(code, superLeftKeysym) || has(code, superRightKeysym))
                    m_superMask |= uint16_t(1u << modifier);
            }
        // Super on the same bit as Shift, Lock or Control would make every such press a hot key.
        m_superMask &= uint16_t(~(XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_CONTROL));
    }

    void handle(const xcb_generic_event_t* event)
    {
        switch (event->response_type & 0x7f) {
        case XCB_KEY_PRESS: {
            const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
            const uint16_t mask = key->state & uint16_t(~(XCB_MOD_MASK_LOCK | m_numLockMask));
            for (auto it = m_grabs.cbegin(); it != m_grabs.cend(); ++it)
                if (it->keycode == key->detail && it->mask == (mask & allModifiers())) {
                    m_down.insert(it.key());
                    return;
                }
            return;
        }
        case XCB_KEY_RELEASE: {
            const auto* key = reinterpret_cast<const xcb_key_release_event_t*>(event);
            for (auto it = m_grabs.cbegin(); it != m_grabs.cend(); ++it)
                if (it->keycode == key->detail && m_down.remove(it.key())) {
                    const quint32 id = it.key();
                    emit released(id);
                    return;
                }
            return;
        }
        case XCB_MAPPING_NOTIFY:
            remap(reinterpret_cast<const xcb_mapping_notify_event_t*>(event));
            return;
        default:
            return;
        }
    }

    uint16_t allModifiers() const
    {
        return XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | m_superMask;
    }

    // The keyboard map changed: read it again and grab everything anew.
    void remap(const xcb_mapping_notify_event_t* event)
    {
        if (m_symbols)
            xcb_refresh_keyboard_mapping(m_symbols, const_cast<xcb_mapping_notify_event_t*>(event));
        for (const Entry& entry : std::as_const(m_grabs))
            ungrabVariants(entry);
        readModifierMap();
        for (auto it = m_grabs.begin(); it != m_grabs.end();) {
            if (grabVariants(*it)) {
                ++it;
            } else {
                qCWarning(lcDesktop) << "hot key lost after a keyboard map change, keycode" << it->keycode;
                it = m_grabs.erase(it);
            }
        }
    }

    X11Connection* m_x = nullptr;
    xcb_key_symbols_t* m_symbols = nullptr;
    int m_listener = 0;
    uint16_t m_numLockMask = 0;
    uint16_t m_superMask = 0;
    QHash<quint32, Entry> m_grabs;
    QSet<quint32> m_down;
};

} // namespace

std::unique_ptr<HotKeySource> makeX11HotKeySource()
{
    return std::make_unique<X11HotKeySource>();
}

} // namespace platform::detail
