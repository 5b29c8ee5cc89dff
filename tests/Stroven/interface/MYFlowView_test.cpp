#include "Stroven/interface/MYFlowView.h"

#include "Stroven/interface/XView.h"

#include <gtest/gtest.h>

using namespace stroven;

namespace {

// A view whose content is a given width.
class Token : public QWidget
{
public:
    explicit Token(int width) : m_width(width) {}
    QSize sizeHint() const override { return {m_width, 18}; }

private:
    int m_width;
};

} // namespace

TEST(MYFlowView, LaysViewsOutInRows)
{
    struct Case
    {
        const char* what;
        QList<int> widths;
        int W, h;
        QList<QRect> frames;
    };
    const Case cases[] = {
        {"three in a row, the fourth below",
         {40, 40, 40, 40},
         200,
         30,
         {{2, 2, 56, 26}, {62, 2, 56, 26}, {122, 2, 56, 26}, {2, 32, 56, 26}}},
        {"a wide view's cell is capped", {150}, 400, 30, {{2, 2, 116, 26}}},
        {"narrower than the first cell", {40}, 50, 30, {{2, 32, 56, 26}}},
        {"rows of 10", {40}, 200, 10, {{2, 2, 56, 6}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MYFlowView::flowFrames(c.widths, c.W, c.h), c.frames) << c.what;
}

TEST(MYFlowView, TheWidgetFlowsItsContentOnResize)
{
    MYFlowView flow;
    for (int i = 0; i < 4; ++i)
        flow.addSubview(new Token(40));
    flow.awakeFromNib();
    EXPECT_EQ(flow.maxHeight(), 10);
    ASSERT_EQ(flow.subviews().size(), 4);
    EXPECT_EQ(flow.subviews().first()->parentWidget(), flow.contentView());
    flow.show();
    flow.resize(200, 100);
    EXPECT_EQ(flow.subviews().at(0)->geometry(), QRect(2, 2, 56, 6));
    flow.setMaxRowHeight(30);
    flow.layoutView();
    EXPECT_EQ(flow.subviews().at(3)->geometry(), QRect(2, 32, 56, 26));
    EXPECT_EQ(flow.size(), QSize(200, 100));

    QWidget view;
    view.setGeometry(10, 10, 5, 5);
    lazy_set_frame(&view, QRect(14, 13, 50, 50));
    EXPECT_EQ(view.geometry(), QRect(10, 10, 5, 5));
    lazy_set_frame(&view, QRect(16, 10, 50, 50));
    EXPECT_EQ(view.geometry(), QRect(16, 10, 50, 50));
}
