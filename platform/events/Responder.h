#pragma once
// The chain of objects that a call "to whoever answers" walks. An object that declares an invokable
// `QObject* nextResponder()` names its successor itself (a window its controller, the application
// its delegate); any other object is followed by its parent, and the last one by the application.

#include <QObject>

namespace platform {

QObject* nextResponder(QObject* responder);

} // namespace platform
