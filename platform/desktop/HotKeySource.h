#pragma once
// System-wide hot keys: a key (its X keycode) with Qt modifiers, grabbed for the whole desktop, and a
// notice when it is released. The X11 backend grabs on the root window, also with Caps Lock and Num
// Lock on, and reports one release per press however long the key repeats. The fake lets tests press
// keys and hold modifiers by hand.

#include <QHash>
#include <QObject>
#include <QSet>

#include <memory>

namespace platform {

class HotKeySource : public QObject
{
    Q_OBJECT
public:
    enum class Backend {
        Automatic, // TESSIVAR_WINDOW_SYSTEM ("x11" or "fake"), else X11
        X11,
        Fake,
    };
    enum class Grab {
        Grabbed,
        Taken,   // another program, or another registration of ours, holds the combination
        Refused, // no display, or a keycode the server does not know
    };

    // The process-wide source, made on first use.
    static HotKeySource& shared();
    static std::unique_ptr<HotKeySource> create(Backend backend = Backend::Automatic);
    // Replaces the shared source (tests); nullptr goes back to the automatic one at the next use.
    static void setShared(std::unique_ptr<HotKeySource> source);

    // Control, Alt, Meta (the Super key) and Shift count; other modifier bits are dropped.
    virtual Grab grab(quint32 id, quint32 keycode, Qt::KeyboardModifiers modifiers) = 0;
    virtual void release(quint32 id) = 0;
    // Whether Control, Alt, Super or Shift is held down now.
    virtual bool modifiersHeld() = 0;
    // The keycode's unshifted keysym, 0 when unknown.
    virtual quint32 keysym(quint32 keycode) = 0;

Q_SIGNALS:
    // The combination registered under id was pressed and let go.
    void released(quint32 id);
};

class FakeHotKeySource : public HotKeySource
{
    Q_OBJECT
public:
    struct Combination
    {
        quint32 keycode = 0;
        Qt::KeyboardModifiers modifiers;
        friend bool operator==(const Combination&, const Combination&) = default;
    };

    Grab grab(quint32 id, quint32 keycode, Qt::KeyboardModifiers modifiers) override;
    void release(quint32 id) override { m_grabs.remove(id); }
    bool modifiersHeld() override { return m_held; }
    quint32 keysym(quint32 keycode) override { return m_keysyms.value(keycode); }

    // As another program would: the combination cannot be grabbed.
    void takeElsewhere(quint32 keycode, Qt::KeyboardModifiers modifiers)
    {
        m_taken.append({keycode, modifiers});
    }
    void setKeysym(quint32 keycode, quint32 keysym) { m_keysyms.insert(keycode, keysym); }
    void setModifiersHeld(bool held) { m_held = held; }
    // Presses and lets go of a combination: registrations of exactly it are told.
    void press(quint32 keycode, Qt::KeyboardModifiers modifiers);

    QHash<quint32, Combination> grabs() const { return m_grabs; }

private:
    QHash<quint32, Combination> m_grabs;
    QList<Combination> m_taken;
    QHash<quint32, quint32> m_keysyms;
    bool m_held = false;
};

} // namespace platform
