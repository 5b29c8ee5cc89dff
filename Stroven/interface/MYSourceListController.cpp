#include "Stroven/interface/MYSourceListController.h"

namespace stroven {

bool MYSourceListController::outlineViewIsGroupItem(MYOutlineView* view, const platform::TreeNode* item)
{
    return view->levelForItem(item) == 0;
}

bool MYSourceListController::outlineViewShouldSelectItem(MYOutlineView* view, const platform::TreeNode* item)
{
    return view->levelForItem(item) != 0;
}

bool MYSourceListController::outlineViewShouldEditTableColumnItem(MYOutlineView* view, int,
                                                                   const platform::TreeNode* item)
{
    return view->levelForItem(item) != 0;
}

} // namespace stroven
