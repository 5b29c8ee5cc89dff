#include "Stroven/interface/MYToolbar.h"

#include "Stroven/interface/autosave_name.h"
#include "platform/defaults/UserDefaults.h"

#include <QVariantMap>

namespace stroven {

MYToolbar::MYToolbar(const QString& identifier, QWidget* parent)
    : QToolBar(parent), m_identifier(autosave_name_for_document(identifier))
{
    setObjectName(m_identifier);
    if (!m_identifier.isEmpty()) {
        const QVariantMap state = platform::UserDefaults::standard().objectForKey(m_identifier).toMap();
        m_restoring = true;
        if (state.contains(QStringLiteral("visible")))
            setVisible(state.value(QStringLiteral("visible")).toBool());
        if (state.contains(QStringLiteral("displayMode")))
            setToolButtonStyle(Qt::ToolButtonStyle(state.value(QStringLiteral("displayMode")).toInt()));
        m_restoring = false;
    }
    connect(toggleViewAction(), &QAction::toggled, this, &MYToolbar::saveState);
    connect(this, &QToolBar::toolButtonStyleChanged, this, &MYToolbar::saveState);
}

MYToolbar::~MYToolbar() = default;

void MYToolbar::saveState()
{
    if (m_restoring || m_identifier.isEmpty())
        return;
    platform::UserDefaults::standard().setObjectForKey(
        QVariantMap{{QStringLiteral("visible"), !isHidden()},
                    {QStringLiteral("displayMode"), int(toolButtonStyle())}},
        m_identifier);
}

} // namespace stroven
