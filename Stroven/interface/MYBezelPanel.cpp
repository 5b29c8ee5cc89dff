#include "Stroven/interface/MYBezelPanel.h"

#include "Stroven/foundation/myevents.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace stroven {

MYBezelPanel::MYBezelPanel(QWidget* parent) : QWidget(parent, Qt::Tool) {}

MYBezelPanel::~MYBezelPanel() = default;

void MYBezelPanel::setContentView(QWidget* content)
{
    m_content = content;
}

void MYBezelPanel::awakeFromNib()
{
    m_window = std::make_unique<detail::MYBezelWindowProxy>(geometry());
    if (!m_content)
        return;
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);
    m_effect = qobject_cast<QGraphicsOpacityEffect*>(m_content->graphicsEffect());
    if (!m_effect) {
        m_effect = new QGraphicsOpacityEffect(m_content);
        m_effect->setOpacity(1.0);
        m_content->setGraphicsEffect(m_effect);
    }
    m_tv = m_effect->opacity();
}

double MYBezelPanel::contentOpacity() const
{
    return m_effect ? m_effect->opacity() : 1.0;
}

void MYBezelPanel::setContentOpacity(double opacity)
{
    if (m_effect)
        m_effect->setOpacity(opacity);
}

void MYBezelPanel::orderFront(QObject* sender)
{
    Q_UNUSED(sender);
    if (!m_window)
        return;
    if (m_fading)
        m_fadeEnded = true;
    setContentOpacity(m_tv);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) {
        QRect r = m_window->geometry();
        r.moveCenter(screen->geometry().center());
        m_window->setGeometry(r);
    }
    m_window->show();
    m_window->raise();
}

void MYBezelPanel::orderOut(QObject* sender)
{
    Q_UNUSED(sender);
    if (m_window)
        m_window->hide();
}

void MYBezelPanel::fadeOut(QObject* sender)
{
    if (!m_window || m_fading)
        return;
    m_fading = true;
    m_fadeEnded = false;
    // Events are served during the fade: the panel may go meanwhile.
    const QPointer<MYBezelPanel> alive(this);
    const float a = float(contentOpacity());
    for (int step = 0; step < 10 && !m_fadeEnded; ++step) {
        setContentOpacity(contentOpacity() - a / 10.0f);
        if (m_content)
            m_content->update();
        sleep_main_loop(0.05);
        if (!alive)
            return;
    }
    if (!m_fadeEnded) {
        sleep_main_loop(0.03);
        if (!alive)
            return;
        if (!m_fadeEnded)
            orderOut(sender);
    }
    m_fading = false;
    m_fadeEnded = false;
}

} // namespace stroven
