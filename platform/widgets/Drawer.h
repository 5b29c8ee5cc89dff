#pragma once
// A drawer: a frameless tool window docked to one edge of its parent window, which it follows when
// the parent moves or resizes. Opening and closing take no time here, so a drawer is open or closed.

#include <QPointer>
#include <QWidget>

namespace platform {

class Drawer : public QWidget
{
    Q_OBJECT
public:
    enum class State { Closed, Opening, Open, Closing };

    explicit Drawer(QWidget* parentWindow = nullptr, Qt::Edge edge = Qt::RightEdge);
    ~Drawer() override;

    QWidget* parentWindow() const { return m_parentWindow; }
    void setParentWindow(QWidget* window);
    Qt::Edge edge() const { return m_edge; }
    void setEdge(Qt::Edge edge);
    State state() const { return m_state; }

    // The size of the drawer's content (its length away from the parent, and along the parent's edge).
    QSize contentSize() const { return m_contentSize; }
    void setContentSize(const QSize& size);

    void open();
    void close();
    void toggle();
    // Places the drawer at its edge of the parent again.
    void dock();

signals:
    void stateChanged(platform::Drawer::State state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setState(State state);

    QPointer<QWidget> m_parentWindow;
    Qt::Edge m_edge;
    State m_state = State::Closed;
    QSize m_contentSize{200, 0};
};

} // namespace platform
