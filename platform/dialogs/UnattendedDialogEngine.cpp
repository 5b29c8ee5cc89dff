#include "platform/dialogs/UnattendedDialogEngine.h"

#include <QLoggingCategory>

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

} // namespace platform::dialogs
