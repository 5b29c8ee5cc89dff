#include "Stroven/foundation/GlobalEnv.h"

#include "Stroven/foundation/NSMutableDictionary_ext.h"
#include "Stroven/foundation/NSMutableString_ext.h"
#include "Stroven/foundation/mymacros.h"
#include "platform/bundle/Bundle.h"
#include "platform/format/Format.h"
#include "platform/plist/PropertyList.h"
#include "platform/values/Values.h"

#include <QDir>
#include <QMutex>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace stroven {

namespace {

// Written on the main thread, read from URL-loading threads too: every access holds the lock, and
// readers leave with a copy (implicitly shared, so copying is cheap and later writes detach).
struct Store
{
    QMutex mutex;
    QVariantMap table;
    bool made = false;
};

Store& store()
{
    static Store* s = new Store; // never freed: read from exit paths
    return *s;
}

QVariantMap makeTable()
{
    using NSMutableDictionary_ext::setTo;
    const platform::Bundle& bundle = platform::Bundle::main();
    const QVariantMap info = platform::plist::read(bundle.infoPlistPath()).toMap();
    const QVariant bundleName = info.value(QStringLiteral("CFBundleName"));
    const QString name = platform::isNil(bundleName) ? QString() : platform::description(bundleName);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);

    QVariantMap t;
    setTo(t, QStringLiteral("APP_RESOURCES"), bundle.resourcePath());
    setTo(t, QStringLiteral("APP_CONTENTS"), bundle.contentsPath());
    setTo(t, QStringLiteral("APP_PATH"), bundle.bundlePath());
    setTo(t, QStringLiteral("APP_NAME"), bundleName);
    const QVariantMap custom = info.value(QStringLiteral("MYGlobalEnv")).toMap();
    for (auto it = custom.cbegin(); it != custom.cend(); ++it)
        setTo(t, it.key(), it.value());
    // After the Info.plist entries, so these always hold.
    setTo(t, QStringLiteral("APP_PLUGINS"), bundle.builtInPlugInsPath());
    const QString support = data + u'/' + name;
    setTo(t, QStringLiteral("APP_SUPPORT"), support);
    setTo(t, QStringLiteral("APP_SUPPORT_PLUGINS"), QString(support + QStringLiteral("/PlugIns")));
    setTo(t, QStringLiteral("APP_CACHES"), QString(cache + u'/' + name));
    setTo(t, QStringLiteral("APP_METADATA"), QString(cache + QStringLiteral("/Metadata/") + name));
    setTo(t, QStringLiteral("APP_COREDATA"), QString(cache + QStringLiteral("/Metadata/CoreData/") + name));
    return t;
}

// Call with the lock held.
QVariantMap& table(Store& s)
{
    if (!s.made) {
        s.table = makeTable();
        s.made = true;
    }
    return s.table;
}

QString homeOf(const QString& user)
{
    if (user.isEmpty())
        return QDir::homePath();
    const QByteArray login = user.toUtf8();
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwnam_r(login.constData(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    return QString::fromLocal8Bit(found->pw_dir);
}

// "~" or "~user" at the start becomes that home folder; unknown users stay as written.
QString expandTilde(const QString& path)
{
    if (!path.startsWith(u'~'))
        return path;
    qsizetype slash = path.indexOf(u'/');
    if (slash < 0)
        slash = path.size();
    const QString home = homeOf(path.mid(1, slash - 1));
    if (home.isNull())
        return path;
    return home + QStringView(path).mid(slash);
}

QString textOf(const QVariant& object)
{
    return platform::isString(object) ? object.toString() : platform::description(object);
}

// Formatting and ${NAME} expansion, shared by f and u. Arguments go in literally: the template is
// expanded first (its inserted values with "%" doubled, so they stay text) and formatted after, so a
// "${" in an argument (a file name, a requested URL path) never reaches the variables.
QString formattedAndExpanded(QString text, const QVariantList& args)
{
    if (args.isEmpty() || platform::isNil(args.first())) {
        NSMutableString_ext::expand(text);
        return text;
    }
    NSMutableString_ext::detail::expandWith(text, {}, NSMutableString_ext::detail::Inserted::ForFormat);
    return platform::format(text, args);
}

} // namespace

QVariantMap GlobalEnv::instance()
{
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    return table(s);
}

QVariant GlobalEnv::value(const QString& key)
{
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    return table(s).value(key);
}

void GlobalEnv::setValue(const QString& key, const QVariant& v)
{
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    if (platform::isNil(v))
        table(s).remove(key);
    else
        table(s).insert(key, v);
}

QVariant get_env(const QString& name)
{
    QVariant value = GlobalEnv::value(name);
    if (!platform::isNil(value))
        return value;
    const QByteArray variable = name.toUtf8();
    if (variable.isEmpty() || variable.contains('=') || variable.contains('\0') ||
        !qEnvironmentVariableIsSet(variable.constData()))
        return {};
    return QString::fromUtf8(qgetenv(variable.constData()));
}

QString f(const QVariant& object, const QVariantList& args)
{
    if (platform::isNilOrNull(object))
        return {};
    if (platform::isUrl(object))
        return object.toUrl().path(QUrl::FullyDecoded);
    const QString text = textOf(object);
    if (str_isNullOrEmpty(text))
        return {};
    if (text.startsWith(QStringLiteral("file://localhost/")) || text.startsWith(QStringLiteral("file:///"))) {
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid())
            return {};
        return url.path(QUrl::FullyDecoded);
    }
    return expandTilde(formattedAndExpanded(text, args));
}

QUrl u(const QVariant& object, const QVariantList& args)
{
    if (platform::isUrl(object))
        return object.toUrl();
    if (platform::isNilOrNull(object))
        return {};
    const QString text = textOf(object);
    if (str_isNullOrEmpty(text))
        return {};
    const QString expanded = formattedAndExpanded(text, args);
    if (str_isNullOrEmpty(expanded))
        return {};
    const bool path = expanded.startsWith(u'/') || expanded.startsWith(u'~');
    if (!path && expanded.contains(u':')) {
        const QUrl url(expanded, QUrl::StrictMode);
        return url.isValid() ? url : QUrl();
    }
    return QUrl::fromLocalFile(expandTilde(expanded));
}

} // namespace stroven
