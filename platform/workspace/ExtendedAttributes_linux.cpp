#include "platform/workspace/ExtendedAttributes.h"

#include <QFile>

#include <sys/xattr.h>

#include <cerrno>

namespace platform::workspace {

namespace {

QByteArray userName(const QString& name)
{
    return QByteArray("user.") + name.toUtf8();
}

} // namespace

QStringList ExtendedAttributes::names(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    QStringList result;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = ::listxattr(p.constData(), nullptr, 0);
        if (size <= 0)
            return result;
        QByteArray buf(size, '\0');
        const ssize_t got = ::listxattr(p.constData(), buf.data(), buf.size());
        if (got < 0 && errno == ERANGE)
            continue; // grew in between
        if (got < 0)
            return result;
        buf.truncate(got);
        const QList<QByteArray> all = buf.split('\0');
        for (const QByteArray& n : all)
            if (n.startsWith("user.") && n.size() > 5)
                result.append(QString::fromUtf8(n.mid(5)));
        return result;
    }
    return result;
}

std::optional<QByteArray> ExtendedAttributes::value(const QString& path, const QString& name)
{
    const QByteArray p = QFile::encodeName(path);
    const QByteArray n = userName(name);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = ::getxattr(p.constData(), n.constData(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray buf(size, '\0');
        const ssize_t got = ::getxattr(p.constData(), n.constData(), buf.data(), buf.size());
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return std::nullopt;
        buf.truncate(got);
        return buf;
    }
    return std::nullopt;
}

bool ExtendedAttributes::setValue(const QString& path, const QString& name, const QByteArray& value)
{
    return ::setxattr(QFile::encodeName(path).constData(), userName(name).constData(), value.constData(),
                      value.size(), 0) == 0;
}

bool ExtendedAttributes::remove(const QString& path, const QString& name)
{
    return ::removexattr(QFile::encodeName(path).constData(), userName(name).constData()) == 0;
}

} // namespace platform::workspace
