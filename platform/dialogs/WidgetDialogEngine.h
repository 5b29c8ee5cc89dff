#pragma once
// Dialogs as Qt widgets: QMessageBox for alerts, QInputDialog for prompts, all labels in plain text.

#include "platform/dialogs/DialogEngine.h"

#include <functional>

namespace platform::dialogs {

class WidgetDialogEngine : public DialogEngine
{
public:
    using AttentionHandler = std::function<void(Attention)>;

    // By default the application's windows are flagged with QApplication::alert; an application
    // class that wants no such request installs a handler that does nothing.
    static void setAttentionHandler(AttentionHandler handler);

    void requestUserAttention(Attention kind) override;
    DialogResponse runModal(const DialogRequest& request) override;
    void beginSheet(SheetKind kind, QPrinter* printer, QWidget* window, SheetDone done) override;
};

} // namespace platform::dialogs
