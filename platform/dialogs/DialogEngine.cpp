#include "platform/dialogs/DialogEngine.h"

#include "platform/dialogs/FakeDialogEngine.h"
#include "platform/dialogs/UnattendedDialogEngine.h"
#include "platform/dialogs/WidgetDialogEngine.h"

namespace platform::dialogs {

namespace {

std::unique_ptr<DialogEngine>& slot()
{
    static std::unique_ptr<DialogEngine> engine;
    return engine;
}

bool g_unattended = false;

} // namespace

DialogEngine::~DialogEngine() = default;

DialogEngine& DialogEngine::instance()
{
    if (g_unattended) {
        static UnattendedDialogEngine unattended;
        return unattended;
    }
    std::unique_ptr<DialogEngine>& engine = slot();
    if (!engine) {
        if (qgetenv("TESSIVAR_DIALOGS") == "fake") {
            auto fake = std::make_unique<FakeDialogEngine>();
            const QString answers = qEnvironmentVariable("TESSIVAR_DIALOG_ANSWERS");
            for (const QString& title : answers.split(u';', Qt::SkipEmptyParts))
                fake->answerWithButton(title);
            engine = std::move(fake);
        } else
            engine = std::make_unique<WidgetDialogEngine>();
    }
    return *engine;
}

void DialogEngine::setInstance(std::unique_ptr<DialogEngine> engine)
{
    slot() = std::move(engine);
}

void DialogEngine::setUnattended(bool on)
{
    g_unattended = on;
}

} // namespace platform::dialogs
