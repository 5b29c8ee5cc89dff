#pragma once
// In-place text operations, above all `expand`: the one ${NAME} expansion behind every path, template
// and setting of the system.

#include <QString>
#include <QVariant>

#include <functional>

namespace stroven::NSMutableString_ext {

// Replaces every ${NAME} in place. A name is looked up in the dictionary (a map or key-value object;
// nil for none) and taken by its description, else in the global environment, then the process
// environment, else it expands to nothing. A backslash just before "${" (not at index 0) keeps the
// reference literally and is dropped. Inserted values are not scanned again. A text without "${" is
// left as it is. A "${" without "}" is logged and the rest of the text is kept literally.
// Always answers 0.
int expand(QString& self, const QVariant& dictionary = QVariant());
// Every literal, case-sensitive occurrence; answers the number of replacements (0 for an empty needle).
int replaceWith(QString& self, const QString& find, const QString& replacement);
// A null text changes nothing.
void prependString(QString& self, const QString& text);
QString& stringValue(QString& self);
void setStringValue(QString& self, const QString& text);

namespace detail {
// How inserted values are written: as they are, or with "%" doubled for a text that is formatted next.
enum class Inserted { AsIs, ForFormat };
// expand with any first look-up (answers nil for names it does not know).
void expandWith(QString& self, const std::function<QVariant(const QString&)>& lookupFirst,
                Inserted inserted = Inserted::AsIs);
} // namespace detail

} // namespace stroven::NSMutableString_ext
