#include "Stroven/interface/NSTreeNode_ext.h"

#include "platform/controllers/TreeNode.h"

namespace stroven::NSTreeNode_ext {

QVariantList ancestorsAsRepresentedObjects(const platform::TreeNode* self)
{
    QVariantList out;
    for (const platform::TreeNode* n = self; n && n->parentNode(); n = n->parentNode())
        out.prepend(n->representedObject());
    return out;
}

} // namespace stroven::NSTreeNode_ext
