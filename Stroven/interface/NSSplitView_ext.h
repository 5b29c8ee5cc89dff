#pragma once
// Where a split view's divider sits, skipping collapsed panes.

class QSplitter;

namespace stroven::NSSplitView_ext {

// From the pane with the divider's index downwards, the end of the first pane that is not collapsed
// (its length along the axis is not 0); 0 when every one is.
double positionOfDividerAtIndex(const QSplitter* self, int index);

} // namespace stroven::NSSplitView_ext
