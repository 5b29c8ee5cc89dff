#include "Stroven/interface/NSOutlineView_ext.h"

#include "Stroven/foundation/Bindings.h"
#include "platform/controllers/TreeController.h"

#include <QTreeView>

namespace stroven::NSOutlineView_ext {

platform::TreeController* treeController(const QObject* self)
{
    const std::optional<BindingInfo> info = Bindings::infoForBinding(self, QStringLiteral("content"));
    return info ? qobject_cast<platform::TreeController*>(info->observedObject.data()) : nullptr;
}

QList<platform::TreeNode*> selectedNodes(const QObject* self)
{
    platform::TreeController* c = treeController(self);
    return c ? c->selectedNodes() : QList<platform::TreeNode*>();
}

void expandAllItems(QTreeView* self, QObject*)
{
    self->expandAll();
}

} // namespace stroven::NSOutlineView_ext
