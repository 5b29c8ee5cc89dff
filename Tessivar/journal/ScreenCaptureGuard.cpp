#include "Tessivar/journal/ScreenCaptureGuard.h"

namespace tessivar {

namespace {
bool g_running = false; // main thread only
}

bool screenCaptureRunning()
{
    return g_running;
}

bool beginScreenCapture()
{
    if (g_running)
        return false;
    g_running = true;
    return true;
}

void endScreenCapture()
{
    g_running = false;
}

} // namespace tessivar
