#pragma once
// A source list: an outline whose top level its MYSourceListController makes into group rows.

#include "Stroven/interface/MYOutlineView.h"

namespace stroven {

class MYSourceListView : public MYOutlineView
{
    Q_OBJECT
public:
    using MYOutlineView::MYOutlineView;
};

} // namespace stroven
