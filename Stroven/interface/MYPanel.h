#pragma once
// The base of the note windows and small floating panels: a tool window that, when it stops being
// the active window, takes the keyboard focus itself first, so an editor in it commits its value. It
// can hide while the application is inactive, as MYWindow can.

#include <QWidget>

namespace stroven {

namespace detail {
class DeactivationHiding;
}

class MYPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool hidesOnDeactivate READ hidesOnDeactivate WRITE setHidesOnDeactivate)
public:
    explicit MYPanel(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Tool);
    ~MYPanel() override;

    bool hidesOnDeactivate() const;
    void setHidesOnDeactivate(bool on);

protected:
    void changeEvent(QEvent* event) override;

private:
    detail::DeactivationHiding* m_hiding = nullptr;
};

} // namespace stroven
