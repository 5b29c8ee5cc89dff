#pragma once
// A view controller shown in a popover, which it can close.

#include <QObject>
#include <QPointer>
#include <QVariant>

namespace platform {
class Popover;
}

namespace stroven {

class MYViewController : public QObject
{
    Q_OBJECT
public:
    explicit MYViewController(QObject* parent = nullptr);
    ~MYViewController() override;

    QVariant representedObject() const { return m_representedObject; }
    void setRepresentedObject(const QVariant& object) { m_representedObject = object; }
    void setParentPopover(platform::Popover* popover);
    platform::Popover* parentPopover() const;

    void popoverClose(QObject* sender);

private:
    QVariant m_representedObject;
    QPointer<QObject> m_parentPopover;
};

} // namespace stroven
