#include "Stroven/interface/autosave_name.h"

#include "Stroven/foundation/GlobalEnv.h"

namespace stroven {

QString autosave_name_for_document(const QString& name)
{
    if (!name.contains(QLatin1StringView("@docid")))
        return name;
    const QString id = get_env(QStringLiteral("CURRENT_DOCUMENT_ID")).toString();
    if (id.isEmpty())
        return name;
    QString resolved = name;
    return resolved.replace(QLatin1StringView("docid"), id);
}

} // namespace stroven
