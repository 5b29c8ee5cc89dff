#pragma once
// Link files: a small XML property list "<recid>.vovuzorad" in "${APP_SUPPORT}/Links" naming one
// entry (or one record of the front window), and the "vovuzorad://<recid>" link that opens it.

#include "Stroven/foundation/MYURLLink.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace tessivar {

// The folder of the link files, expanded.
QString linkFilesFolder();

// Writes the item's link file at the path: app_id, app_name, url_path (the item's resolvedURL, else
// its url_path), win_name, recid and the journal id, each only when it has a value. The item is a
// journal entry or a record (a map). The path, or a null text (logged) when it was not written.
QString makeTessiFile(const QVariant& item, const QString& path, const std::optional<QString>& journalId);

// Writes "<links folder>/<recid>.vovuzorad" and answers the link "vovuzorad://<recid>" named by the
// title; the URL holds the recid as its host, which URLs keep in lower case, so whoever opens the link
// matches the file name ignoring case. Nothing (logged) when the item's recid is no record id or the
// file could not be written.
std::optional<stroven::MYURLLink> makeVovuzOrad(const QVariant& item, const QString& title,
                                                const std::optional<QString>& journalId);

} // namespace tessivar
