#include "platform/desktop/FakeFrontApplicationSource.h"

namespace platform {

void FakeFrontApplicationSource::setFront(const std::optional<FrontApplication>& application)
{
    m_front = application;
    frontMayHaveChanged();
}

} // namespace platform
