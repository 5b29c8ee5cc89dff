#include "Stroven/foundation/NSString_ext_expand.h"

#include "Stroven/foundation/NSMutableString_ext.h"
#include "platform/defaults/UserDefaults.h"

namespace stroven::NSString_ext {

QString stringByExpanding(const QString& self, const QVariant& dictionary)
{
    QString copy = self;
    NSMutableString_ext::expand(copy, dictionary);
    return copy;
}

QString stringByExpandingEnv(const QString& self)
{
    QString copy = self;
    // Asked key by key: cheaper than a dictionary view of every default.
    NSMutableString_ext::detail::expandWith(
        copy, [](const QString& name) { return platform::UserDefaults::standard().objectForKey(name); });
    return copy;
}

} // namespace stroven::NSString_ext
