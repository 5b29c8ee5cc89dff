#include "platform/defaults/UserDefaults.h"

#include "platform/plist/PropertyList.h"
#include "platform/values/Values.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcDefaults, "platform.defaults", QtInfoMsg)

namespace platform {

UserDefaults& UserDefaults::standard()
{
    // Never freed: read from exit paths and from other singletons' destructors.
    static UserDefaults* defaults = [] {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                            QStringLiteral("/Tessivar");
        auto* d = new UserDefaults(dir + QStringLiteral("/com.pelvaro.Tessivar.plist"));
        return d;
    }();
    return *defaults;
}

UserDefaults::UserDefaults(const QString& filePath, QObject* parent) : QObject(parent), m_filePath(filePath)
{
    load();
}

UserDefaults::~UserDefaults() = default;

void UserDefaults::load()
{
    if (!QFileInfo(m_filePath).isFile())
        return;
    QString error;
    const QVariant v = plist::read(m_filePath, &error);
    if (isMap(v)) {
        m_persistent = v.toMap();
        return;
    }
    if (error.isEmpty())
        error = QStringLiteral("not a dictionary");
    // Kept for the user instead of being overwritten by the next save; the program goes on with defaults.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString aside = m_filePath + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = m_filePath + QStringLiteral(".damaged-") + stamp + u'-' + QString::number(n);
    if (QFile::rename(m_filePath, aside))
        qCWarning(lcDefaults, "user defaults %s unreadable (%s): moved to %s", qUtf8Printable(m_filePath),
                  qUtf8Printable(error), qUtf8Printable(aside));
    else
        qCWarning(lcDefaults, "user defaults %s unreadable (%s) and could not be moved aside",
                  qUtf8Printable(m_filePath), qUtf8Printable(error));
}

void UserDefaults::registerDefaults(const QVariantMap& defaults)
{
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        m_registered.insert(it.key(), it.value());
}

QVariant UserDefaults::objectForKey(const QString& key) const
{
    auto it = m_persistent.constFind(key);
    if (it != m_persistent.cend())
        return it.value();
    return m_registered.value(key);
}

void UserDefaults::setObjectForKey(const QVariant& value, const QString& key)
{
    if (isNilOrNull(value)) {
        removeObjectForKey(key);
        return;
    }
    auto it = m_persistent.constFind(key);
    if (it != m_persistent.cend() && isEqual(it.value(), value) && it.value().metaType() == value.metaType())
        return;
    m_persistent.insert(key, value);
    m_dirty = true;
    emit changed(key);
}

void UserDefaults::removeObjectForKey(const QString& key)
{
    if (m_persistent.remove(key) > 0) {
        m_dirty = true;
        emit changed(key);
    }
}

QString UserDefaults::stringForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    if (isString(v))
        return v.toString();
    if (isNumber(v))
        return description(v);
    return {};
}

qint64 UserDefaults::integerForKey(const QString& key) const
{
    return integerValue(objectForKey(key));
}

double UserDefaults::doubleForKey(const QString& key) const
{
    return doubleValue(objectForKey(key));
}

bool UserDefaults::boolForKey(const QString& key) const
{
    return boolValue(objectForKey(key));
}

QByteArray UserDefaults::dataForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    return isData(v) ? v.toByteArray() : QByteArray();
}

QVariantList UserDefaults::arrayForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    return isList(v) ? v.toList() : QVariantList();
}

QVariantMap UserDefaults::dictionaryForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    return isMap(v) ? v.toMap() : QVariantMap();
}

void UserDefaults::setIntegerForKey(qint64 value, const QString& key)
{
    setObjectForKey(QVariant(value), key);
}

void UserDefaults::setDoubleForKey(double value, const QString& key)
{
    setObjectForKey(QVariant(value), key);
}

void UserDefaults::setBoolForKey(bool value, const QString& key)
{
    setObjectForKey(QVariant(value), key);
}

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    QVariantMap all = m_registered;
    for (auto it = m_persistent.cbegin(); it != m_persistent.cend(); ++it)
        all.insert(it.key(), it.value());
    return all;
}

bool UserDefaults::synchronize()
{
    if (!m_dirty)
        return true;
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QString error;
    if (!plist::write(m_persistent, m_filePath, plist::Format::Xml, &error)) {
        qCWarning(lcDefaults, "user defaults not written to %s: %s", qUtf8Printable(m_filePath),
                  qUtf8Printable(error));
        return false;
    }
    m_dirty = false;
    return true;
}

} // namespace platform
