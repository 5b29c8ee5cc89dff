#include "Stroven/interface/MYSplitView.h"

#include "Stroven/interface/InterfaceLog_p.h"
#include "Stroven/interface/autosave_name.h"
#include "platform/defaults/UserDefaults.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimer>

#include <cmath>

namespace stroven {

MYSplitView::MYSplitView(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent)
{
    setChildrenCollapsible(true);
}

MYSplitView::~MYSplitView() = default;

QString MYSplitView::framesKey(const QString& name)
{
    return QStringLiteral("NSSplitView Subview Frames ") + name;
}

void MYSplitView::setConstraints(const QString& constraints)
{
    const split::Constraints c = split::parseConstraints(constraints, count());
    for (auto it = c.minimumLengths.cbegin(); it != c.minimumLengths.cend(); ++it)
        setMinimumLengthForViewAtIndex(it.value(), it.key());
    for (auto it = c.priorities.cbegin(); it != c.priorities.cend(); ++it)
        setPriorityForViewAtIndex(it.key(), it.value());
}

void MYSplitView::setMinimumLengthForViewAtIndex(double length, int index)
{
    m_lengthsByViewIndex.insert(index, length);
}

void MYSplitView::setPriorityForViewAtIndex(int priority, int index)
{
    m_viewIndicesByPriority.insert(priority, index);
}

split::Constraints MYSplitView::constraints() const
{
    return {m_lengthsByViewIndex, m_viewIndicesByPriority};
}

QList<split::Pane> MYSplitView::panes() const
{
    return m_panes;
}

double MYSplitView::axisLength() const
{
    return isVertical() ? width() : height();
}

bool MYSplitView::isSubviewCollapsed(const QWidget* pane) const
{
    const int i = pane ? indexOf(const_cast<QWidget*>(pane)) : -1;
    return i >= 0 && i < m_panes.size() && m_panes.at(i).length == 0;
}

void MYSplitView::placePanes(const QList<split::Pane>& panes)
{
    const int across = isVertical() ? height() : width();
    const int t = handleWidth();
    for (int i = 0; i < count() && i < panes.size(); ++i) {
        const split::Pane& p = panes.at(i);
        const int origin = int(std::trunc(p.origin));
        const int length = std::max(0, int(std::trunc(p.length)));
        QWidget* w = widget(i);
        QRect r = isVertical() ? QRect(origin, 0, length, across) : QRect(0, origin, across, length);
        // A collapsed pane keeps its size, out of sight.
        if (length == 0)
            r = QRect(QPoint(-w->width() - 1, -w->height() - 1), w->size());
        w->setGeometry(r);
        QSplitterHandle* h = handle(i);
        if (i == 0) {
            h->hide();
        } else {
            const int at = int(std::trunc(panes.at(i - 1).origin + panes.at(i - 1).length));
            h->setGeometry(isVertical() ? QRect(at, 0, t, across) : QRect(0, at, across, t));
            h->show();
            h->raise();
        }
        if (!w->isVisibleTo(this) && !w->isHidden())
            w->show();
    }
    m_panes = panes.mid(0, count());
    m_layoutLength = axisLength();
    m_laidOut = true;
    saveFrames();
}

void MYSplitView::initialLayout()
{
    const int n = count();
    if (n == 0)
        return;
    QList<split::Pane> p;
    const int t = handleWidth();
    bool restored = m_restoredFrames.size() == n;
    QList<double> lengths;
    for (int i = 0; restored && i < n; ++i) {
        const QStringList parts = m_restoredFrames.at(i).split(u',');
        if (parts.size() < 4) {
            restored = false;
            break;
        }
        const bool collapsed = parts.size() > 4 && parts.at(4).trimmed() == QLatin1StringView("YES");
        lengths.append(collapsed ? 0 : parts.at(isVertical() ? 2 : 3).trimmed().toDouble());
    }
    double pos = 0;
    for (int i = 0; i < n; ++i) {
        double length = 0;
        if (restored)
            length = lengths.at(i);
        else
            length = isVertical() ? widget(i)->sizeHint().width() : widget(i)->sizeHint().height();
        if (i == n - 1)
            length = std::max(0.0, axisLength() - pos);
        p.append({pos, std::max(0.0, length)});
        pos = std::trunc(pos + p.last().length + t);
    }
    placePanes(p);
}

void MYSplitView::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    if (!m_laidOut || m_panes.size() != count()) {
        initialLayout();
        return;
    }
    // The old length is the one the panes were placed for.
    const auto resized =
        split::resizePanes(m_panes, m_layoutLength, axisLength(), handleWidth(), constraints());
    if (resized)
        placePanes(*resized);
    else
        m_layoutLength = axisLength();
}

