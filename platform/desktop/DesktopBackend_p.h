#pragma once
// How the desktop sources pick their backend when asked for the automatic one: the fake when
// TESSIVAR_WINDOW_SYSTEM says "fake", else the real one.

#include <QByteArray>
#include <QtGlobal>

namespace platform::detail {

inline bool desktopBackendIsFake()
{
    return qgetenv("TESSIVAR_WINDOW_SYSTEM").trimmed().toLower() == "fake";
}

} // namespace platform::detail
