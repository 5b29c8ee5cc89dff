#pragma once
// A box that lays its views out like words in a paragraph: left to right in rows of one height, a
// new row when the next view would reach the right edge. Each view is first sized to its content,
// then gets a cell of its width plus 20 (at most 120), inset by 2 on every side. The box keeps the
// size it is given.

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QRect>

namespace stroven {

class XView;

class MYFlowView : public QFrame
{
    Q_OBJECT
public:
    explicit MYFlowView(QWidget* parent = nullptr);
    ~MYFlowView() override;

    // A new content view in place of the current one, holding its views in the same order.
    void awakeFromNib();
    void addSubview(QWidget* view);
    QList<QWidget*> subviews() const;
    XView* contentView() const { return m_content; }
    int maxHeight() const { return m_maxHeight; }
    void setMaxRowHeight(int height) { m_maxHeight = height; }
    void layoutView();

    // The frames of views of those widths in a box of width W with rows of height h.
    static QList<QRect> flowFrames(const QList<int>& widths, int W, int h);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutForWidth(int width);

    XView* m_content = nullptr;
    int m_maxHeight = 10;
};

// Sets the frame only when the view's origin is more than 5 away in x or y.
void lazy_set_frame(QWidget* view, const QRect& frame);

} // namespace stroven
