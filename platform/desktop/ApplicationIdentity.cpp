#include "platform/desktop/ApplicationIdentity.h"

#include "platform/workspace/DesktopEntry.h"
#include "platform/workspace/KeyFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMutex>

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

// The [Desktop Entry] group of an application's file; nothing for other files and hidden ones.
// `hidden` tells the two apart: a hidden file still takes its id away from later folders.
std::optional<Entry> readEntry(const QString& path, bool* hidden)
{
    *hidden = false;
    if (QFileInfo(path).size() > (1 << 20))
        return std::nullopt;
    const std::optional<workspace::KeyFile> file = workspace::KeyFile::load(path);
    const QString group = QStringLiteral("Desktop Entry");
    if (!file || !file->hasGroup(group))
        return std::nullopt;
    *hidden = file->boolean(group, QStringLiteral("Hidden"));
    if (*hidden || file->string(group, QStringLiteral("Type")) != QLatin1String("Application"))
        return std::nullopt;
    Entry e;
    e.path = path;
    e.name = file->string(group, QStringLiteral("Name"));
    e.startupWMClass = file->string(group, QStringLiteral("StartupWMClass"));
    return e;
}

class Index
{
public:
    QList<Entry> entries()
    {
        QMutexLocker locker(&m_lock);
        const QStringList dirs = workspace::DesktopEntry::applicationDirs();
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
