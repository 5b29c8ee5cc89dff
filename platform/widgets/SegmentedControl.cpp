#include "platform/widgets/SegmentedControl.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace platform {

SegmentedControl::SegmentedControl(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_group.setExclusive(true);
    connect(&m_group, &QButtonGroup::idClicked, this, &SegmentedControl::selectedSegmentChanged);
}

SegmentedControl::~SegmentedControl() = default;

int SegmentedControl::addSegment(const QString& label, int tag)
{
    auto* b = new QToolButton(this);
    b->setText(label);
    b->setCheckable(true);
    b->setProperty("tag", tag);
    const int index = segmentCount();
    m_group.addButton(b, index);
    layout()->addWidget(b);
    return index;
}

int SegmentedControl::segmentCount() const
{
    return int(m_group.buttons().size());
}

QToolButton* SegmentedControl::segment(int index) const
{
    return qobject_cast<QToolButton*>(m_group.button(index));
}

int SegmentedControl::selectedSegment() const
{
    return m_group.checkedId();
}

void SegmentedControl::setSelectedSegment(int index)
{
    if (QToolButton* b = segment(index)) {
        b->setChecked(true);
        emit selectedSegmentChanged(index);
    }
}

} // namespace platform
