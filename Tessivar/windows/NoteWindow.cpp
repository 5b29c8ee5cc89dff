#include "Tessivar/windows/NoteWindow.h"

#include "Stroven/interface/NSWindow_ext.h"
#include "platform/defaults/UserDefaults.h"

#include <QEvent>
#include <QTimer>

namespace tessivar {

using namespace stroven;

NoteWindow::NoteWindow(QWidget* parent) : MYPanel(parent, Qt::Window)
{
    switch (platform::UserDefaults::standard().integerForKey(QStringLiteral("default_note_window_type"))) {
    case 1:
        makeTopMost(nullptr);
        break;
    case 2:
        makeBottomMost(nullptr);
        break;
    default:
        makeNormal(nullptr);
    }
}

NoteWindow::~NoteWindow() = default;

void NoteWindow::changeEvent(QEvent* event)
{
    MYPanel::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
        QTimer::singleShot(0, this, [this] { setWindowState(windowState() & ~Qt::WindowMaximized); });
}

void NoteWindow::makeTopMost(QObject*)
{
    NSWindow_ext::setBottomMost(this, 0);
    NSWindow_ext::setTopMost(this, 1);
}

void NoteWindow::makeNormal(QObject*)
{
    NSWindow_ext::setTopMost(this, 0);
    NSWindow_ext::setBottomMost(this, 0);
}

void NoteWindow::makeBottomMost(QObject*)
{
    NSWindow_ext::setTopMost(this, 0);
    NSWindow_ext::setBottomMost(this, 1);
}

} // namespace tessivar
