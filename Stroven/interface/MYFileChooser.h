#pragma once
// Shows an open panel (for the window when one is set); the choice is not used.

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace stroven {

class MYFileChooser : public QObject
{
    Q_OBJECT
public:
    explicit MYFileChooser(QObject* parent = nullptr);
    ~MYFileChooser() override;

    void setWindow(QWidget* window) { m_window = window; }
    QWidget* window() const { return m_window; }

    void openDialog(QObject* sender);

private:
    QPointer<QWidget> m_window;
};

} // namespace stroven
