#pragma once
// Property lists (XML and binary) to and from values. Types: string, integer (qint64), real (double),
// boolean, date (QDateTime, UTC), data (QByteArray), array (QVariantList), dictionary (QVariantMap).
// nil and the null object cannot be stored: writing them fails.

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace platform::plist {

enum class Format { Xml, Binary };

// Reads either format; nil on failure (error text in *error). Lists come from outside (the clipboard,
// drops, files), so a list over 16 MiB, nested over 512 levels, holding over 250 000 values (or over
// 16 MiB of them) once every reference is followed, a binary list whose containers are shared or
// circular, or one with a NUL in a string, is refused unparsed.
QVariant fromData(const QByteArray& data, QString* error = nullptr);
QVariant read(const QString& path, QString* error = nullptr);

// Empty on failure.
QByteArray toData(const QVariant& value, Format format = Format::Xml, QString* error = nullptr);
// Written to a temporary file and renamed, so a failed write leaves the old file as it was.
[[nodiscard]] bool write(const QVariant& value, const QString& path, Format format = Format::Xml,
                         QString* error = nullptr);

} // namespace platform::plist
