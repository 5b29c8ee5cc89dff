#pragma once
// Which applications handle a MIME type, after the XDG MIME-applications rules: the user's and the
// system's mimeapps.list files ([Default Applications], [Added Associations], [Removed Associations]),
// then the MimeType= lines of the installed desktop files. Types without a handler of their own fall
// back to their parent types ("text/x-csrc" to "text/plain"). Safe on any thread.

#include "platform/workspace/DesktopEntry.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace platform::workspace {

class MimeApps
{
public:
    // The default application of the type or, when it has none, of its nearest parent that has one.
    static std::optional<DesktopEntry> defaultApplication(const QString& mime);
    // Desktop-file ids: the default first, then every other handler once, the type's own handlers
    // before its parents'.
    static QStringList applicationIds(const QString& mime);
    // The mimeapps.list files in the order they are asked, the first deciding.
    static QStringList listFiles();
};

} // namespace platform::workspace
