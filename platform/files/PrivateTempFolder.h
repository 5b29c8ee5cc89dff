#pragma once
// A temporary folder that only this user can enter, so names made in it cannot be taken over or
// watched by other users (the shared /tmp offers no such guarantee).

#include <QString>

namespace platform {

// "$XDG_RUNTIME_DIR/Tessivar" when the runtime folder is a private folder of ours, else
// "<cache>/Tessivar/tmp". Made with mode 0700 on first use (and again when something removed it);
// an existing one is used only when it is a real folder (no link) owned by us, and is set back to
// 0700. A null text when neither place can be made safe.
QString privateTempFolder();

// 16 hexadecimal digits from the system's random source.
QString randomToken();

} // namespace platform
