#include "Stroven/interface/MYMenuItem.h"

namespace stroven {

MYMenuItem::MYMenuItem(const QString& text, QObject* parent) : QAction(text, parent)
{
    connect(this, &QAction::enabledChanged, this, &MYMenuItem::enabledChangedTo);
}

void MYMenuItem::enabledChangedTo(bool enabled)
{
    if (!enabled) {
        if (!m_hasPrevKeys) {
            m_prevKeys = shortcut();
            m_hasPrevKeys = true;
        }
        setShortcut(QKeySequence());
    } else if (m_hasPrevKeys) {
        const QKeySequence keys = m_prevKeys;
        m_prevKeys = QKeySequence();
        m_hasPrevKeys = false;
        setShortcut(keys);
    }
}

} // namespace stroven
