#include "platform/format/BackslashEscape.h"

namespace platform {

bool appendBackslashEscape(QString& out, QChar c)
{
    switch (c.unicode()) {
    case '\\':
        out += QStringLiteral("\\\\");
        return true;
    case '\n':
        out += QStringLiteral("\\n");
        return true;
    case '\t':
        out += QStringLiteral("\\t");
        return true;
    case '\r':
        out += QStringLiteral("\\r");
        return true;
    default:
        return false;
    }
}

} // namespace platform
