#pragma once
// Files in the XDG key-file syntax shared by .desktop files, mimeapps.list and icon-theme index files:
// "[Group]" headers, "Key=Value" lines, "#" comments.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform::workspace {

class KeyFile
{
public:
    // Nothing when the file cannot be read.
    static std::optional<KeyFile> load(const QString& path);
    static KeyFile parse(const QByteArray& data);

    bool hasGroup(const QString& group) const;
    QStringList groups() const;
    // Keys of a group in file order; a localised key ("Name[de]") is a key of its own.
    QStringList keys(const QString& group) const;
    bool contains(const QString& group, const QString& key) const;

    // The value as written, escapes undecoded; a null text when the key is absent.
    QString rawValue(const QString& group, const QString& key) const;
    // The value with \s \n \t \r \\ decoded.
    QString string(const QString& group, const QString& key) const;
    // A ";"-separated list, escapes decoded ("\;" stays a ";" inside an element); empty elements dropped.
    QStringList stringList(const QString& group, const QString& key) const;
    bool boolean(const QString& group, const QString& key, bool fallback = false) const;

    static QString unescape(const QString& raw);

private:
    struct Group
    {
        QString name;
        QList<QPair<QString, QString>> entries;
    };
    const Group* group(const QString& name) const;
    QList<Group> m_groups;
};

} // namespace platform::workspace
