#include "Stroven/interface/MYTabView.h"

#include "Stroven/foundation/myevents.h"
#include "Stroven/interface/autosave_name.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/events/WindowNotifications.h"

#include <QPropertyAnimation>
#include <QTimer>

namespace stroven {

namespace {

platform::UserDefaults& defaults()
{
    return platform::UserDefaults::standard();
}

} // namespace

MYTabView::MYTabView(QWidget* parent) : QTabWidget(parent)
{
    platform::WindowNotifications::install();
}

MYTabView::~MYTabView()
{
    if (m_boundWindow)
        unbind_event(m_boundWindow, platform::windowWillCloseNotification, this);
}

void MYTabView::setAutosaveName(const QString& name)
{
    m_autosaveName = name;
}

QString MYTabView::autosaveName()
{
    m_autosaveName = autosave_name_for_document(m_autosaveName);
    return m_autosaveName;
}

QString MYTabView::selectedKey()
{
    return QStringLiteral("MYTabViewAutosave_") + autosaveName();
}

QString MYTabView::widthKey(int tab)
{
    return selectedKey() + QStringLiteral("_%1_w").arg(tab);
}

QString MYTabView::heightKey(int tab)
{
    return selectedKey() + QStringLiteral("_%1_h").arg(tab);
}

void MYTabView::awakeFromNib()
{
    m_lasttab = -1;
    connect(this, &QTabWidget::currentChanged, this, &MYTabView::didSelectTabViewItem, Qt::UniqueConnection);
    if (autosaveName().isEmpty())
        return;
    if (!m_boundWindow) {
        m_boundWindow = window();
        bind_event(m_boundWindow, platform::windowWillCloseNotification, this, "windowWillClose");
    }
    const QVariant saved = defaults().objectForKey(selectedKey());
    bool ok = false;
    const int index = saved.toInt(&ok);
    if (saved.isValid() && ok && index >= 0 && index < count())
        setCurrentIndex(index);
}

void MYTabView::didSelectTabViewItem(int index)
{
    QWidget* w = window();
    const bool named = !autosaveName().isEmpty();
    if (m_lasttab != -1 && named) {
        defaults().setDoubleForKey(float(w->width()), widthKey(m_lasttab));
        defaults().setDoubleForKey(float(w->height()), heightKey(m_lasttab));
    }
    if (named && m_syncWindowSize) {
        m_doanimate = w->isVisible();
        // After the switch has been drawn.
        QTimer::singleShot(0, this, &MYTabView::resizeWindowForSelectedTab);
    }
    m_lasttab = index;
    QWidget* page = widget(index);
    if (page && page->focusProxy())
        page->focusProxy()->setFocus(Qt::TabFocusReason);
    else
        w->setFocus(Qt::OtherFocusReason);
}

void MYTabView::resizeWindowForSelectedTab()
{
    const int tab = currentIndex();
    const float width = float(defaults().objectForKey(widthKey(tab)).toDouble());
    const float height = float(defaults().objectForKey(heightKey(tab)).toDouble());
    if (width <= 10.0f || height <= 10.0f)
        return;
    QWidget* w = window();
    // Qt's origin is the top left, so keeping the origin keeps the top edge.
    const QRect target(w->geometry().topLeft(), QSize(int(width), int(height)));
    if (m_doanimate) {
        auto* a = new QPropertyAnimation(w, "geometry", this);
        a->setDuration(200);
        a->setEndValue(target);
        a->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        w->setGeometry(target);
    }
}

void MYTabView::windowWillClose()
{
    if (autosaveName().isEmpty())
        return;
    QWidget* w = window();
    defaults().setIntegerForKey(currentIndex(), selectedKey());
    defaults().setDoubleForKey(float(w->width()), widthKey(m_lasttab));
    defaults().setDoubleForKey(float(w->height()), heightKey(m_lasttab));
}

} // namespace stroven
