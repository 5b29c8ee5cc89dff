#pragma once
// A clipboard that only this process sees.

#include "platform/pasteboard/ClipboardEngine.h"

namespace platform {

class FakeClipboardEngine : public ClipboardEngine
{
public:
    const QMimeData* mimeData() const override { return m_data.get(); }
    void setMimeData(std::unique_ptr<QMimeData> data) override { m_data = std::move(data); }

private:
    std::unique_ptr<QMimeData> m_data;
};

} // namespace platform
