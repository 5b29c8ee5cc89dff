#pragma once
// Our own interactive capture: a still picture of the screen under the pointer shown full-screen in a
// frameless window on top. A drag picks an area, a click the window under the pointer, Return the whole
// screen; Escape or the right button cancels. It takes the keyboard and the pointer, since a window
// manager may not focus a program whose other windows are hidden. Areas are answered in root-window
// pixels.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>

class QEventLoop;

namespace platform {

class ScreenAreaPicker : public QWidget
{
    Q_OBJECT
public:
    // windowAt: the frame, in root-window pixels, of the window at a root-window point (empty when none).
    explicit ScreenAreaPicker(std::function<QRect(const QPoint&)> windowAt = {});
    ~ScreenAreaPicker() override;

    // Shows the picture and waits (handling events) until the user picked or cancelled. False when
    // cancelled or when the screen could not be grabbed (*error says so then).
    bool pick(QRect* rootArea, QImage* part, QString* error = nullptr);

    // The grab shown, and where it lies in root-window pixels (for tests).
    QImage grab() const { return m_grab; }
    QPoint rootOrigin() const { return m_rootOrigin; }

signals:
    // Shown and holding the keyboard and the pointer.
    void ready();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void finish(const QRect& widgetArea);
    void cancel();
    QRect toRoot(const QRect& widgetArea) const;

    std::function<QRect(const QPoint&)> m_windowAt;
    QImage m_grab;
    QPoint m_rootOrigin;
    double m_ratio = 1.0;
    QPoint m_pressed;
    QRect m_drag;
    bool m_dragging = false;
    bool m_picked = false;
    QRect m_result;
    QEventLoop* m_loop = nullptr;
};

} // namespace platform
