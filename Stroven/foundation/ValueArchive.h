#pragma once
// Values kept as bytes (in user defaults and records): a tagged binary form of our own. Objects and
// colours are archived in two separate forms; each is read back only by its own pair of functions.
// Reading never trusts the bytes: anything malformed or foreign answers nil.

#include <QByteArray>
#include <QColor>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <functional>

namespace stroven::ValueArchive {

// nil, the null object, numbers, flags, texts, data, dates, URLs, colours, lists and maps, and every
// type registered below. A null QByteArray when the value holds a type without a codec.
QByteArray archivedData(const QVariant& value);
QVariant unarchive(const QByteArray& data);

QByteArray archivedColorData(const QColor& color);
// An invalid colour for data that is not a colour archive.
QColor unarchiveColor(const QByteArray& data);

// A further value type (sort descriptors, predicates): `encode` maps it to archivable values,
// `decode` back; the tag names it inside the archive and must never change once archives exist.
using Encoder = std::function<QVariant(const QVariant&)>;
using Decoder = std::function<QVariant(const QVariant&)>;
void registerType(QMetaType type, const QString& tag, Encoder encode, Decoder decode);

} // namespace stroven::ValueArchive
