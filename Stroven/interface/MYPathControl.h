#pragma once
// A path control that opens the clicked component with the workspace, lets only its last component
// (the item itself) be dragged, and chooses its item through an open panel.

#include "platform/widgets/PathControl.h"

#include <QPointer>

namespace stroven {

class MYPathControl : public platform::PathControl
{
    Q_OBJECT
public:
    explicit MYPathControl(QWidget* parent = nullptr);
    ~MYPathControl() override;

    // Another object that handles the clicks; without one the control handles them itself.
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    void awakeFromNib();

    void execute(const QUrl& componentUrl);
    bool shouldDragPathComponent(int index) const;
    void browsePath(QObject* sender);
    void browseDirectory(QObject* sender);

private:
    void browse(bool directories);

    QPointer<QObject> m_delegate;
    bool m_awake = false;
};

} // namespace stroven
