#pragma once
// Brings a recorded item back on screen: an opener plug-in reopens it the way its application showed
// it (a document, a web page, a window by its title), note files open in the program itself, compiled
// scripts (".scpt") are handed to the script runner named by the setting "script_runner_program", and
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
    Q_PROPERTY(bool executingAS READ executingAS)
public:
    static inline const QString kScriptRunnerKey = QStringLiteral("script_runner_program");
    static inline const QString kDefaultScriptRunner = QStringLiteral("/usr/bin/osascript");
    // How long a compiled script waits before it starts, in seconds.
    static constexpr double kScriptDelay = 0.3;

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
    // A compiled script is started instead, kScriptDelay later.
    Q_INVOKABLE void workspaceOpen(const QString& url, const QString& appId = QString());
    // Starts the script runner with the script's path as its one argument, not through a shell, and
    // does not wait for it. A runner that cannot start is only logged.
    Q_INVOKABLE void executeAppleScript(const QString& url);
    // True from the moment a script is due until its runner was started.
    bool executingAS() const { return m_executingAS; }
    // The setting, else kDefaultScriptRunner.
    static QString scriptRunner();

private:
    void notifyDelegate(const QString& url);
    bool openNote(const QString& text);

    bool m_executingAS = false;
};

} // namespace tessivar
