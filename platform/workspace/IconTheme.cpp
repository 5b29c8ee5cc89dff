#include "platform/workspace/IconTheme.h"

#include "platform/bundle/Bundle.h"
#include "platform/workspace/KeyFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <cstdlib>
#include <limits>

namespace platform::workspace {

namespace {

struct ThemeDir
{
    QString path; // relative to the theme folder
    int size = 0;
    int minSize = 0;
    int maxSize = 0;
    int threshold = 2;
    enum Type { Fixed, Scalable, Threshold } type = Threshold;

    bool matches(int s) const
    {
        switch (type) {
        case Fixed:
            return s == size;
        case Scalable:
            return minSize <= s && s <= maxSize;
        case Threshold:
            return size - threshold <= s && s <= size + threshold;
        }
        return false;
    }
    int distance(int s) const
    {
        int lo = size, hi = size;
        if (type == Scalable) {
            lo = minSize;
            hi = maxSize;
        } else if (type == Threshold) {
            lo = size - threshold;
            hi = size + threshold;
        }
        return s < lo ? lo - s : (s > hi ? s - hi : 0);
    }
};

struct Theme
{
    QString name;
    QStringList roots; // every "<base>/<name>" folder that exists
    QStringList parents;
    QList<ThemeDir> dirs;
};

QMutex g_mutex;
QString g_themeName;
QHash<QString, Theme> g_themes;
QHash<QString, QSet<QString>> g_listings;

QStringList baseDirs()
{
    QStringList dirs{QDir::homePath() + QStringLiteral("/.icons")};
    const QStringList roots = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString& r : roots)
        dirs.append(QDir::cleanPath(r + QStringLiteral("/icons")));
    dirs.removeDuplicates();
    return dirs;
}

int intValue(const KeyFile& kf, const QString& group, const QString& key, int fallback)
{
    bool ok = false;
    const int v = kf.rawValue(group, key).toInt(&ok);
    return ok ? v : fallback;
}

// Caller holds g_mutex.
const Theme& theme(const QString& name, const QStringList& bases)
{
    const QString key = name + QLatin1Char('\n') + bases.join(QLatin1Char('\n'));
    auto it = g_themes.find(key);
    if (it != g_themes.end())
        return it.value();
    Theme t;
    t.name = name;
    std::optional<KeyFile> index;
    for (const QString& b : bases) {
        const QString root = b + QLatin1Char('/') + name;
        if (!QFileInfo(root).isDir())
            continue;
        t.roots.append(root);
        if (!index)
            index = KeyFile::load(root + QStringLiteral("/index.theme"));
    }
    if (index) {
        const QString g = QStringLiteral("Icon Theme");
        t.parents =
            index->rawValue(g, QStringLiteral("Inherits")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        const QStringList dirs =
            index->rawValue(g, QStringLiteral("Directories")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& d : dirs) {
            // Images drawn for high-density screens have their own folders; ours are plain pixels.
            if (intValue(*index, d, QStringLiteral("Scale"), 1) != 1)
                continue;
            ThemeDir td;
            td.path = d.trimmed();
            td.size = intValue(*index, d, QStringLiteral("Size"), 0);
            td.minSize = intValue(*index, d, QStringLiteral("MinSize"), td.size);
            td.maxSize = intValue(*index, d, QStringLiteral("MaxSize"), td.size);
            td.threshold = intValue(*index, d, QStringLiteral("Threshold"), 2);
            const QString type = index->rawValue(d, QStringLiteral("Type"));
            td.type = type == QLatin1String("Fixed")      ? ThemeDir::Fixed
                      : type == QLatin1String("Scalable") ? ThemeDir::Scalable
                                                          : ThemeDir::Threshold;
            if (td.size > 0)
                t.dirs.append(td);
        }
    }
    return g_themes.insert(key, t).value();
}

// Caller holds g_mutex.
const QSet<QString>& listing(const QString& dir)
{
    auto it = g_listings.find(dir);
    if (it == g_listings.end()) {
        const QStringList files = QDir(dir).entryList(QDir::Files | QDir::Readable);
        it = g_listings.insert(dir, QSet<QString>(files.cbegin(), files.cend()));
    }
    return it.value();
}

QStringList extensions()
{
    static const QStringList exts = [] {
        QStringList e{QStringLiteral("png")};
        const QList<QByteArray> formats = QImageReader::supportedImageFormats();
        if (formats.contains("svg"))
            e.append(QStringLiteral("svg"));
        if (formats.contains("xpm"))
            e.append(QStringLiteral("xpm"));
        return e;
    }();
    return exts;
}

// Caller holds g_mutex.
QString fileIn(const QString& dir, const QString& name)
{
    const QSet<QString>& files = listing(dir);
    for (const QString& ext : extensions()) {
        const QString file = name + QLatin1Char('.') + ext;
        if (files.contains(file))
            return dir + QLatin1Char('/') + file;
    }
    return QString();
}

// Caller holds g_mutex.
QString lookupInTheme(const Theme& t, const QString& name, int size)
{
    QString best;
    int bestDistance = std::numeric_limits<int>::max();
    int bestSize = 0;
    for (const ThemeDir& d : t.dirs) {
        for (const QString& root : t.roots) {
            const QString file = fileIn(root + QLatin1Char('/') + d.path, name);
            if (file.isEmpty())
                continue;
            if (d.matches(size))
                return file;
            // Among near misses the larger image scales down better.
            const int dist = d.distance(size);
            if (dist < bestDistance || (dist == bestDistance && d.size > bestSize)) {
                best = file;
                bestDistance = dist;
                bestSize = d.size;
            }
        }
    }
    return best;
}

QString gtkThemeName()
{
    const QString settings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                             QStringLiteral("/gtk-3.0/settings.ini");
    if (std::optional<KeyFile> kf = KeyFile::load(settings))
        return kf->string(QStringLiteral("Settings"), QStringLiteral("gtk-icon-theme-name"));
    return QString();
}

QImage fitted(QImageReader& reader, int size)
{
    const QSize target(size, size);
    const QSize natural = reader.size();
    if (natural.isValid() && reader.format() == "svg")
        reader.setScaledSize(natural.scaled(target, Qt::KeepAspectRatio));
    QImage img = reader.read();
    if (img.isNull())
        return img;
    if (img.width() != size && img.height() != size)
        img = img.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return img;
}

} // namespace

QString IconTheme::themeName()
{
    {
        QMutexLocker lock(&g_mutex);
        if (!g_themeName.isEmpty())
            return g_themeName;
    }
    QString name;
    const bool onGuiThread = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
                             QThread::currentThread() == QCoreApplication::instance()->thread();
    if (onGuiThread)
        name = QIcon::themeName();
    if (name.isEmpty())
        name = gtkThemeName();
    if (name.isEmpty())
        name = QStringLiteral("hicolor");
    // Qt's answer is only to be had on the GUI thread; keep it once it is known.
    if (onGuiThread) {
        QMutexLocker lock(&g_mutex);
        g_themeName = name;
    }
    return name;
}

void IconTheme::setThemeName(const QString& name)
{
    QMutexLocker lock(&g_mutex);
    g_themeName = name;
}

QString IconTheme::lookup(const QStringList& names, int size)
{
    const QString first = themeName();
    const QStringList bases = baseDirs();
    QMutexLocker lock(&g_mutex);
    // The theme, what it inherits (breadth first), and hicolor last of all.
    QList<const Theme*> chain;
    QStringList queue{first};
    QStringList seen;
    while (!queue.isEmpty()) {
        const QString n = queue.takeFirst().trimmed();
        if (n.isEmpty() || seen.contains(n) || n == QLatin1String("hicolor"))
            continue;
        seen.append(n);
        const Theme& t = theme(n, bases);
        chain.append(&t);
        queue += t.parents;
    }
    chain.append(&theme(QStringLiteral("hicolor"), bases));

    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        for (const Theme* t : std::as_const(chain)) {
            const QString file = lookupInTheme(*t, name, size);
            if (!file.isEmpty())
                return file;
        }
    }
    for (const QString& name : names) {
        const QString file = fileIn(QStringLiteral("/usr/share/pixmaps"), name);
        if (!name.isEmpty() && !file.isEmpty())
            return file;
    }
    return QString();
}

QImage IconTheme::image(const QStringList& names, int size)
{
    const QString file = lookup(names, size);
    if (file.isEmpty())
        return QImage();
    QImageReader reader(file);
    return fitted(reader, size);
}

QImage IconTheme::builtInImage(bool folder, int size)
{
    const QString file = Bundle::main().resourcePath() + QStringLiteral("/icons/") +
                         (folder ? QStringLiteral("folder.png") : QStringLiteral("document.png"));
    QImageReader reader(file);
    QImage img = fitted(reader, size);
    if (img.isNull()) {
        // Not even the bundle's images: a plain tile keeps callers from handling a null image.
        img = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
        img.fill(folder ? QColor(0x7a, 0x9c, 0xc6) : QColor(0xe8, 0xe8, 0xe8));
    }
    return img;
}

} // namespace platform::workspace
