#include "Stroven/foundation/mymacros_cocoa.h"

#include "platform/dialogs/DialogEngine.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QMenu>
#include <QWidget>

namespace {
Q_LOGGING_CATEGORY(lcFoundation, "stroven.foundation", QtInfoMsg)
}

namespace stroven {

using platform::dialogs::AlertStyle;
using platform::dialogs::Attention;
using platform::dialogs::DialogEngine;
using platform::dialogs::DialogRequest;

namespace {

// Title and text of a question or prompt: the first line is the title when it is not empty.
void splitMessage(const QString& message, const QString& defaultTitle, DialogRequest& request)
{
    const qsizetype lf = message.indexOf(u'\n');
    if (lf > 0) {
        request.title = message.left(lf);
        request.informativeText = message.mid(lf + 1);
    } else {
        request.title = defaultTitle;
        request.informativeText = message;
    }
}

} // namespace

void MYDisplayAlert(const QString& message)
{
    DialogEngine& engine = DialogEngine::instance();
    engine.requestUserAttention(Attention::Critical);
    DialogRequest request;
    request.title = message;
    request.buttons = {QStringLiteral("OK")};
    (void)engine.runModal(request);
}

void MYDisplayError(const QString& description, const QString& recoverySuggestion)
{
    DialogEngine& engine = DialogEngine::instance();
    engine.requestUserAttention(Attention::Critical);
    DialogRequest request;
    request.style = AlertStyle::Critical;
    request.title = description;
    request.informativeText = recoverySuggestion;
    request.buttons = {QStringLiteral("OK")};
    (void)engine.runModal(request);
}

bool MYDisplayQuestion(const QString& message, const QString& yesLabel, const QString& noLabel)
{
    DialogRequest request;
    splitMessage(message, QStringLiteral("Alert"), request);
    request.buttons = {noLabel, yesLabel};
    DialogEngine& engine = DialogEngine::instance();
    engine.requestUserAttention(Attention::Critical);
    return engine.runModal(request).button == 1;
}

QString MYDisplayPrompt(const QString& message, const QString& okLabel, const QString& cancelLabel)
{
    DialogRequest request;
    splitMessage(message, QStringLiteral("Prompt"), request);
    request.buttons = {okLabel, cancelLabel};
    request.hasTextField = true;
    request.textFieldSize = QSize(300, 24);
    const auto response = DialogEngine::instance().runModal(request);
    if (response.button != 0 || response.text.isEmpty())
        return {};
    return response.text;
}

QRectF MYGrowRect(const QRectF& rect, float dx, float dy)
{
    const float twiceX = 2.0f * dx;
    const float twiceY = 2.0f * dy;
    return QRectF(rect.x() - dx, rect.y() - dy, rect.width() + twiceX, rect.height() + twiceY);
}

QColor rgba(double red, double green, double blue, double alpha)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha));
}

namespace {

QHash<QString, InterfaceBuilder>& interfaces()
{
    static QHash<QString, InterfaceBuilder> builders;
    return builders;
}

} // namespace

void register_interface(const QString& name, InterfaceBuilder builder)
{
    interfaces().insert(name, std::move(builder));
}

int load_object(const QString& name, QObject* owner)
{
    const auto it = interfaces().constFind(name);
    if (it == interfaces().cend() || !it.value()) {
        qCWarning(lcFoundation).noquote() << "no interface named" << name;
        return 0;
    }
    it.value()(owner);
    return 0;
}

bool menu_item_is_separator(const QAction* item)
{
    return item && (item->isSeparator() || item->text() == QStringLiteral("---"));
}

void menu_mark_separators(QMenu* menu)
{
    if (!menu)
        return;
    const QList<QAction*> actions = menu->actions();
    for (QAction* a : actions) {
        if (a->text() == QStringLiteral("---"))
            a->setSeparator(true);
        if (QMenu* sub = a->menu())
            menu_mark_separators(sub);
    }
}

QWidget* first_responder()
{
    QWidget* window = QApplication::activeWindow();
    return window ? window->focusWidget() : nullptr;
}

namespace detail {

namespace {

QString widgetText(const QWidget* w)
{
    QString text = QStringLiteral("<%1: 0x%2")
                       .arg(QString::fromLatin1(w->metaObject()->className()))
                       .arg(quintptr(w), 0, 16);
    if (!w->objectName().isEmpty())
        text += QStringLiteral(" '") + w->objectName() + u'\'';
    return text + u'>';
}

void logLine(const QString& line)
{
    qCInfo(lcFoundation).noquote() << line;
}

} // namespace

QWidget* get_first_responder(QWidget* windowOrView)
{
    if (!windowOrView)
        return nullptr;
    QWidget* window = windowOrView->window();
    return window->isActiveWindow() ? window->focusWidget() : nullptr;
}

void dump_responder_chain(QWidget* responder)
{
    logLine(QStringLiteral("start"));
    if (responder) {
        const QWidget* focus = responder->window()->focusWidget();
        for (QWidget* r = responder->parentWidget(); r; r = r->parentWidget())
            logLine((r == focus ? QStringLiteral("  =>") : QStringLiteral("    ")) +
                    QStringLiteral("responder:") + widgetText(r));
    }
    logLine(QStringLiteral("end"));
}

void dump_children_views(QWidget* view)
{
    if (!view)
        return;
    logLine(widgetText(view));
    dump_children_views_x(view, 0);
}

void dump_children_views_x(QWidget* view, int depth)
{
    if (!view)
        return;
    const QWidget* focus = view->window()->focusWidget();
    const QList<QWidget*> children = view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        QString indent;
        for (int i = 0; i < depth; ++i)
            indent += QStringLiteral("|\t");
        logLine((child == focus ? QStringLiteral("=>") : QStringLiteral("  ")) + indent + widgetText(child));
        dump_children_views_x(child, depth + 1);
    }
}

void dump_parent_views(QWidget* view)
{
    logLine(QStringLiteral("start"));
    for (QWidget* p = view ? view->parentWidget() : nullptr; p; p = p->parentWidget())
        logLine(QStringLiteral("\tparent:") + widgetText(p));
    logLine(QStringLiteral("end"));
}

void dump_all_fonts() {}

} // namespace detail

} // namespace stroven
