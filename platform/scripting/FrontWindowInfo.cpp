#include "platform/scripting/FrontWindowInfo.h"

namespace platform {

namespace {

std::shared_ptr<FrontWindowInfoProvider>& currentProvider()
{
    static std::shared_ptr<FrontWindowInfoProvider> provider;
    return provider;
}

} // namespace

std::shared_ptr<FrontWindowInfoProvider> frontWindowInfoProvider()
{
    return currentProvider();
}

void setFrontWindowInfoProvider(std::shared_ptr<FrontWindowInfoProvider> provider)
{
    currentProvider() = std::move(provider);
}

} // namespace platform
