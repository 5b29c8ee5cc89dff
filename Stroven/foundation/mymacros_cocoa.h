#pragma once
// Interface helpers: the modal dialogs through which the system tells the user something or asks,
// geometry and colour shorthands, interface loading, menu separators by title, and debugging dumps.

#include <QColor>
#include <QRectF>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QObject;
class QWidget;

namespace stroven {

// The dialogs are modal and run on the GUI thread; every text is shown literally.
// An alert titled with the message, one button "OK"; the user's attention is requested first.
void MYDisplayAlert(const QString& message);
// The error's description with its recovery text below; the user's attention is requested first.
void MYDisplayError(const QString& description, const QString& recoverySuggestion = QString());
// The text before the message's first line feed is the title when that line feed is not at 0 (else
// the title is "Alert" and the whole message the text). The no label is the default button; YES only
// when the yes button closed the dialog. The user's attention is requested first.
bool MYDisplayQuestion(const QString& message, const QString& yesLabel, const QString& noLabel);
// Split as the question, default title "Prompt", no attention request. The entered text when the OK
// button closed the dialog and the text is not empty; otherwise a null text.
QString MYDisplayPrompt(const QString& message, const QString& okLabel, const QString& cancelLabel);

// Origin moved by (-dx, -dy), size grown by (2dx, 2dy), the doubling in 32-bit precision.
QRectF MYGrowRect(const QRectF& rect, float dx, float dy);
QColor rgba(double red, double green, double blue, double alpha);

// Interfaces are built in code: a builder registered under a name is run with the owner. Unknown
// names are logged. Answers 0.
using InterfaceBuilder = std::function<void(QObject* owner)>;
void register_interface(const QString& name, InterfaceBuilder builder);
int load_object(const QString& name, QObject* owner);

// Menu items titled exactly "---" are separators.
bool menu_item_is_separator(const QAction* item);
// Turns the "---" items of the menu (and its submenus) into separators.
void menu_mark_separators(QMenu* menu);

// The focus widget of the active window.
QWidget* first_responder();

namespace detail {

// The focus widget of the view's window when that window is active; else nullptr.
QWidget* get_first_responder(QWidget* windowOrView);
void dump_responder_chain(QWidget* responder);
void dump_children_views(QWidget* view);
void dump_children_views_x(QWidget* view, int depth);
void dump_parent_views(QWidget* view);
void dump_all_fonts();

} // namespace detail

} // namespace stroven
