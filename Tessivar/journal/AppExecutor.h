#pragma once
// Brings a recorded item back on screen: an opener plug-in reopens it the way its application showed
// it (a document, a web page, a window by its title), note files open in the program itself, and
// everything else goes to the desktop's workspace. The delegate hears of every item opened.

#include <QObject>
#include <QPointer>
#include <QString>

namespace stroven {
class MYPluginController;
}

namespace tessivar {

class JournalDocuments;

class AppExecutor : public QObject
{
    Q_OBJECT
public:
    explicit AppExecutor(QObject* parent = nullptr);
    ~AppExecutor() override;

    // Outlets. The delegate is sent didOpenURL(QString) after every open; documents opens note files
    // (the application delegate's when unset).
    QPointer<stroven::MYPluginController> pluginController;
    QPointer<QObject> delegate;
    JournalDocuments* documents = nullptr;

    // `url` is an entry's url_path text; `appId` the application's desktop-file id or WM_CLASS, or empty.
    Q_INVOKABLE void openURL(const QString& url, const QString& appId = QString());
    // Opens through the workspace: with that application when it can, else with the default one.
    Q_INVOKABLE void workspaceOpen(const QString& url, const QString& appId = QString());

private:
    void notifyDelegate(const QString& url);
    bool openNote(const QString& text);
};

} // namespace tessivar
