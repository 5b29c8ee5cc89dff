#pragma once
// Dialogs while nobody can answer (the program ending at logout or on a signal): each dialog
// becomes a warning in the log and is answered as closed, which every dialog takes as "no".

#include "platform/dialogs/DialogEngine.h"

namespace platform::dialogs {

class UnattendedDialogEngine : public DialogEngine
{
public:
    void requestUserAttention(Attention kind) override;
    DialogResponse runModal(const DialogRequest& request) override;
    void beginSheet(SheetKind kind, QPrinter* printer, QWidget* window, SheetDone done) override;
};

} // namespace platform::dialogs
