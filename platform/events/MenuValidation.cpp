#include "platform/events/MenuValidation.h"

#include "platform/events/Responder.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace platform {

namespace {

constexpr const char* kValidate = "validateUserInterfaceItem(QAction*)";

QObject* validatorFor(QObject* from)
{
    for (QObject* r = from; r; r = nextResponder(r)) {
        if (r->metaObject()->indexOfMethod(kValidate) >= 0)
            return r;
        if (r == qApp)
            break;
    }
    return nullptr;
}

class ShowFilter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* menu = qobject_cast<QMenu*>(watched))
                MenuValidation::validate(menu);
        return false;
    }
};

} // namespace

void MenuValidation::install()
{
    static ShowFilter* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new ShowFilter(qApp);
    qApp->installEventFilter(filter);
}

bool MenuValidation::validateItem(QAction* item, QObject* from)
{
    if (!from)
        from = QApplication::focusWidget();
    QObject* validator = validatorFor(from);
    if (!validator || !item)
        return true;
    bool answer = true;
    QMetaObject::invokeMethod(validator, "validateUserInterfaceItem", Qt::DirectConnection,
                              Q_RETURN_ARG(bool, answer), Q_ARG(QAction*, item));
    return answer;
}

void MenuValidation::validate(QMenu* menu, QObject* from)
{
    if (!menu)
        return;
    if (!from)
        from = QApplication::focusWidget();
    QObject* validator = validatorFor(from);
    if (!validator)
        return;
    const QList<QAction*> items = menu->actions();
    for (QAction* item : items) {
        if (item->isSeparator())
            continue;
        bool answer = item->isEnabled();
        QMetaObject::invokeMethod(validator, "validateUserInterfaceItem", Qt::DirectConnection,
                                  Q_RETURN_ARG(bool, answer), Q_ARG(QAction*, item));
        item->setEnabled(answer);
    }
}

} // namespace platform
