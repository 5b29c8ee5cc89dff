#include "Stroven/interface/BGImageView.h"

#include <QPaintEvent>
#include <QPainter>

namespace stroven {

BGImageView::BGImageView(QWidget* parent) : QLabel(parent) {}

BGImageView::~BGImageView() = default;

QColor BGImageView::veilColor()
{
    return QColor::fromRgbF(0.99f, 0.99f, 0.99f, 0.92f);
}

void BGImageView::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.fillRect(event->rect(), veilColor());
}

} // namespace stroven
