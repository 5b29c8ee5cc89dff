#pragma once
// A popover: a popup frame shown beside a view, at the view's right edge when the screen has room,
// else at its left. A press outside closes it; a press on the view it was shown from is not handed
// on, so clicking that view closes the popover instead of opening it again at once.

#include <QFrame>
#include <QPointer>

namespace platform {

class Popover : public QFrame
{
    Q_OBJECT
public:
    explicit Popover(QWidget* parent = nullptr);
    ~Popover() override;

    void setContentWidget(QWidget* content);
    QWidget* contentWidget() const { return m_content; }

    // Shown beside the rectangle (in the view's coordinates), preferring the given edge (left or right).
    void showRelativeToRectOfView(const QRect& rect, QWidget* view, Qt::Edge preferredEdge = Qt::RightEdge);
    bool isShown() const { return isVisible(); }
    QWidget* positioningView() const { return m_view; }
    // Where a popover of this size goes for the rectangle: right of it when it fits on the screen.
    static QPoint placement(const QRect& globalRect, const QSize& size, const QRect& screen,
                            Qt::Edge preferredEdge);

signals:
    void closed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_view;
};

} // namespace platform
