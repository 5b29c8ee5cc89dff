#include "platform/web/WebEngine.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineUrlScheme>

#include <unistd.h>

namespace platform::web {

namespace {
bool g_started = false;
} // namespace

const QStringList& pageSchemes()
{
    static const QStringList schemes{QStringLiteral("ssb-json"), QStringLiteral("ssb-data"), QStringLiteral("ssb-call"),
                                     QStringLiteral("ssb-xall"), QStringLiteral("ssb-include"), QStringLiteral("ssb-exec"),
                                     QStringLiteral("ssb-cgi")};
    return schemes;
}

QString bridgeScheme()
{
    return QStringLiteral("ssb-bridge");
}

void startWebEngine()
{
    if (g_started)
        return;
    g_started = true;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QStringList names = pageSchemes();
    names.append(bridgeScheme());
    for (const QString& name : names) {
        // A path syntax keeps "ssb-json:///allEntries.json" a path, and only a local scheme can be
        // reached by a file page's XMLHttpRequest.
        QWebEngineUrlScheme scheme(name.toLatin1());
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        scheme.setFlags(QWebEngineUrlScheme::LocalScheme);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
    if (::geteuid() == 0) {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--no-sandbox"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", QByteArray(flags + " --no-sandbox").trimmed());
    }
}

bool webEngineStarted()
{
    return g_started;
}

QWebEngineProfile* localPageProfile()
{
    static QWebEngineProfile* profile = [] {
        // Lives as long as the process, as the pages that use it may.
        auto* p = new QWebEngineProfile(QCoreApplication::instance());
        p->setHttpCacheType(QWebEngineProfile::NoCache);
        p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        return p;
    }();
    return profile;
}

QWebEngineProfile* webProfile(const QString& cacheFolder)
{
    static QWebEngineProfile* profile = [&] {
        auto* p = new QWebEngineProfile(QStringLiteral("web"), QCoreApplication::instance());
        if (!cacheFolder.isEmpty()) {
            p->setCachePath(cacheFolder);
            p->setPersistentStoragePath(cacheFolder + QStringLiteral("/storage"));
        }
        return p;
    }();
    return profile;
}

} // namespace platform::web
