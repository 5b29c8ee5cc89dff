#pragma once
// The object archive that the maker's other product puts on the pasteboard: a binary property list
// in the keyed-archive shape ("$archiver", "$top" with "root", "$objects", "$version") whose root
// is an array of dictionaries of texts. Only plain arrays, dictionaries and strings are written or
// read; an archive naming any other class, or of any other shape, does not unarchive.

#include <QByteArray>
#include <QList>
#include <QVariantMap>

#include <optional>

namespace tessivar::detail {

// Each record's text values; values that are no texts are left out.
QByteArray archivedRecords(const QList<QVariantMap>& records);
// The records, each holding only its text values (a value of another plain class is skipped).
// Nothing when the data is no such archive.
std::optional<QList<QVariantMap>> unarchiveRecords(const QByteArray& data);

} // namespace tessivar::detail
