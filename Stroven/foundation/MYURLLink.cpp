#include "Stroven/foundation/MYURLLink.h"

#include <QFileInfo>

namespace stroven {

std::optional<MYURLLink> MYURLLink::URLWithStringAndName(const QString& string,
                                                         const std::optional<QString>& name)
{
    const QUrl url(string, QUrl::StrictMode);
    if (string.isEmpty() || !url.isValid())
        return std::nullopt;
    return MYURLLink(url, name);
}

std::optional<MYURLLink> MYURLLink::fileURLWithPathAndName(const QString& path,
                                                           const std::optional<QString>& name)
{
    if (path.isEmpty())
        return std::nullopt;
    return MYURLLink(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), name);
}

} // namespace stroven
