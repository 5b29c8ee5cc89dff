#include "Stroven/interface/NSDrawer_ext.h"

#include "Stroven/foundation/myevents.h"
#include "platform/events/WindowNotifications.h"
#include "platform/widgets/Drawer.h"

namespace stroven::NSDrawer_ext {

namespace {

// Receives the event for one drawer; goes with it.
class DrawerRelayout : public QObject
{
    Q_OBJECT
public:
    explicit DrawerRelayout(platform::Drawer* drawer) : QObject(drawer), m_drawer(drawer) {}

public slots:
    void relayout(const QVariant& notification) { gc_fix_not(m_drawer, notification); }

private:
    platform::Drawer* m_drawer;
};

} // namespace

bool isOpened(const platform::Drawer* self)
{
    if (!self)
        return false;
    const auto s = self->state();
    return s == platform::Drawer::State::Open || s == platform::Drawer::State::Opening;
}

void gc_fix_not(platform::Drawer* self, const QVariant& notification)
{
    Q_UNUSED(notification);
    if (self)
        self->setContentSize(self->contentSize());
}

void xawakeFromNib(platform::Drawer* self)
{
    if (!self || !self->parentWindow())
        return;
    platform::WindowNotifications::install();
    auto* receiver = new DrawerRelayout(self);
    bind_event(self->parentWindow(), platform::windowDidResizeNotification, receiver, "relayout");
}

} // namespace stroven::NSDrawer_ext

#include "NSDrawer_ext.moc"
