#pragma once
// A split view whose panes keep minimum lengths, take a change of the view's size in a fixed order of
// priority, and whose first pane collapses and comes back with one command. It places its panes
// itself (never by QSplitter's own rules): an overflow shows as overflow. With an autosave name (made
// per document when set) it writes "NSSplitView Subview Frames %@" whenever its panes change and
// restores the panes from it.

#include "Stroven/interface/SplitLayout.h"

#include <QSplitter>
#include <QStringList>

namespace stroven {

class MYSplitView : public QSplitter
{
    Q_OBJECT
public:
    explicit MYSplitView(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);
    ~MYSplitView() override;

    static QString framesKey(const QString& name);

    // Panes side by side (dividers vertical).
    bool isVertical() const { return orientation() == Qt::Horizontal; }

    void setConstraints(const QString& constraints);
    void setMinimumLengthForViewAtIndex(double length, int index);
    void setPriorityForViewAtIndex(int priority, int index);
    double minimumLengthOfViewAtIndex(int index) const { return m_lengthsByViewIndex.value(index, 0); }

    void collapseSubview(QObject* sender);
    void toggleCollapsedSplitFromSender(QObject* sender);
    bool isSubviewCollapsed(const QWidget* pane) const;

    void setAutosaveName(const QString& name);
    QString autosaveName();

    // The flag only: the split view is never hidden by it. YES moves the first divider to 20.
    void setHidden(bool hidden);
    bool isHidden() const { return m_myhidden; }

    // The divider moved as a drag or a command moves it, held inside its limits.
    void setPositionOfDividerAtIndex(double position, int index);

    // The panes along the axis as they are placed now (empty before the first layout).
    QList<split::Pane> panes() const;

protected:
    QSplitterHandle* createHandle() override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void placePanes(const QList<split::Pane>& panes);
    void initialLayout();
    void saveFrames();
    void restoreFrames();
    double axisLength() const;
    split::Constraints constraints() const;

    QMap<int, double> m_lengthsByViewIndex;
    QMap<int, int> m_viewIndicesByPriority;
    bool m_myhidden = false;
    double m_defaultpos = 0;
    bool m_collapsing = false;
    bool m_laidOut = false;
    // The panes as last placed, and the length they were placed for: a pane's widget cannot always
    // take its extent (a collapsed pane keeps its size out of sight).
    QList<split::Pane> m_panes;
    double m_layoutLength = 0;
    QString m_autosaveName;
    QStringList m_restoredFrames;
};

} // namespace stroven
