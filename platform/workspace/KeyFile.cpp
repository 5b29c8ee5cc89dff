#include "platform/workspace/KeyFile.h"

#include <QFile>

namespace platform::workspace {

std::optional<KeyFile> KeyFile::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(file.readAll());
}

KeyFile KeyFile::parse(const QByteArray& data)
{
    KeyFile kf;
    Group* current = nullptr;
    const QList<QByteArray> lines = data.split('\n');
    for (const QByteArray& rawLine : lines) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2);
            current = nullptr;
            // A repeated group continues the first one.
            for (Group& g : kf.m_groups)
                if (g.name == name)
                    current = &g;
            if (!current) {
                kf.m_groups.append(Group{name, {}});
                current = &kf.m_groups.last();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!current || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        bool seen = false;
        for (const auto& e : std::as_const(current->entries))
            seen = seen || e.first == key;
        // The first occurrence of a key wins.
        if (!seen)
            current->entries.append({key, value});
    }
    return kf;
}

const KeyFile::Group* KeyFile::group(const QString& name) const
{
    for (const Group& g : m_groups)
        if (g.name == name)
            return &g;
    return nullptr;
}

bool KeyFile::hasGroup(const QString& name) const
{
    return group(name) != nullptr;
}

QStringList KeyFile::groups() const
{
    QStringList names;
    for (const Group& g : m_groups)
        names.append(g.name);
    return names;
}

QStringList KeyFile::keys(const QString& name) const
{
    QStringList result;
    if (const Group* g = group(name))
        for (const auto& e : g->entries)
            result.append(e.first);
    return result;
}

bool KeyFile::contains(const QString& groupName, const QString& key) const
{
    return !rawValue(groupName, key).isNull();
}

QString KeyFile::rawValue(const QString& groupName, const QString& key) const
{
    if (const Group* g = group(groupName))
        for (const auto& e : g->entries)
            if (e.first == key)
                return e.second.isNull() ? QString(QLatin1String("")) : e.second;
    return QString();
}

QString KeyFile::unescape(const QString& raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c != QLatin1Char('\\') || i + 1 == raw.size()) {
            out.append(c);
            continue;
        }
        const QChar n = raw.at(++i);
        switch (n.unicode()) {
        case 's':
            out.append(QLatin1Char(' '));
            break;
        case 'n':
            out.append(QLatin1Char('\n'));
            break;
        case 't':
            out.append(QLatin1Char('\t'));
            break;
        case 'r':
            out.append(QLatin1Char('\r'));
            break;
        case '\\':
            out.append(QLatin1Char('\\'));
            break;
        default:
            // Not a string escape: kept for the reader of the value (list separators, Exec quoting).
            out.append(QLatin1Char('\\'));
            out.append(n);
        }
    }
    return out;
}

QString KeyFile::string(const QString& groupName, const QString& key) const
{
    const QString raw = rawValue(groupName, key);
    return raw.isNull() ? raw : unescape(raw);
}

QStringList KeyFile::stringList(const QString& groupName, const QString& key) const
{
    const QString raw = rawValue(groupName, key);
    QStringList result;
    QString current;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c == QLatin1Char('\\') && i + 1 < raw.size() && raw.at(i + 1) == QLatin1Char(';')) {
            current.append(QLatin1Char(';'));
            ++i;
        } else if (c == QLatin1Char('\\') && i + 1 < raw.size()) {
            current.append(c);
            current.append(raw.at(++i));
        } else if (c == QLatin1Char(';')) {
            if (!current.isEmpty())
                result.append(unescape(current));
            current.clear();
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        result.append(unescape(current));
    return result;
}

bool KeyFile::boolean(const QString& groupName, const QString& key, bool fallback) const
{
    const QString v = rawValue(groupName, key);
    if (v == QLatin1String("true") || v == QLatin1String("1"))
        return true;
    if (v == QLatin1String("false") || v == QLatin1String("0"))
        return false;
    return fallback;
}

} // namespace platform::workspace
