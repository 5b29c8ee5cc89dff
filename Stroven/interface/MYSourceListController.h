#pragma once
// The data source and delegate of a source list: top-level items are group rows, which cannot be
// selected or edited; every deeper item can. The rest is the drag controller's.

#include "Stroven/interface/MYDragController.h"
#include "Stroven/interface/MYOutlineView.h"

namespace stroven {

class MYSourceListController : public MYDragController, public MYOutlineViewDelegate
{
    Q_OBJECT
public:
    using MYDragController::MYDragController;

    bool outlineViewIsGroupItem(MYOutlineView* view, const platform::TreeNode* item) override;
    bool outlineViewShouldSelectItem(MYOutlineView* view, const platform::TreeNode* item) override;
    bool outlineViewShouldEditTableColumnItem(MYOutlineView* view, int column, const platform::TreeNode* item) override;
};

} // namespace stroven
