#pragma once
// Where the general pasteboard lives. The real engine is the desktop clipboard (QClipboard); the fake
// one keeps the data in the process, for tests that must not touch a shared clipboard.

#include <QMimeData>

#include <memory>

namespace platform {

class ClipboardEngine
{
public:
    virtual ~ClipboardEngine() = default;
    // What the clipboard holds now, owned by the engine; null when it holds nothing.
    virtual const QMimeData* mimeData() const = 0;
    // Takes ownership and replaces the whole content.
    virtual void setMimeData(std::unique_ptr<QMimeData> data) = 0;
};

// The desktop clipboard, unless TESSIVAR_CLIPBOARD is "fake".
std::unique_ptr<ClipboardEngine> createClipboardEngine();

} // namespace platform
