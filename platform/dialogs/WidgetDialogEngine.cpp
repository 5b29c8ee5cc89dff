#include "platform/dialogs/WidgetDialogEngine.h"

#include <QAbstractButton>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QTimer>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

namespace {
Q_LOGGING_CATEGORY(lcDialogs, "platform.dialogs", QtInfoMsg)
}

namespace platform::dialogs {

namespace {

WidgetDialogEngine::AttentionHandler& attentionHandler()
{
    static WidgetDialogEngine::AttentionHandler handler;
    return handler;
}

// "&" would otherwise become a mnemonic marker and vanish from the label.
QString literalButtonText(const QString& text)
{
    QString out = text;
    return out.replace(u'&', QStringLiteral("&&"));
}

// Every label of the dialog, including the ones Qt makes for informative texts, shows plain text.
void makeLabelsPlain(QWidget* dialog)
{
    const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
        label->setTextInteractionFlags(label->textInteractionFlags() & ~Qt::LinksAccessibleByMouse &
                                       ~Qt::LinksAccessibleByKeyboard);
    }
}

QMessageBox::Icon iconFor(AlertStyle style)
{
    switch (style) {
    case AlertStyle::Informational:
        return QMessageBox::Information;
    case AlertStyle::Warning:
        return QMessageBox::Warning;
    case AlertStyle::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

bool onGuiThread()
{
    return QCoreApplication::instance() &&
           QThread::currentThread() == QCoreApplication::instance()->thread() &&
           qobject_cast<QApplication*>(QCoreApplication::instance());
}

DialogResponse runPrompt(const DialogRequest& request)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowTitle(QApplication::applicationDisplayName());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(request.informativeText.isEmpty()
                            ? request.title
                            : QString(request.title + QStringLiteral("\n\n") + request.informativeText));
    if (!request.buttons.isEmpty())
        dialog.setOkButtonText(literalButtonText(request.buttons.at(0)));
    if (request.buttons.size() > 1)
        dialog.setCancelButtonText(literalButtonText(request.buttons.at(1)));
    dialog.setTextValue(QString());
    makeLabelsPlain(&dialog);
    if (auto* field = dialog.findChild<QLineEdit*>())
        field->setMinimumSize(request.textFieldSize);
    const int result = dialog.exec();
    if (result == QDialog::Accepted)
        return {0, dialog.textValue()};
    return {request.buttons.size() > 1 ? 1 : -1, QString()};
}

} // namespace

void WidgetDialogEngine::setAttentionHandler(AttentionHandler handler)
{
    attentionHandler() = std::move(handler);
}

void WidgetDialogEngine::requestUserAttention(Attention kind)
{
    if (const AttentionHandler& handler = attentionHandler()) {
        handler(kind);
        return;
    }
    if (!onGuiThread())
        return;
    // 0 keeps the window flagged until the user comes to it.
    const int duration = kind == Attention::Critical ? 0 : 3000;
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        if (w->isVisible())
            QApplication::alert(w, duration);
}

DialogResponse WidgetDialogEngine::runModal(const DialogRequest& request)
{
    if (!onGuiThread()) {
        qCWarning(lcDialogs) << "dialog requested off the GUI thread; not shown:" << request.title;
        return {};
    }
    if (request.hasTextField)
        return runPrompt(request);

    QMessageBox box(QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setIcon(iconFor(request.style));
    box.setTextFormat(Qt::PlainText);
    box.setText(request.title);
    if (!request.informativeText.isEmpty())
        box.setInformativeText(request.informativeText);

    QList<QPushButton*> buttons;
    for (const QString& label : request.buttons)
        buttons.append(box.addButton(literalButtonText(label), QMessageBox::ActionRole));
    if (buttons.isEmpty())
        buttons.append(box.addButton(QMessageBox::Ok));
    box.setDefaultButton(buttons.first());
    // Escape answers the only button; with several it closes nothing (no button is the safe one).
    if (buttons.size() == 1)
        box.setEscapeButton(buttons.first());
    makeLabelsPlain(&box);

    box.exec();
    const int index = int(buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
    return {index < int(request.buttons.size()) ? index : -1, QString()};
}

void WidgetDialogEngine::beginSheet(SheetKind kind, QPrinter* printer, QWidget* window, SheetDone done)
{
    if (!printer) {
        QTimer::singleShot(0, [done = std::move(done)] { done(SheetResult::Failed); });
        return;
    }
    QDialog* dialog = kind == SheetKind::Print ? static_cast<QDialog*>(new QPrintDialog(printer, window))
                                               : static_cast<QDialog*>(new QPageSetupDialog(printer, window));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    QObject::connect(dialog, &QDialog::finished, dialog, [done = std::move(done)](int code) {
        done(code == QDialog::Accepted ? SheetResult::OK : SheetResult::Cancelled);
    });
    dialog->open();
}

} // namespace platform::dialogs
