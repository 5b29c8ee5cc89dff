#include "platform/bundle/Bundle.h"

#include "platform/plist/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

QString defaultRoot()
{
    const QByteArray env = qgetenv("TESSIVAR_BUNDLE_ROOT");
    if (!env.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(env));
    QString exeDir;
    if (QCoreApplication::instance())
        exeDir = QCoreApplication::applicationDirPath();
    else
        exeDir = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
    return QDir::cleanPath(exeDir + QStringLiteral("/.."));
}

} // namespace

const Bundle& Bundle::main()
{
    static const Bundle bundle(defaultRoot());
    return bundle;
}

Bundle::Bundle(const QString& rootPath) : m_root(QDir::cleanPath(rootPath)) {}

QString Bundle::resourcePath() const
{
    return m_root + QStringLiteral("/share/tessivar");
}

QString Bundle::contentsPath() const
{
    return resourcePath();
}

QString Bundle::builtInPlugInsPath() const
{
    return resourcePath() + QStringLiteral("/PlugIns");
}

QString Bundle::infoPlistPath() const
{
    return contentsPath() + QStringLiteral("/Info.plist");
}

QVariantMap Bundle::infoDictionary() const
{
    return plist::read(infoPlistPath()).toMap();
}

QVariant Bundle::objectForInfoDictionaryKey(const QString& key) const
{
    return infoDictionary().value(key);
}

QString Bundle::bundleVersion() const
{
    const QVariantMap info = infoDictionary();
    QString version = info.value(QStringLiteral("CFBundleVersion")).toString();
    if (version.isEmpty())
        version = info.value(QStringLiteral("CFBundleShortVersionString")).toString();
    if (version.isEmpty())
        version = QCoreApplication::applicationVersion();
    return version;
}

QString Bundle::pathForResource(const QString& name, const QString& type) const
{
    QString path = resourcePath() + u'/' + name;
    if (!type.isEmpty())
        path += u'.' + type;
    return QFileInfo::exists(path) ? path : QString();
}

} // namespace platform
