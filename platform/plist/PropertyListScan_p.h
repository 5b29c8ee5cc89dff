#pragma once
// A look at a property list's shape before the parser sees it: the parser recurses without bound,
// copies every shared reference of a binary list, and frees its tree recursively, so a list that is
// too big, too deep or not a tree is refused here instead.

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform::plist::detail {

inline constexpr qsizetype kMaxBytes = 16 * 1024 * 1024;
// Levels of nested values, the root being the first.
inline constexpr int kMaxDepth = 512;
// Values once every reference is followed, dictionary keys included.
inline constexpr qint64 kMaxNodes = 250000;

// Why the data is refused, nothing when the parser may have it. Data the parser would reject anyway
// may pass.
std::optional<QString> refusal(const QByteArray& data);

} // namespace platform::plist::detail
