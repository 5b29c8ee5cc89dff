#pragma once
// Menu items are validated just before their menu shows: each item is offered to the first object
// along the responder chain from the focus widget that has an invokable
// `bool validateUserInterfaceItem(QAction*)`, and takes its answer as its enabled state. Items
// no responder validates stay as they are.

class QAction;
class QMenu;
class QObject;

namespace platform {

class MenuValidation
{
public:
    // Validates every menu of the application as it shows. Once per process; later calls do nothing.
    static void install();
    // Offers each item of the menu, starting the chain at `from` (the focus widget when null).
    static void validate(QMenu* menu, QObject* from = nullptr);
    // The first responder's answer for one item; true when none validates it.
    static bool validateItem(QAction* item, QObject* from = nullptr);

    MenuValidation() = delete;
};

} // namespace platform
