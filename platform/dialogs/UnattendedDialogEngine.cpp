#include "platform/dialogs/UnattendedDialogEngine.h"

#include <QLoggingCategory>
#include <QTimer>

namespace {
Q_LOGGING_CATEGORY(lcUnattended, "platform.dialogs", QtInfoMsg)
}

namespace platform::dialogs {

void UnattendedDialogEngine::requestUserAttention(Attention)
{
}

DialogResponse UnattendedDialogEngine::runModal(const DialogRequest& request)
{
    if (request.informativeText.isEmpty())
        qCWarning(lcUnattended).noquote() << request.title;
    else
        qCWarning(lcUnattended).noquote() << request.title << "-" << request.informativeText;
    return {-1, QString()};
}

void UnattendedDialogEngine::beginSheet(SheetKind kind, QPrinter*, QWidget*, SheetDone done)
{
    qCWarning(lcUnattended).noquote() << (kind == SheetKind::Print ? "print dialog not shown" : "page setup not shown");
    QTimer::singleShot(0, [done = std::move(done)] { done(SheetResult::Cancelled); });
}

} // namespace platform::dialogs
