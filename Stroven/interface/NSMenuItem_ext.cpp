#include "Stroven/interface/NSMenuItem_ext.h"

#include "Stroven/foundation/mymacros_cocoa.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QMenu>
#include <QPointer>

namespace stroven::NSMenuItem_ext {

namespace {

class SeparatorRule : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        if ((t == QEvent::ActionAdded || t == QEvent::ActionChanged) && qobject_cast<QMenu*>(watched)) {
            QAction* a = static_cast<QActionEvent*>(event)->action();
            if (a && !a->isSeparator() && menu_item_is_separator(a))
                a->setSeparator(true);
        }
        return QObject::eventFilter(watched, event);
    }
};

QPointer<SeparatorRule> g_rule;

} // namespace

bool isSeparatorItem(const QAction* self)
{
    return self && (self->isSeparator() || menu_item_is_separator(self));
}

void installSeparatorRule()
{
    if (g_rule || !QCoreApplication::instance())
        return;
    g_rule = new SeparatorRule(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(g_rule);
}

} // namespace stroven::NSMenuItem_ext
