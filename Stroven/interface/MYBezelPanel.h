#pragma once
// A bezel: its content shown as a floating, frameless, translucent overlay in the middle of the
// screen, hidden at once or with a stepwise fade of about half a second. The panel itself is never
// shown; its content view moves into the overlay window when it wakes.

#include "Stroven/interface/MYBezelWindowProxy.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QGraphicsOpacityEffect;

namespace stroven {

class MYBezelPanel : public QWidget
{
    Q_OBJECT
public:
    explicit MYBezelPanel(QWidget* parent = nullptr);
    ~MYBezelPanel() override;

    void setContentView(QWidget* content);
    QWidget* contentView() const { return m_content; }

    // Moves the content into the overlay window and keeps the content's opacity (1.0 without one).
    void awakeFromNib();

    // Ends a running fade first.
    void orderFront(QObject* sender);
    void orderOut(QObject* sender);
    // Lowers the content's opacity in ten steps of 0.05 s, serving events meanwhile, then hides the
    // overlay. Returns when the fade has ended. A second fade during one does nothing.
    void fadeOut(QObject* sender);

    detail::MYBezelWindowProxy* overlayWindow() const { return m_window.get(); }
    double loadedOpacity() const { return m_tv; }
    double contentOpacity() const;
    bool isFading() const { return m_fading; }

private:
    void setContentOpacity(double opacity);

    QPointer<QWidget> m_content;
    std::unique_ptr<detail::MYBezelWindowProxy> m_window;
    QPointer<QGraphicsOpacityEffect> m_effect;
    double m_tv = 1.0;
    bool m_fading = false;
    bool m_fadeEnded = false;
};

} // namespace stroven
