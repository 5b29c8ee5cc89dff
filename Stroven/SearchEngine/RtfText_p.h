#pragma once
// Plain text out of RTF, for the full-text index only: paragraphs, tabs and characters, no formatting.
// Fonts, styles, pictures, objects, field instructions and every ignorable destination are skipped.

#include <QByteArray>
#include <QString>

#include <optional>

namespace stroven::detail {

// The text of an RTF document with real line feeds and tabs; nil when the data does not begin as RTF.
std::optional<QString> plainTextOfRtf(const QByteArray& rtf);

// Bytes of an 8-bit Windows code page; pages Qt does not know are read as 1252.
QString decodeCodePage(const QByteArray& bytes, int codePage);

} // namespace stroven::detail
