// The XDG backend of the workspace engine.
#include "platform/workspace/DesktopEntry.h"
#include "platform/workspace/MimeApps.h"
#include "platform/workspace/MimeTypes.h"
#include "platform/workspace/WorkspaceBackends_p.h"
#include "platform/workspace/WorkspaceLog_p.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace platform::workspace {

namespace {

// A file manager that the bus starts on demand may take a moment to come up.
constexpr int kFileManagerTimeoutMs = 8000;

QString resolveProgram(const QString& program)
{
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo fi(program);
        return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

bool launch(const DesktopEntry& app, const QList<QUrl>& urls)
{
    const std::optional<QList<QStringList>> commands = app.commandLines(urls);
    if (!commands) {
        qCDebug(lcWorkspace, "%s: no command for these URLs", qUtf8Printable(app.filePath));
        return false;
    }
    bool ok = true;
    for (QStringList args : *commands) {
        if (app.terminal) {
            // Debian's x-terminal-emulator takes the command after -e.
            args.prepend(QStringLiteral("-e"));
            args.prepend(QStringLiteral("x-terminal-emulator"));
        }
        const QString program = resolveProgram(args.takeFirst());
        if (program.isEmpty()) {
            qCDebug(lcWorkspace, "%s: program not found", qUtf8Printable(app.filePath));
            ok = false;
            continue;
        }
        const QString dir = QFileInfo(app.workingDirectory).isDir() ? app.workingDirectory : QString();
        if (!QProcess::startDetached(program, args, dir))
            ok = false;
    }
    return ok;
}

bool callFileManager(const QString& method, const QList<QUrl>& urls)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QStringList uris;
    for (const QUrl& u : urls)
        uris.append(u.toString(QUrl::FullyEncoded));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), method);
    call << uris << QString();
    const QDBusMessage reply = bus.call(call, QDBus::Block, kFileManagerTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCDebug(lcWorkspace, "FileManager1.%s: %s", qUtf8Printable(method),
                qUtf8Printable(reply.errorMessage()));
        return false;
    }
    return true;
}

class XdgWorkspace : public Workspace
{
protected:
    bool openWithDefaultApplication(const QUrl& url) override
    {
        const QString mime = MimeTypes::forURL(url);
        if (mime.isEmpty())
            return false;
        if (const std::optional<DesktopEntry> app = MimeApps::defaultApplication(mime))
            return launch(*app, {url});
        if (mime == QLatin1String("inode/directory"))
            return callFileManager(QStringLiteral("ShowFolders"), {url});
        qCDebug(lcWorkspace, "no application for %s", qUtf8Printable(mime));
        return false;
    }

    bool openWithApplication(const QList<QUrl>& urls, const QString& application) override
    {
        const std::optional<DesktopEntry> app = DesktopEntry::find(application);
        return app && launch(*app, urls);
    }

    bool showItems(const QList<QUrl>& fileUrls) override
    {
        if (fileUrls.isEmpty())
            return false;
        if (callFileManager(QStringLiteral("ShowItems"), fileUrls))
            return true;
        // No file manager on the bus: open the folders that hold the items.
        QList<QUrl> folders;
        for (const QUrl& u : fileUrls) {
            const QUrl folder = QUrl::fromLocalFile(QFileInfo(u.toLocalFile()).absolutePath());
            if (!folders.contains(folder))
                folders.append(folder);
        }
        bool ok = true;
        for (const QUrl& f : std::as_const(folders))
            ok = openWithDefaultApplication(f) && ok;
        return ok;
    }
};

} // namespace

std::unique_ptr<Workspace> detail::makeXdgWorkspace()
{
    return std::make_unique<XdgWorkspace>();
}

} // namespace platform::workspace
