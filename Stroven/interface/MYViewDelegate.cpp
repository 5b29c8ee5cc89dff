#include "Stroven/interface/MYViewDelegate.h"

#include "Stroven/foundation/mymacros_cocoa.h"

namespace stroven {

MYViewDelegate::MYViewDelegate(const QString& interfaceName, QObject* parent)
    : QObject(parent), m_interfaceName(interfaceName)
{
}

MYViewDelegate::~MYViewDelegate() = default;

void MYViewDelegate::awakeFromNib()
{
    if (m_loaded || !m_parentView)
        return;
    m_loaded = true;
    // The builder wakes its objects, this one among them; that second wake returns at once.
    load_object(m_interfaceName, this);
    if (!m_view)
        return;
    m_view->setParent(m_parentView);
    m_view->setGeometry(QRect(QPoint(0, 0), m_parentView->size()));
    m_view->show();
}

} // namespace stroven
