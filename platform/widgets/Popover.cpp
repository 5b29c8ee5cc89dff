#include "platform/widgets/Popover.h"

#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace platform {

Popover::Popover(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::StyledPanel);
    new QVBoxLayout(this);
}

Popover::~Popover() = default;

void Popover::setContentWidget(QWidget* content)
{
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    if (content)
        layout()->addWidget(content);
}

QPoint Popover::placement(const QRect& globalRect, const QSize& size, const QRect& screen,
                          Qt::Edge preferredEdge)
{
    const int y = std::max(screen.top(), std::min(globalRect.center().y() - size.height() / 2,
                                                  screen.bottom() - size.height() + 1));
    const QPoint right(globalRect.right() + 1, y);
    const QPoint left(globalRect.left() - size.width(), y);
    const bool fitsRight = right.x() + size.width() - 1 <= screen.right();
    const bool fitsLeft = left.x() >= screen.left();
    if (preferredEdge == Qt::LeftEdge)
        return fitsLeft || !fitsRight ? left : right;
    return fitsRight || !fitsLeft ? right : left;
}

void Popover::showRelativeToRectOfView(const QRect& rect, QWidget* view, Qt::Edge preferredEdge)
{
    if (!view)
        return;
    m_view = view;
    adjustSize();
    const QRect global(view->mapToGlobal(rect.topLeft()), rect.size());
    const QScreen* screen = view->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect(global.topLeft(), QSize(4096, 4096));
    setAttribute(Qt::WA_NoMouseReplay, false);
    move(placement(global, size(), area, preferredEdge));
    show();
}

void Popover::mousePressEvent(QMouseEvent* event)
{
    if (!rect().contains(event->position().toPoint()) && m_view) {
        const QRect viewRect(m_view->mapToGlobal(QPoint(0, 0)), m_view->size());
        if (viewRect.contains(event->globalPosition().toPoint()))
            setAttribute(Qt::WA_NoMouseReplay);
    }
    QFrame::mousePressEvent(event);
}

void Popover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    emit closed();
}

} // namespace platform
