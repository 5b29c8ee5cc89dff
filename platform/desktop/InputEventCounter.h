#pragma once
// How busy the user is: the input events of the whole desktop, counted by kind since the counter
// started (the counts begin at zero, so only differences between two readings mean anything). One
// engine per process, chosen by a factory: the X11 backend (X Input 2 raw events on the root window)
// on a real desktop, a fake that tests fill by hand.

#include <QtGlobal>

#include <memory>

namespace platform {

class InputEventCounter
{
public:
    enum class Kind {
        KeyUp,
        ScrollWheel,    // one notch
        OtherMouseDown, // a button other than the left and the right one
        LeftMouseUp,
        RightMouseUp,
        LeftMouseDragged,  // motion while the left button is held
        RightMouseDragged, // ... the right button, the left one not held
        TabletPointer,     // motion of a pen or another tablet tool
        OtherMouseUp,
        OtherMouseDragged, // motion while only other buttons are held
    };
    static constexpr int kKindCount = 10;

    enum class Backend {
        Automatic, // TESSIVAR_INPUT_COUNTER ("x11" or "fake"), else X11
        X11,
        Fake,
    };

    static std::unique_ptr<InputEventCounter> create(Backend backend = Backend::Automatic);

    // The process-wide engine, made by create() on first use; it counts from then on.
    static InputEventCounter& shared();
    // Puts another engine in place (tests); nullptr goes back to create() on next use.
    static void setShared(std::unique_ptr<InputEventCounter> engine);

    virtual ~InputEventCounter();

    // False when there is nothing to count from (no X server, no X Input 2); the counts then stay 0.
    virtual bool isAvailable() = 0;
    // Events of the kind since the counter started.
    virtual quint64 count(Kind kind) = 0;

    // 1 for key up, scroll wheel and other-button down; 10 for every other kind.
    static int weight(Kind kind);
    // Every kind's count times its weight, each kind once.
    qint64 weightedCount();
};

} // namespace platform
