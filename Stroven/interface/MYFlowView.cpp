#include "Stroven/interface/MYFlowView.h"

#include "Stroven/interface/InterfaceLog_p.h"
#include "Stroven/interface/XView.h"

#include <QResizeEvent>

#include <cmath>

namespace stroven {

MYFlowView::MYFlowView(QWidget* parent) : QFrame(parent), m_content(new XView(this))
{
    setFrameShape(QFrame::NoFrame);
    m_content->setGeometry(contentsRect());
}

MYFlowView::~MYFlowView() = default;

void MYFlowView::awakeFromNib()
{
    m_maxHeight = 10;
    auto* fresh = new XView(this);
    fresh->setGeometry(m_content->geometry());
    for (QWidget* w : subviews())
        w->setParent(fresh);
    for (QObject* c : fresh->children())
        if (c->isWidgetType())
            static_cast<QWidget*>(c)->show();
    delete m_content;
    m_content = fresh;
    m_content->show();
}

void MYFlowView::addSubview(QWidget* view)
{
    view->setParent(m_content);
    view->show();
}

QList<QWidget*> MYFlowView::subviews() const
{
    QList<QWidget*> out;
    for (QObject* c : m_content->children())
        if (c->isWidgetType())
            out.append(static_cast<QWidget*>(c));
    return out;
}

QList<QRect> MYFlowView::flowFrames(const QList<int>& widths, int W, int h)
{
    QList<QRect> out;
    int x = 0;
    int y = 0;
    for (int width : widths) {
        const int w = std::min(120, int(std::trunc(double(width) + 20)));
        // Tested before the view is placed: a view too wide for any row starts a new one.
        if (x + w >= W) {
            x = 0;
            y += h;
        }
        out.append(QRect(x, y, w, h).adjusted(2, 2, -2, -2));
        x += w;
    }
    return out;
}

void MYFlowView::layoutForWidth(int width)
{
    const QList<QWidget*> views = subviews();
    QList<int> widths;
    for (QWidget* v : views) {
        v->adjustSize();
        widths.append(v->width());
    }
    const QList<QRect> frames = flowFrames(widths, width, m_maxHeight);
    for (qsizetype i = 0; i < views.size(); ++i)
        views.at(i)->setGeometry(frames.at(i));
}

void MYFlowView::resizeEvent(QResizeEvent* event)
{
    layoutForWidth(event->size().width());
    QFrame::resizeEvent(event);
    m_content->setGeometry(contentsRect());
}

void MYFlowView::layoutView()
{
    layoutForWidth(width());
    m_content->setGeometry(contentsRect());
}

void lazy_set_frame(QWidget* view, const QRect& frame)
{
    if (!view)
        return;
    const QPoint d = view->pos() - frame.topLeft();
    if (std::abs(d.x()) > 5 || std::abs(d.y()) > 5)
        view->setGeometry(frame);
    else
        qCDebug(detail::lcInterface).noquote() << "xxxxxxx";
}

} // namespace stroven
