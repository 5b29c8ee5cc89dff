#include "Stroven/interface/MYExpandingMenuItem.h"

#include "Stroven/interface/MenuTargetAction_p.h"
#include "platform/values/Values.h"

#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>

namespace stroven {

namespace {

QIcon iconOf(const QVariant& v)
{
    if (v.canConvert<QIcon>() && v.metaType() == QMetaType::fromType<QIcon>())
        return v.value<QIcon>();
    if (v.metaType() == QMetaType::fromType<QImage>())
        return QIcon(QPixmap::fromImage(v.value<QImage>()));
    if (v.metaType() == QMetaType::fromType<QPixmap>())
        return QIcon(v.value<QPixmap>());
    return QIcon();
}

QMenu* menuValue(const QVariant& v)
{
    if (!v.isValid() || !v.metaType().flags().testFlag(QMetaType::PointerToQObject))
        return nullptr;
    return qobject_cast<QMenu*>(v.value<QObject*>());
}

} // namespace

MYExpandingMenuItem::MYExpandingMenuItem(const QString& text, QObject* parent) : QAction(text, parent) {}

MYExpandingMenuItem::~MYExpandingMenuItem() = default;

void MYExpandingMenuItem::setTarget(QObject* target, const QByteArray& action)
{
    detail::setTargetAction(this, target, action);
}

bool MYExpandingMenuItem::enableItem(QObject*) const
{
    return true;
}

QList<QAction*> MYExpandingMenuItem::expandedItems() const
{
    return detail::liveItems(m_expandedItems);
}

void MYExpandingMenuItem::setTitle(const QVariant& value)
{
    m_title = value;
    if (QMenu* menu = menuValue(value)) {
        setMenu(menu);
        setVisible(true);
        setEnabled(true);
        return;
    }
    if (platform::isList(value)) {
        const QVariantList titles = value.toList();
        if (titles.isEmpty()) {
            setVisible(false);
            cleanItemsFromParent();
            return;
        }
        cleanItemsFromParent();
        m_hasExpanded = true;
        QMenu* parentMenu = detail::menuOf(this);
        const int p = parentMenu ? int(parentMenu->actions().indexOf(this)) : 0;
        const QVariantList arranged = m_dataSource ? m_dataSource->arrangedObjects() : QVariantList();
        // A title without an arranged object beside it carries none.
        auto objectAt = [&arranged](qsizetype j) {
            return j < arranged.size() ? arranged.at(j) : QVariant();
        };
        auto titleAt = [&titles](qsizetype j) {
            const QVariant t = titles.at(j);
            return platform::isNilOrNull(t) ? QStringLiteral("null title") : platform::description(t);
        };
        qsizetype j = titles.size() - 1;
        setEnabled(true);
        setText(titleAt(j));
        setVisible(!m_ishidden);
        setData(objectAt(j));
        for (--j; j >= 0; --j) {
            QAction* item = addMenuItemToParentIndex(titleAt(j), p);
            item->setData(objectAt(j));
            if (QMenu* sub = menu())
                item->setMenu(cloneMenu(sub));
        }
        setVisible(!m_ishidden);
        assignImages();
        return;
    }
    if (platform::isString(value)) {
        const QString text = value.toString();
        if (text == QLatin1String("Untitled")) {
            setEnabled(false);
        } else {
            setText(text);
            setEnabled(true);
        }
        return;
    }
    setMenu(static_cast<QMenu*>(nullptr));
    setEnabled(false);
}

void MYExpandingMenuItem::setImage(const QVariant& value)
{
    if (platform::isList(value)) {
        m_images = value.toList();
        assignImages();
        return;
    }
    setIcon(iconOf(value));
}

void MYExpandingMenuItem::setHidden(bool hidden)
{
    m_ishidden = hidden;
    for (QAction* a : expandedItems())
        a->setVisible(!hidden);
    setVisible(!hidden);
}

void MYExpandingMenuItem::cleanItemsFromParent()
{
    // The siblings' submenus are copies of their own.
    detail::removeItems(m_expandedItems, true);
}

QAction* MYExpandingMenuItem::addMenuItemToParentIndex(const QString& title, int index)
{
    QMenu* parentMenu = detail::menuOf(this);
    auto* item = new QAction(title, parentMenu ? static_cast<QObject*>(parentMenu) : this);
    detail::copyItemSettings(this, item);
    item->setEnabled(isEnabled());
    item->setVisible(!m_ishidden);
    if (parentMenu) {
        const QList<QAction*> actions = parentMenu->actions();
        parentMenu->insertAction(index < actions.size() ? actions.at(index) : nullptr, item);
    }
    m_expandedItems.append(item);
    return item;
}

QMenu* MYExpandingMenuItem::cloneMenu(QMenu* menu) const
{
    auto* copy = new QMenu(menu->title());
    const QList<QAction*> items = menu->actions();
    for (QAction* original : items) {
        if (original->isSeparator()) {
            copy->addSeparator();
            continue;
        }
        QAction* item = copy->addAction(original->icon(), original->text());
        item->setData(original->data());
        detail::copyItemSettings(original, item);
        if (!detail::targetOf(original) && detail::actionOf(original).isEmpty())
            connect(item, &QAction::triggered, original, &QAction::trigger);
    }
    return copy;
}

void MYExpandingMenuItem::assignImages()
{
    const QList<QAction*> siblings = expandedItems();
    if (m_images.size() != siblings.size() + 1)
        return;
    // Siblings were made from the last title but one towards the first.
    const qsizetype n = m_images.size();
    for (qsizetype k = 0; k < siblings.size(); ++k)
        siblings.at(k)->setIcon(iconOf(m_images.at(n - 2 - k)));
    setIcon(iconOf(m_images.at(n - 1)));
}

} // namespace stroven
