#pragma once
// Every window's activation, levels, frame and fades. A level is top-most (stays on top), bottom-most
// (stays below normal windows) or normal; setting either back to off gives normal. The boolean
// arguments count as on only when exactly 1.

#include <QRect>

class QObject;
class QWidget;

namespace stroven::NSWindow_ext {

// Shows, raises and activates the window; when the window manager has not activated it yet, asks it
// again as a pager would. Ends a running fade first.
void makeKeyAndActivate(QWidget* self, QObject* sender);
// Takes the keyboard focus out of the window (ending editing there), then hides it.
void resignKeyAndOrderOut(QWidget* self, QObject* sender);
void toggleWindowShown(QWidget* self, QObject* sender);

void setTopMost(QWidget* self, int on);
bool topMost(const QWidget* self);
void setBottomMost(QWidget* self, int on);
bool bottomMost(const QWidget* self);
// Only exactly 1 makes the window borderless; anything else changes nothing.
void setBorderless(QWidget* self, int on);
bool borderless(const QWidget* self);
void setFrame(QWidget* self, const QRect& frame);

// Opacity 0, shown and activated, then brought to 1.0 in 0.3 s.
void fadeIn(QWidget* self, QObject* sender);
// Brought to 0.0 in 0.3 s, then hidden with its opacity set back to 1.0. A later fade or show of the
// window stops it, so it never hides a window the user has brought back.
void fadeOut(QWidget* self, QObject* sender);
bool isFading(const QWidget* self);

} // namespace stroven::NSWindow_ext
