#include "Stroven/interface/NSSegmentedControl_ext.h"

#include "Stroven/interface/object_tag.h"
#include "platform/widgets/SegmentedControl.h"

#include <QToolButton>

namespace stroven::NSSegmentedControl_ext {

int selectedSegmentTag(const platform::SegmentedControl* self)
{
    return self ? object_tag(self->segment(self->selectedSegment())) : 0;
}

} // namespace stroven::NSSegmentedControl_ext
