#include "Stroven/services/MYXAttr.h"

#include "platform/plist/PropertyList.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/xattr.h>

namespace stroven {

namespace {

const QString kDomain = QStringLiteral("xmeta");
const QString kPosixDomain = QStringLiteral("posix");
constexpr qsizetype kMaxNameBytes = 255;

MYXAttrError makeError(const QString& domain, int code, const QString& text)
{
    return {domain, code, QVariantMap{{QStringLiteral("info"), text}}};
}

MYXAttrError posixError(int e) { return makeError(kPosixDomain, e, xatt_errnoString(e)); }

QByteArray attributeName(const QString& key) { return "user." + key.toUtf8(); }

bool isNoValue(int e) { return e == ENODATA || e == ENOTSUP || e == EPERM; }

} // namespace

QString xatt_errnoString(int error)
{
    char buffer[256] = {};
    // The GNU strerror_r answers its text, which may not be the buffer.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return QStringLiteral("errno error: %1, %2").arg(error).arg(QString::fromLocal8Bit(text));
}

std::optional<MYXAttrError> MYXAttr::setXAttrForKeyPath(const QVariant& value, const QString& key,
                                                        const QString& path)
{
    if (path.isEmpty() || key.isEmpty())
        return makeError(kDomain, -1, QStringLiteral("invalid path"));
    const QByteArray name = attributeName(key);
    if (name.size() > kMaxNameBytes)
        return posixError(ERANGE);
    const QByteArray file = QFile::encodeName(path);
    if (!value.isValid() || value.isNull()) {
        if (::lremovexattr(file.constData(), name.constData()) != 0 && errno != ENODATA)
            return posixError(errno);
        return std::nullopt;
    }
    QString why;
    const QByteArray data = platform::plist::toData(value, platform::plist::Format::Binary, &why);
    if (data.isEmpty())
        return makeError(kDomain, -2, why);
    if (data.size() > kMaxValueBytes)
        return makeError(kDomain, -3, QStringLiteral("data too big"));
    if (::lsetxattr(file.constData(), name.constData(), data.constData(), size_t(data.size()), 0) != 0)
        return posixError(errno);
    return std::nullopt;
}

QVariant MYXAttr::getXAttrPath(const QString& key, const QString& path, std::optional<MYXAttrError>* error)
{
    if (error)
        error->reset();
    if (path.isEmpty() || key.isEmpty()) {
        if (error)
            *error = makeError(kDomain, -1, QStringLiteral("getXAttr error"));
        return {};
    }
    const QByteArray name = attributeName(key);
    if (name.size() > kMaxNameBytes)
        return {}; // a name no Linux file system takes
    QByteArray data(kMaxValueBytes, '\0');
    const ssize_t n = ::lgetxattr(QFile::encodeName(path).constData(), name.constData(), data.data(), size_t(data.size()));
    if (n < 0) {
        const int e = errno;
        if (isNoValue(e))
            return {};
        if (error)
            *error = e == ERANGE ? makeError(kDomain, -3, QStringLiteral("data too big")) : posixError(e);
        return {};
    }
    data.truncate(n);
    QString why;
    const QVariant value = platform::plist::fromData(data, &why);
    if (!value.isValid() && error)
        *error = makeError(kDomain, -2, why);
    return value;
}

std::optional<QVariantMap> MYXAttr::openMetaDictForPath(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QByteArray file = QFile::encodeName(path);
    const ssize_t size = ::llistxattr(file.constData(), nullptr, 0);
    if (size <= 0)
        return std::nullopt;
    QByteArray names(size, '\0');
    const ssize_t got = ::llistxattr(file.constData(), names.data(), size_t(size));
    if (got <= 0)
        return std::nullopt;
    names.truncate(got);
    QVariantMap out;
    for (const QByteArray& raw : names.split('\0')) {
        if (!raw.startsWith("user."))
            continue;
        const QString key = QString::fromUtf8(raw.mid(5));
        if (!key.startsWith(QLatin1String("org.openmetainfo")) && !key.startsWith(QLatin1String("kMDItemOM")))
            continue;
        std::optional<MYXAttrError> error;
        const QVariant value = getXAttrPath(key, path, &error);
        if (value.isValid() && !error)
            out.insert(key, value);
    }
    return out;
}

int MYXAttr::restoreOpenMetaDictToFile(const QVariantMap& dict, const QString& path)
{
    for (auto it = dict.cbegin(); it != dict.cend(); ++it)
        (void)setXAttrForKeyPath(it.value(), it.key(), path);
    return 0;
}

} // namespace stroven