bool MYSplitView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::LayoutRequest:
        // QSplitter would refit the panes here by its own rules.
        if (!m_laidOut && event->type() == QEvent::Show)
            initialLayout();
        return QFrame::event(event);
    default:
        return QSplitter::event(event);
    }
}

void MYSplitView::childEvent(QChildEvent* event)
{
    QSplitter::childEvent(event);
    // A pane added or removed later is placed by our rules, not QSplitter's.
    if (m_laidOut && (event->added() || event->removed()) && event->child()->isWidgetType())
        QTimer::singleShot(0, this, [this] { initialLayout(); });
}

void MYSplitView::setPositionOfDividerAtIndex(double position, int index)
{
    QList<split::Pane> p = panes();
    if (index < 0 || index + 1 >= p.size())
        return;
    const split::Limits limits = split::dividerLimits(p, index, m_lengthsByViewIndex, m_collapsing);
    placePanes(split::placeDivider(p, index, split::clampToLimits(position, limits), handleWidth()));
}

void MYSplitView::collapseSubview(QObject* sender)
{
    Q_UNUSED(sender);
    m_collapsing = true;
    const split::Toggle t = split::collapse(panes());
    m_defaultpos = t.defaultPosition;
    setPositionOfDividerAtIndex(t.position, 0);
    m_collapsing = false;
}

void MYSplitView::toggleCollapsedSplitFromSender(QObject* sender)
{
    Q_UNUSED(sender);
    m_collapsing = true;
    const split::Toggle t = split::toggle(panes(), m_defaultpos, m_lengthsByViewIndex.value(0, 0));
    if (t.minimumMissing)
        qCWarning(detail::lcInterface).noquote() << "min value is not propertly set";
    m_defaultpos = t.defaultPosition;
    setPositionOfDividerAtIndex(t.position, 0);
    m_collapsing = false;
}

void MYSplitView::setHidden(bool hidden)
{
    m_myhidden = hidden;
    if (hidden)
        setPositionOfDividerAtIndex(20.0, 0);
}

void MYSplitView::setAutosaveName(const QString& name)
{
    // Resolved at once: the saved panes are read under this name, so this is its first use.
    m_autosaveName = autosave_name_for_document(name);
    restoreFrames();
}

QString MYSplitView::autosaveName()
{
    m_autosaveName = autosave_name_for_document(m_autosaveName);
    return m_autosaveName;
}

void MYSplitView::saveFrames()
{
    const QString name = autosaveName();
    if (name.isEmpty() || !isVisible())
        return;
    QVariantList frames;
    const int across = isVertical() ? height() : width();
    for (const split::Pane& p : m_panes) {
        const int origin = int(std::trunc(p.origin));
        const int length = std::max(0, int(std::trunc(p.length)));
        const QRect g = isVertical() ? QRect(origin, 0, length, across) : QRect(0, origin, across, length);
        frames.append(QStringLiteral("%1, %2, %3, %4, %5")
                          .arg(g.x())
                          .arg(g.y())
                          .arg(g.width())
                          .arg(g.height())
                          .arg(length == 0 ? QStringLiteral("YES") : QStringLiteral("NO")));
    }
    platform::UserDefaults::standard().setObjectForKey(frames, framesKey(name));
}

void MYSplitView::restoreFrames()
{
    m_restoredFrames.clear();
    const QString name = autosaveName();
    if (name.isEmpty())
        return;
    for (const QVariant& f : platform::UserDefaults::standard().objectForKey(framesKey(name)).toList())
        m_restoredFrames.append(f.toString());
    if (m_laidOut && m_restoredFrames.size() == count())
        initialLayout();
}

namespace {

// Drags move the divider within the split view's limits; QSplitter's own moving is never used.
class MYSplitViewHandle : public QSplitterHandle
{
public:
    MYSplitViewHandle(Qt::Orientation orientation, MYSplitView* parent)
        : QSplitterHandle(orientation, parent), m_split(parent)
    {
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        m_offset = orientation() == Qt::Horizontal ? event->position().x() : event->position().y();
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        const QPoint inSplit = mapTo(m_split, event->position().toPoint());
        const double along = orientation() == Qt::Horizontal ? inSplit.x() : inSplit.y();
        // Handle i stands before pane i: it is the divider after pane i - 1.
        m_split->setPositionOfDividerAtIndex(along - m_offset, m_split->indexOf(this) - 1);
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }

private:
    MYSplitView* m_split;
    double m_offset = 0;
};

} // namespace

QSplitterHandle* MYSplitView::createHandle()
{
    return new MYSplitViewHandle(orientation(), this);
}

} // namespace stroven
