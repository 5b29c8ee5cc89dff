#include "platform/desktop/ScreenAreaPicker.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace platform {

namespace {

constexpr int kClickSlop = 3; // pixels a press may move and still be a click

} // namespace

ScreenAreaPicker::ScreenAreaPicker(std::function<QRect(const QPoint&)> windowAt)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint),
      m_windowAt(std::move(windowAt))
{
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
}

ScreenAreaPicker::~ScreenAreaPicker() = default;

QRect ScreenAreaPicker::toRoot(const QRect& widgetArea) const
{
    const QRect r(qRound(widgetArea.x() * m_ratio), qRound(widgetArea.y() * m_ratio),
                  qRound(widgetArea.width() * m_ratio), qRound(widgetArea.height() * m_ratio));
    return r.translated(m_rootOrigin).intersected(QRect(m_rootOrigin, m_grab.size()));
}

bool ScreenAreaPicker::pick(QRect* rootArea, QImage* part, QString* error)
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    m_grab = screen ? screen->grabWindow(0).toImage() : QImage();
    if (m_grab.isNull()) {
        if (error)
            *error = QStringLiteral("The screen could not be grabbed.");
        return false;
    }
    m_ratio = screen->devicePixelRatio();
    m_rootOrigin = QPoint(qRound(screen->geometry().x() * m_ratio), qRound(screen->geometry().y() * m_ratio));
    m_grab.setDevicePixelRatio(m_ratio);
    setGeometry(screen->geometry());
    m_picked = false;
    m_dragging = false;
    show();
    raise();
    activateWindow();
    grabKeyboard();
    grabMouse();
    emit ready();
    QEventLoop loop;
    m_loop = &loop;
    if (isVisible())
        loop.exec();
    m_loop = nullptr;
    releaseKeyboard();
    releaseMouse();
    hide();
    if (!m_picked || m_result.isEmpty())
        return false;
    if (rootArea)
        *rootArea = m_result;
    if (part) {
        QImage copy = m_grab.copy(m_result.translated(-m_rootOrigin));
        copy.setDevicePixelRatio(1.0);
        *part = copy;
    }
    return true;
}

void ScreenAreaPicker::finish(const QRect& widgetArea)
{
    m_result = toRoot(widgetArea.normalized());
    m_picked = !m_result.isEmpty();
    if (m_loop)
        m_loop->quit();
}

void ScreenAreaPicker::cancel()
{
    m_picked = false;
    if (m_loop)
        m_loop->quit();
}

void ScreenAreaPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(rect(), m_grab);
    painter.fillRect(rect(), QColor(0, 0, 0, 60));
    if (m_dragging && !m_drag.isEmpty()) {
        painter.drawImage(m_drag, m_grab, QRectF(m_drag.x() * m_ratio, m_drag.y() * m_ratio,
                                                 m_drag.width() * m_ratio, m_drag.height() * m_ratio));
        painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
        painter.drawRect(m_drag.adjusted(0, 0, -1, -1));
    }
}

void ScreenAreaPicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        cancel();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = event->position().toPoint();
    m_drag = QRect(m_pressed, QSize());
    m_dragging = true;
}

void ScreenAreaPicker::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    m_drag = QRect(m_pressed, event->position().toPoint()).normalized();
    update();
}

void ScreenAreaPicker::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    const QPoint end = event->position().toPoint();
    if ((end - m_pressed).manhattanLength() > kClickSlop) {
        // The area between press and release, the release point excluded.
        finish(QRect(m_pressed, end - QPoint(1, 1)));
        return;
    }
    // A click: the window under the pointer, else the whole screen.
    const QPoint root = m_rootOrigin + QPoint(qRound(end.x() * m_ratio), qRound(end.y() * m_ratio));
    const QRect frame = m_windowAt ? m_windowAt(root) : QRect();
    if (frame.isEmpty()) {
        finish(rect());
        return;
    }
    m_result = frame.intersected(QRect(m_rootOrigin, m_grab.size()));
    m_picked = !m_result.isEmpty();
    if (m_loop)
        m_loop->quit();
}

void ScreenAreaPicker::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        cancel();
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        finish(rect());
}

} // namespace platform
