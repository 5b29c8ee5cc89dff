#pragma once
// The journal's preview file ".preview.html": a table of the entries' application names and window
// titles, one row per entry. The preview generator builds the same table from the store itself.

#include <QList>
#include <QString>
#include <QVariant>

namespace tessivar {

struct PreviewRow
{
    QVariant app_name; // nil leaves the cell empty
    QVariant win_name;
};

// The markup of the rows in the order given, the values written as HTML text.
QString journalPreviewHtml(const QList<PreviewRow>& rows);
// "&", "<" and ">" as entities.
QString htmlText(const QString& text);

} // namespace tessivar
