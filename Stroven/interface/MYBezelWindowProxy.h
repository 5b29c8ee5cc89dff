#pragma once
// The overlay window that really shows a bezel's content: frameless, translucent, on top of other
// windows and on every desktop; it can become active but swallows every key.

#include <QWidget>

namespace stroven::detail {

class MYBezelWindowProxy : public QWidget
{
    Q_OBJECT
public:
    explicit MYBezelWindowProxy(const QRect& frame);
    ~MYBezelWindowProxy() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

} // namespace stroven::detail
