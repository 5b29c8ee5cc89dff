#pragma once
// ${NAME} expansion of immutable texts (the rest of the string category is in NSString_ext.h).

#include <QString>
#include <QVariant>

namespace stroven::NSString_ext {

// A copy of the text expanded as NSMutableString_ext::expand does with that dictionary (nil: none).
QString stringByExpanding(const QString& self, const QVariant& dictionary);
// The same with the standard user defaults (registered ones included) asked first.
QString stringByExpandingEnv(const QString& self);

} // namespace stroven::NSString_ext
