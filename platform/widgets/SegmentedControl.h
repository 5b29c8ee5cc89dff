#pragma once
// A segmented control: checkable tool buttons in an exclusive group, each segment with a label and
// an integer tag (its property "tag").

#include <QButtonGroup>
#include <QWidget>

class QToolButton;

namespace platform {

class SegmentedControl : public QWidget
{
    Q_OBJECT
public:
    explicit SegmentedControl(QWidget* parent = nullptr);
    ~SegmentedControl() override;

    int addSegment(const QString& label, int tag = 0);
    int segmentCount() const;
    QToolButton* segment(int index) const;
    // -1 without a selected segment.
    int selectedSegment() const;
    void setSelectedSegment(int index);

signals:
    void selectedSegmentChanged(int index);

private:
    QButtonGroup m_group;
};

} // namespace platform
