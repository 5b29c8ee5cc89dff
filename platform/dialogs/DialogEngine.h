#pragma once
// Modal dialogs behind one engine: the widget backend shows them, the fake backend (tests) records them
// and answers from a script. Texts are always shown literally: never as rich text, never as formats.

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace platform::dialogs {

enum class AlertStyle { Informational, Warning, Critical };
enum class Attention { Critical, Informational };

struct DialogRequest
{
    AlertStyle style = AlertStyle::Warning;
    QString title;             // the message in bold
    QString informativeText;   // below it; may be empty
    QStringList buttons;       // the first is the default button (Return presses it)
    bool hasTextField = false; // a one-line, initially empty text field below the texts
    QSize textFieldSize{300, 24};
};

struct DialogResponse
{
    int button = -1; // index into DialogRequest::buttons; -1 when closed otherwise
    QString text;    // the text field's content
};

// The page-setup and print dialogs, window-modal on a window (a sheet).
enum class SheetKind { PageSetup, Print };
enum class SheetResult { OK, Cancelled, Failed };
using SheetDone = std::function<void(SheetResult)>;

class DialogEngine
{
public:
    virtual ~DialogEngine();

    // Asks the desktop to draw the user's eye to the application.
    virtual void requestUserAttention(Attention kind) = 0;
    // Runs the dialog application-modal and returns when it is closed. GUI thread only.
    virtual DialogResponse runModal(const DialogRequest& request) = 0;
    // Opens the dialog on the printer's settings, window-modal on the window, and returns at once;
    // done runs once on the GUI thread when it is closed (Failed when it could not open).
    virtual void beginSheet(SheetKind kind, QPrinter* printer, QWidget* window, SheetDone done) = 0;

    // The process-wide engine: the widget backend, or the fake when TESSIVAR_DIALOGS is "fake" (a
    // program under test: TESSIVAR_DIALOG_ANSWERS then lists the buttons it presses, by title,
    // separated by ";").
    static DialogEngine& instance();
    // Replaces the process-wide engine (tests install a FakeDialogEngine).
    static void setInstance(std::unique_ptr<DialogEngine> engine);
    // While on, instance() answers an engine that logs every dialog and answers it as closed (the
    // program ends and nobody is there); the installed engine is kept, as one of its dialogs may
    // still be running.
    static void setUnattended(bool on);
};

} // namespace platform::dialogs
