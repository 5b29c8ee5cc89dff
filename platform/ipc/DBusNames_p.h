#pragma once
// Interface names shared by the service and its client inside platform/ipc.

#include <QString>

namespace platform::ipc::detail {

inline const QString kOurInterface = QStringLiteral("com.pelvaro.Tessivar");
inline const QString kScriptingInterface = QStringLiteral("com.pelvaro.Tessivar.Scripting");
inline const QString kAppInterface = QStringLiteral("org.freedesktop.Application");

} // namespace platform::ipc::detail
