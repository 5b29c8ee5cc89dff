#pragma once
// Hiding a window while the application is inactive: it goes when the application stops being active
// and comes back when it is active again, unless something else hid it meanwhile.

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace stroven::detail {

class DeactivationHiding : public QObject
{
public:
    explicit DeactivationHiding(QWidget* window);

    bool isOn() const { return m_on; }
    void setOn(bool on);

private:
    void applicationStateChanged(Qt::ApplicationState state);

    QPointer<QWidget> m_window;
    bool m_on = false;
    bool m_hiddenByDeactivation = false;
};

} // namespace stroven::detail
