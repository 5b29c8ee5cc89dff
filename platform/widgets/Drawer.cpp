#include "platform/widgets/Drawer.h"

#include <QEvent>

namespace platform {

Drawer::Drawer(QWidget* parentWindow, Qt::Edge edge)
    : QWidget(parentWindow, Qt::Tool | Qt::FramelessWindowHint), m_edge(edge)
{
    setParentWindow(parentWindow);
}

Drawer::~Drawer() = default;

void Drawer::setParentWindow(QWidget* window)
{
    if (m_parentWindow)
        m_parentWindow->removeEventFilter(this);
    m_parentWindow = window;
    if (window) {
        if (parentWidget() != window)
            setParent(window, windowFlags());
        window->installEventFilter(this);
    }
    dock();
}

void Drawer::setEdge(Qt::Edge edge)
{
    m_edge = edge;
    dock();
}

void Drawer::setContentSize(const QSize& size)
{
    m_contentSize = size;
    dock();
}

void Drawer::dock()
{
    if (!m_parentWindow)
        return;
    const QRect p = m_parentWindow->frameGeometry();
    const QRect inner = m_parentWindow->geometry();
    const int away = std::max(1, m_contentSize.width());
    QRect r;
    switch (m_edge) {
    case Qt::LeftEdge:
        r = QRect(p.left() - away, inner.top(), away, inner.height());
        break;
    case Qt::RightEdge:
        r = QRect(p.right() + 1, inner.top(), away, inner.height());
        break;
    case Qt::TopEdge:
        r = QRect(inner.left(), p.top() - away, inner.width(), away);
        break;
    case Qt::BottomEdge:
        r = QRect(inner.left(), p.bottom() + 1, inner.width(), away);
        break;
    }
    setGeometry(r);
}

void Drawer::open()
{
    dock();
    show();
    setState(State::Open);
}

void Drawer::close()
{
    hide();
    setState(State::Closed);
}

void Drawer::toggle()
{
    m_state == State::Open || m_state == State::Opening ? close() : open();
}

void Drawer::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

bool Drawer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_parentWindow) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            dock();
            break;
        case QEvent::Hide:
            if (m_state == State::Open)
                hide();
            break;
        case QEvent::Show:
            if (m_state == State::Open)
                show();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace platform
