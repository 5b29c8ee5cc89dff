#include "platform/dialogs/DialogEngine.h"

#include "platform/dialogs/FakeDialogEngine.h"
#include "platform/dialogs/WidgetDialogEngine.h"

namespace platform::dialogs {

namespace {

std::unique_ptr<DialogEngine>& slot()
{
    static std::unique_ptr<DialogEngine> engine;
    return engine;
}

} // namespace

DialogEngine::~DialogEngine() = default;

DialogEngine& DialogEngine::instance()
{
    std::unique_ptr<DialogEngine>& engine = slot();
    if (!engine) {
        if (qgetenv("TESSIVAR_DIALOGS") == "fake")
            engine = std::make_unique<FakeDialogEngine>();
        else
            engine = std::make_unique<WidgetDialogEngine>();
    }
    return *engine;
}

void DialogEngine::setInstance(std::unique_ptr<DialogEngine> engine)
{
    slot() = std::move(engine);
}

} // namespace platform::dialogs
