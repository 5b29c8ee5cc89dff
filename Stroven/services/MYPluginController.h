#pragma once
// The plug-in registry. Plug-ins are the files of two folders: the user's plug-in folder
// (${APP_SUPPORT_PLUGINS}) first, then the application's built-in one (${APP_PLUGINS}). Each file is
// registered under the capitalised form of its base name, and the first file of a name wins, so a
// user plug-in replaces the built-in plug-in of the same name. ".js" files become script plug-ins,
// ".workflow" files and folders workflow plug-ins; everything else is ignored.
//
// Every registry in the process shares one table, built by loadPlugins() (at construction and when
// woken from an interface file) and read by pluginForName(). Main thread only.

#include "Stroven/services/MYPlugin.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace stroven {

class MYPluginController : public QObject
{
    Q_OBJECT
public:
    explicit MYPluginController(QObject* parent = nullptr);
    ~MYPluginController() override;

    void awakeFromNib();

    // Every registered plug-in, in no defined order.
    QList<std::shared_ptr<MYPlugin>> plugins() const;
    // The plug-in registered under the capitalised name; nullptr for none and for a null name.
    std::shared_ptr<MYPlugin> pluginForName(const QString& name) const;

    // The key a name is registered and looked up under: in every word (a run between blanks, tabs and
    // line ends) the first character in title case and the rest in lower case, so names that differ
    // only in letter case share a key, while "." and "-" split no words.
    static QString capitalizedName(const QString& name);

public Q_SLOTS:
    // Rebuilds the shared table from the two folders; observers of "plugins" hear of it before and
    // after. The sender is ignored.
    void loadPlugins(QObject* sender = nullptr);

Q_SIGNALS:
    void keyWillChange(const QString& key);
    void keyChanged(const QString& key);
};

} // namespace stroven
