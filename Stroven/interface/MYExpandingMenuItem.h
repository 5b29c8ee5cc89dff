#pragma once
// A menu item that turns a bound array of titles into a run of sibling items, one per title, each
// carrying the matching arranged object of an array controller; the item itself shows the last title.
// Bound to a menu it shows that menu as its submenu; to a text, it takes it as its title.

#include "platform/controllers/ArrayController.h"

#include <QAction>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QVariantList>

namespace stroven {

class MYExpandingMenuItem : public QAction
{
    Q_OBJECT
    // The binding hands the whole bound value to setTitle.
    Q_PROPERTY(QVariant title READ title WRITE setTitle)
public:
    explicit MYExpandingMenuItem(const QString& text = QString(), QObject* parent = nullptr);
    ~MYExpandingMenuItem() override;

    QVariant title() const { return m_title; }
    void setTitle(const QVariant& value);
    // A list of images (one per title) is kept and assigned; anything else becomes the item's icon.
    void setImage(const QVariant& value);
    void setHidden(bool hidden);
    bool isHidden() const { return m_ishidden; }

    void setDataSource(platform::ArrayController* controller) { m_dataSource = controller; }
    platform::ArrayController* dataSource() const { return m_dataSource; }
    // Target and action of the item, copied to every sibling.
    void setTarget(QObject* target, const QByteArray& action);

    QList<QAction*> expandedItems() const;

private:
    Q_INVOKABLE bool enableItem(QObject* sender) const;
    void cleanItemsFromParent();
    QAction* addMenuItemToParentIndex(const QString& title, int index);
    QMenu* cloneMenu(QMenu* menu) const;
    void assignImages();

    QVariant m_title;
    QList<QPointer<QAction>> m_expandedItems;
    bool m_hasExpanded = false;
    QVariantList m_images;
    bool m_ishidden = false;
    QPointer<platform::ArrayController> m_dataSource;
};

} // namespace stroven
