#pragma once
// The engine's bookkeeping: one row per indexed document key with the date of the version indexed.

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

namespace stroven::detail {

class IndexInfoStore
{
public:
    explicit IndexInfoStore(const QString& storePath);

    // nil when the key has no row; an invalid date when its row has none.
    std::optional<QDateTime> cdateForKey(const QString& key);
    // Creates the row when needed.
    void setCdateForKey(const QString& key, const QDateTime& date);
    // False when the key had no row.
    bool removeKey(const QString& key);

    bool hasChanges() const;
    // On failure the changes stay for the next save.
    [[nodiscard]] bool save(QString* error, QString* userInfo);

private:
    QString m_path;
    QHash<QString, QDateTime> m_rows;
    bool m_changed = false;
};

} // namespace stroven::detail
