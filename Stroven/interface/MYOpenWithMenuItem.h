#pragma once
// A menu item bound to a URL text that lists, below itself, one item per installed application that
// can open the URL; choosing one opens the URL with it, choosing the item itself opens it with the
// default application.

#include <QAction>
#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

namespace stroven {

namespace detail {

// What an open-with item opens: the desktop-file id of the application (empty for the default one)
// and the URL.
struct NSOpenWithInfo
{
    QString appid;
    QUrl url;
};

} // namespace detail

class MYOpenWithMenuItem : public QAction
{
    Q_OBJECT
    Q_PROPERTY(QVariant title READ title WRITE setTitle)
public:
    explicit MYOpenWithMenuItem(const QString& text = QString(), QObject* parent = nullptr);

    QVariant title() const { return m_title; }
    void setTitle(const QVariant& value);
    void setTarget(QObject* target, const QByteArray& action);
    QList<QAction*> expandedItems() const;

    // Whether the application's program can be found.
    static bool isLocated(const QString& desktopId);

private:
    Q_INVOKABLE void openWith(QObject* sender);

    QVariant m_title;
    QList<QPointer<QAction>> m_expandedItems;
};

} // namespace stroven

Q_DECLARE_METATYPE(stroven::detail::NSOpenWithInfo)
