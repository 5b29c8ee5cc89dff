#pragma once
// The user namespace of a file's extended attributes ("user.*"), named here without that prefix.
// Links are followed.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform::workspace {

class ExtendedAttributes
{
public:
    // In the order the file system lists them; empty when there are none or they cannot be read.
    static QStringList names(const QString& path);
    static std::optional<QByteArray> value(const QString& path, const QString& name);
    [[nodiscard]] static bool setValue(const QString& path, const QString& name, const QByteArray& value);
    [[nodiscard]] static bool remove(const QString& path, const QString& name);
};

} // namespace platform::workspace
