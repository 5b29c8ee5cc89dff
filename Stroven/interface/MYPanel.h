#pragma once
// The base of the note windows and small floating panels: a tool window that, when it stops being
// the active window, takes the keyboard focus itself first, so an editor in it commits its value.

#include <QWidget>

namespace stroven {

class MYPanel : public QWidget
{
    Q_OBJECT
public:
    explicit MYPanel(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Tool);
    ~MYPanel() override;

protected:
    void changeEvent(QEvent* event) override;
};

} // namespace stroven
