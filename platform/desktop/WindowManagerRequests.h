#pragma once
// Requests to the window manager about one of our own top-level windows (X11 window ids, as
// QWidget::winId gives them under the xcb platform). Without an X server they do nothing and answer
// false or nothing.

#include <QStringList>
#include <QtGlobal>

namespace platform {

// _NET_ACTIVE_WINDOW with source 2 (a pager): the window manager activates the window even when
// focus stealing prevention would refuse a plain request.
bool requestWindowActivation(quint32 window);
// Adds or removes _NET_WM_STATE_STICKY on a mapped window (it then shows on every desktop).
bool setWindowSticky(quint32 window, bool sticky);
// Adds or removes _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER on a mapped window.
bool setWindowSkipsTaskbarAndPager(quint32 window, bool skip);
// The atom names in the window's _NET_WM_STATE, as the window manager keeps it.
QStringList windowManagerState(quint32 window);
// Whether a compositing manager runs (an owner of _NET_WM_CM_S<screen>); without one a window's
// opacity shows nothing.
bool compositingManagerRunning();

} // namespace platform
