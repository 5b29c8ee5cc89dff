#include "platform/workspace/Workspace.h"

#include "platform/workspace/FakeWorkspace.h"
#include "platform/workspace/MimeTypes.h"
#include "platform/workspace/WorkspaceBackends_p.h"
#include "platform/workspace/WorkspaceLog_p.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>

Q_LOGGING_CATEGORY(lcWorkspace, "platform.workspace", QtInfoMsg)

namespace platform::workspace {

namespace {

QMutex g_sharedMutex;
std::unique_ptr<Workspace> g_shared;

bool inheritsAny(const QString& mime, std::initializer_list<const char*> parents)
{
    for (const char* p : parents)
        if (MimeTypes::inherits(mime, QLatin1String(p)))
            return true;
    return false;
}

bool startsWithInterpreterLine(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(2) == "#!";
}

} // namespace

std::unique_ptr<Workspace> Workspace::create(Backend backend)
{
    if (backend == Backend::Automatic)
        backend = qEnvironmentVariable("TESSIVAR_WORKSPACE") == QLatin1String("fake") ? Backend::Fake
                                                                                      : Backend::Xdg;
    if (backend == Backend::Fake)
        return std::make_unique<FakeWorkspace>();
    return detail::makeXdgWorkspace();
}

Workspace& Workspace::shared()
{
    QMutexLocker lock(&g_sharedMutex);
    if (!g_shared)
        g_shared = create();
    return *g_shared;
}

void Workspace::setShared(std::unique_ptr<Workspace> engine)
{
    QMutexLocker lock(&g_sharedMutex);
    g_shared = std::move(engine);
}

Workspace::~Workspace() = default;

bool Workspace::isRunnable(const QString& path)
{
    const QFileInfo fi(path);
    if (!fi.isFile())
        return false;
    const bool executableBit =
        fi.permissions() & (QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther);
    // The name and the content each get a say: a program does not become harmless by its name.
    const QString byName = MimeTypes::forFile(path);
    const QString byContent = MimeTypes::forFileContent(path);
    for (const QString& mime : {byName, byContent}) {
        if (MimeTypes::inherits(mime, QStringLiteral("application/x-desktop")))
            return true;
        const bool program = inheritsAny(
            mime, {"application/x-executable", "application/x-sharedlib", "application/x-ms-dos-executable"});
        // Binaries run whatever their permissions say; scripts (text) only with an executable bit.
        if (program && (executableBit || !MimeTypes::inherits(mime, QStringLiteral("text/plain"))))
            return true;
    }
    return executableBit && startsWithInterpreterLine(path);
}

bool Workspace::openUrl(const QUrl& url)
{
    if (!url.isValid() || url.isEmpty())
        return false;
    if (url.isLocalFile() && isRunnable(url.toLocalFile())) {
        qCInfo(lcWorkspace, "not running %s: revealing it instead", qUtf8Printable(url.toLocalFile()));
        return showItems({url});
    }
    return openWithDefaultApplication(url);
}

bool Workspace::openUrlsWithApplication(const QList<QUrl>& urls, const QString& application)
{
    if (application.isEmpty())
        return false;
    return openWithApplication(urls, application);
}

bool Workspace::revealUrl(const QUrl& url)
{
    if (!url.isValid() || url.isEmpty())
        return false;
    if (url.isLocalFile())
        return showItems({url});
    return openUrl(url);
}

} // namespace platform::workspace
