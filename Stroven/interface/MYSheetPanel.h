#pragma once
// A panel run as a window-modal sheet on the window it names. Ending the sheet ends the editing in
// it (so a field that is being edited commits through its binding) and hides the panel, which stays
// ready for the next run.

#include <QDialog>
#include <QPointer>

namespace stroven {

class MYSheetPanel : public QDialog
{
    Q_OBJECT
public:
    explicit MYSheetPanel(QWidget* window = nullptr);
    ~MYSheetPanel() override;

    // The window the sheet is attached to (hides QWidget::window, which is the panel itself).
    QWidget* window() const { return m_window; }
    void setWindow(QWidget* window);

    // The panel is not deleted when closed.
    void awakeFromNib();
    void beginSheet(QObject* sender);
    void endSheet(QObject* sender);

private:
    void didEndSheetReturnCode(int returnCode);

    QPointer<QWidget> m_window;
};

} // namespace stroven
