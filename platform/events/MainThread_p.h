#pragma once
// The process-wide objects of this component belong to the main thread, whichever thread made them.

#include <QCoreApplication>
#include <QObject>

namespace platform::detail {

template <typename T>
T* onMainThread(T* object)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        object->moveToThread(app->thread());
    return object;
}

} // namespace platform::detail
