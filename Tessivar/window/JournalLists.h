#pragma once
// The journal's own lists: the entry list (a manual order besides the sort by recording, grid lines by
// row height, the cell's text as its tool tip) and the tag list (a row's properties in a popover).

#include "Stroven/interface/MYTableView.h"

#include <QFrame>
#include <QPointer>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tessivar {

class JournalTableView : public stroven::MYTableView
{
    Q_OBJECT
    Q_PROPERTY(bool manualMode READ manualMode WRITE setManualMode)
public:
    explicit JournalTableView(QWidget* parent = nullptr);

    bool manualMode() const { return m_manualMode; }
    // Entering numbers every entry 1..n in its present order and sorts by that order; leaving brings
    // back the sorting from before.
    void setManualMode(bool on);
    bool showsHorizontalGridLines() const { return m_grid; }

    Q_INVOKABLE void orderByRecording(QObject* sender = nullptr);
    Q_INVOKABLE void orderByManualSort(QObject* sender = nullptr);
    Q_INVOKABLE void changeRowHeight(QObject* sender) override;
    void awakeFromNib() override;
    // Another program may copy or link entries, never move them; inside, the base class decides.
    int draggingSourceOperationMaskForLocal(bool local) override;

    // The cell's text for text cells, none for others.
    QVariant toolTipAt(const QModelIndex& index) const;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool viewportEvent(QEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool m_manualMode = false;
    bool m_grid = false;
    QList<platform::SortDescriptor> m_savedSort;
    bool m_hasSavedSort = false;
};

// The editor of one tag: name, colour and whether it is active, over the tag controller's selection.
class TagPropertiesPopover : public QFrame
{
    Q_OBJECT
public:
    explicit TagPropertiesPopover(QWidget* parent = nullptr);
    void setRepresentedObject(platform::ArrayController* tags);
    platform::ArrayController* representedObject() const { return m_tags; }
    QLineEdit* nameField() const { return m_name; }

private:
    void load();
    QPointer<platform::ArrayController> m_tags;
    QLineEdit* m_name = nullptr;
    QPushButton* m_color = nullptr;
    QCheckBox* m_active = nullptr;
};

class TreeOutlineView : public stroven::MYTableView
{
    Q_OBJECT
public:
    explicit TreeOutlineView(QWidget* parent = nullptr);

    TagPropertiesPopover* propertiesPopover() const { return m_popover; }
    // The selected tag's popover at the right edge of its last visible cell; nothing without a selection.
    Q_INVOKABLE void showProperties(QObject* sender = nullptr);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TagPropertiesPopover* m_popover = nullptr;
};

class Top10TableView : public stroven::MYTableView
{
    Q_OBJECT
public:
    using stroven::MYTableView::MYTableView;
};

} // namespace tessivar
