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
// The atom names in the window's _NET_WM_STATE, as the window manager keeps it.
QStringList windowManagerState(quint32 window);

} // namespace platform
