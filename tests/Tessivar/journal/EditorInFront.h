#pragma once
// A recorder as the program wires it, on a virtual clock, while the editor "Editor" is the front
// application and a fake plug-in answers for it with what the test puts into `plugin->answer`.

#include "RecorderTestHost.h"
#include "Tessivar/journal/RecordController.h"
#include "platform/desktop/ActiveSpaceSource.h"
#include "platform/desktop/FakeFrontApplicationSource.h"
#include "platform/desktop/MenuTrackingSource.h"
#include "platform/desktop/VirtualClock.h"

#include <memory>

namespace tessivar::test {

struct EditorInFront
{
    EditorInFront(RecorderHost* host, platform::ActiveSpaceSource* spaces) : recorder(host)
    {
        recorder.setClock(&clock);
        recorder.setMenuTrackingSource(&menus);
        recorder.setActiveSpaceSource(spaces);
        recorder.setPluginLookup([p = plugin](const QString&) { return p; });
        recorder.awakeFromNib();
    }
    ~EditorInFront() { platform::FrontApplicationSource::setShared(nullptr); }
    EditorInFront(const EditorInFront&) = delete;
    EditorInFront& operator=(const EditorInFront&) = delete;

    // Made the shared front application source's answer before the recorder is made.
    static platform::FrontApplication editor()
    {
        platform::FrontApplication app;
        app.applicationId = QStringLiteral("org.example.Editor");
        app.name = QStringLiteral("Editor");
        auto front = std::make_unique<platform::FakeFrontApplicationSource>();
        front->setFront(app);
        platform::FrontApplicationSource::setShared(std::move(front));
        return app;
    }

    platform::VirtualClock clock;
    platform::FakeMenuTrackingSource menus;
    const platform::FrontApplication app = editor();
    std::shared_ptr<FakePlugin> plugin = std::make_shared<FakePlugin>();
    RecordController recorder;
};

} // namespace tessivar::test
