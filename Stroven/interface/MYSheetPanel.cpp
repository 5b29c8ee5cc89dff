#include "Stroven/interface/MYSheetPanel.h"

#include "platform/events/WindowNotifications.h"

namespace stroven {

MYSheetPanel::MYSheetPanel(QWidget* window) : QDialog(window), m_window(window)
{
    platform::WindowNotifications::install();
    setWindowModality(Qt::WindowModal);
    connect(this, &QDialog::finished, this, &MYSheetPanel::didEndSheetReturnCode);
}

MYSheetPanel::~MYSheetPanel() = default;

void MYSheetPanel::setWindow(QWidget* window)
{
    m_window = window;
    if (window != parentWidget())
        setParent(window, windowFlags());
    setWindowModality(Qt::WindowModal);
}

void MYSheetPanel::awakeFromNib()
{
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void MYSheetPanel::beginSheet(QObject* sender)
{
    Q_UNUSED(sender);
    open();
}

void MYSheetPanel::endSheet(QObject* sender)
{
    Q_UNUSED(sender);
    // Taking the focus out of the editor ends its editing, so its value is committed first.
    if (QWidget* editor = focusWidget())
        editor->clearFocus();
    done(QDialog::Accepted);
}

void MYSheetPanel::didEndSheetReturnCode(int returnCode)
{
    Q_UNUSED(returnCode);
    hide();
}

} // namespace stroven
