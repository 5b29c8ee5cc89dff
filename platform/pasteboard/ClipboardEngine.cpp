#include "platform/pasteboard/ClipboardEngine.h"

#include "platform/pasteboard/FakeClipboardEngine.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform {

namespace {

class QtClipboardEngine : public ClipboardEngine
{
public:
    const QMimeData* mimeData() const override
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        return clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    }

    void setMimeData(std::unique_ptr<QMimeData> data) override
    {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setMimeData(data.release(), QClipboard::Clipboard);
    }
};

} // namespace

std::unique_ptr<ClipboardEngine> createClipboardEngine()
{
    if (qEnvironmentVariable("TESSIVAR_CLIPBOARD") == QStringLiteral("fake"))
        return std::make_unique<FakeClipboardEngine>();
    return std::make_unique<QtClipboardEngine>();
}

} // namespace platform
