#include "platform/desktop/ApplicationIdentity.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMutex>
#include <QStandardPaths>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace platform {

namespace {

struct Entry
{
    QString id; // without ".desktop"
    QString baseName;
    QString path;
    QString name;
    QString startupWMClass;
};

// A folder and its modification time, to see when the installed files change.
struct Stamp
{
    QString dir;
    qint64 sec = -1;
    qint64 nsec = -1;
    bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const QString& dir)
{
    Stamp s;
    s.dir = dir;
    struct stat st;
    if (::stat(QFile::encodeName(dir).constData(), &st) == 0) {
        s.sec = st.st_mtim.tv_sec;
        s.nsec = st.st_mtim.tv_nsec;
    }
    return s;
}

QStringList applicationDirs()
{
    QStringList dirs;
    for (const QString& d : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QString clean = QDir::cleanPath(d);
        if (!dirs.contains(clean))
            dirs.append(clean);
    }
    return dirs;
}

QString unescape(const QString& raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c != u'\\' || i + 1 == raw.size()) {
            out += c;
            continue;
        }
        const QChar n = raw.at(++i);
        switch (n.unicode()) {
        case 's': out += u' '; break;
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case 'r': out += u'\r'; break;
        case '\\': out += u'\\'; break;
        default: out += c; out += n; break;
        }
    }
    return out;
}

// The [Desktop Entry] group of an application's file; nothing for other files and hidden ones.
// `hidden` tells the two apart: a hidden file still takes its id away from later folders.
std::optional<Entry> readEntry(const QString& path, bool* hidden)
{
    *hidden = false;
    QFile file(path);
    if (file.size() > (1 << 20) || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool inGroup = false;
    bool seenGroup = false;
    QString type;
    Entry e;
    e.path = path;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& rawLine : lines) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (seenGroup)
                break; // only the first group describes the entry
            inGroup = line == QLatin1String("[Desktop Entry]");
            seenGroup = true;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = unescape(line.mid(eq + 1).trimmed());
        if (key == QLatin1String("Type"))
            type = value;
        else if (key == QLatin1String("Name"))
            e.name = value;
        else if (key == QLatin1String("StartupWMClass"))
            e.startupWMClass = value;
        else if (key == QLatin1String("Hidden"))
            *hidden = value == QLatin1String("true");
    }
    if (!inGroup || *hidden || type != QLatin1String("Application"))
        return std::nullopt;
    return e;
}

class Index
{
public:
    QList<Entry> entries()
    {
        QMutexLocker locker(&m_lock);
        const QStringList dirs = applicationDirs();
        if (dirs != m_roots || !unchanged())
            rescan(dirs);
        return m_entries;
    }

private:
    bool unchanged() const
    {
        return std::all_of(m_stamps.cbegin(), m_stamps.cend(),
                           [](const Stamp& s) { return stampOf(s.dir) == s; });
    }

    void rescan(const QStringList& dirs)
    {
        m_roots = dirs;
        m_entries.clear();
        m_stamps.clear();
        QStringList seen; // ids, earlier folders first
        for (const QString& root : dirs) {
            m_stamps.append(stampOf(root));
            QDirIterator sub(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (sub.hasNext())
                m_stamps.append(stampOf(sub.next()));

            QList<QPair<QString, QString>> files; // id, path
            QDirIterator it(root, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                QString id = QDir(root).relativeFilePath(path);
                id.chop(int(sizeof(".desktop")) - 1);
                id.replace(u'/', u'-');
                files.append({id, path});
            }
            std::sort(files.begin(), files.end());
            for (const auto& [id, path] : std::as_const(files)) {
                if (seen.contains(id))
                    continue;
                seen.append(id);
                bool hidden = false;
                if (std::optional<Entry> e = readEntry(path, &hidden)) {
                    e->id = id;
                    e->baseName = QFileInfo(path).fileName();
                    e->baseName.chop(int(sizeof(".desktop")) - 1);
                    m_entries.append(*e);
                }
            }
        }
    }

    QMutex m_lock;
    QStringList m_roots;
    QList<Stamp> m_stamps;
    QList<Entry> m_entries;
};

Index& index()
{
    static Index instance;
    return instance;
}

const Entry* findEntry(const QList<Entry>& entries, const std::function<bool(const Entry&)>& matches)
{
    for (const Entry& e : entries) {
        if (matches(e))
            return &e;
    }
    return nullptr;
}

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

ApplicationIdentity identifyApplication(const QString& gtkApplicationId, const QString& wmClass,
                                        const QString& fallbackName)
{
    const QList<Entry> entries = index().entries();
    const Entry* found = nullptr;
    if (!gtkApplicationId.isEmpty()) {
        found = findEntry(entries, [&](const Entry& e) { return e.id == gtkApplicationId; });
    } else if (!wmClass.isEmpty()) {
        found = findEntry(entries, [&](const Entry& e) { return e.startupWMClass == wmClass; });
        if (!found)
            found = findEntry(entries, [&](const Entry& e) { return sameText(e.startupWMClass, wmClass); });
        // A file that names the class of its windows is found by that name only.
        if (!found)
            found = findEntry(entries, [&](const Entry& e) {
                return e.startupWMClass.isEmpty() && sameText(e.baseName, wmClass);
            });
        if (!found)
            found = findEntry(entries, [&](const Entry& e) {
                return e.startupWMClass.isEmpty() && e.baseName.contains(u'.') &&
                       sameText(e.baseName.section(u'.', -1), wmClass);
            });
    }

    ApplicationIdentity identity;
    identity.id = !gtkApplicationId.isEmpty() ? gtkApplicationId : found ? found->id : wmClass;
    if (found) {
        identity.name = found->name;
        identity.desktopFile = found->path;
    }
    if (identity.name.isEmpty())
        identity.name = !wmClass.isEmpty() ? wmClass : fallbackName;
    return identity;
}

} // namespace platform
