#pragma once
// The recording state's images: "recording", "pause", "non-recording" and the like, from the bundle's
// icons when present, else drawn.

#include <QIcon>
#include <QString>

namespace tessivar {

QIcon statusImage(const QString& name);

} // namespace tessivar
