#include "Tessivar/journal/MYApplication.h"

#include "Stroven/interface/NSApplication_ext.h"
#include "Stroven/interface/NSMenuItem_ext.h"
#include "Stroven/services/MYApplicationDelegate.h"
#include "platform/dialogs/WidgetDialogEngine.h"
#include "platform/events/MethodInvoker.h"
#include "platform/events/WindowNotifications.h"

#include <QEvent>
#include <QWidget>

namespace tessivar {

MYApplication::MYApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // The alert, error and question dialogs ask for attention first; we want no blinking taskbar.
    platform::dialogs::WidgetDialogEngine::setAttentionHandler([](platform::dialogs::Attention) {});
    // Every top-level window announces its closing, resizing and activation.
    platform::WindowNotifications::install();
    // Menus built from titles: "---" is a separator.
    stroven::NSMenuItem_ext::installSeparatorRule();
}

MYApplication::~MYApplication()
{
    platform::dialogs::WidgetDialogEngine::setAttentionHandler({});
}

MYApplication* MYApplication::shared()
{
    return qobject_cast<MYApplication*>(QCoreApplication::instance());
}

QVariant MYApplication::valueForKey(const QString& key) const
{
    return stroven::NSApplication_ext::valueForKey(this, key);
}

bool MYApplication::setValueForKey(const QVariant& value, const QString& key)
{
    return stroven::NSApplication_ext::setValueForKey(this, value, key);
}

int MYApplication::requestUserAttention(int kind)
{
    Q_UNUSED(kind);
    return -1;
}

bool MYApplication::notify(QObject* receiver, QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && receiver->isWidgetType() &&
        receiver->inherits("tessivar::NoteWindow") && static_cast<QWidget*>(receiver)->isWindow()) {
        if (QObject* delegate = stroven::MYApplicationDelegate::applicationDelegate())
            if (delegate->metaObject()->indexOfMethod("deferAllDocumentWindows()") >= 0)
                (void)platform::invokeMethod(delegate, "deferAllDocumentWindows", {});
    }
    return QApplication::notify(receiver, event);
}

} // namespace tessivar
