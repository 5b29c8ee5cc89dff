#pragma once
// The tag of a segmented control's selected segment (0 without one).

namespace platform {
class SegmentedControl;
}

namespace stroven::NSSegmentedControl_ext {

int selectedSegmentTag(const platform::SegmentedControl* self);

} // namespace stroven::NSSegmentedControl_ext
