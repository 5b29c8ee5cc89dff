#include "platform/workspace/MimeApps.h"

#include "platform/workspace/KeyFile.h"
#include "platform/workspace/MimeTypes.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>

namespace platform::workspace {

namespace {

const QString kDefault = QStringLiteral("Default Applications");
const QString kAdded = QStringLiteral("Added Associations");
const QString kRemoved = QStringLiteral("Removed Associations");

QString canonical(const QString& mime)
{
    const QMimeType t = QMimeDatabase().mimeTypeForName(mime);
    return t.isValid() ? t.name() : mime;
}

// Everything the lists and the desktop files say, read once per question.
struct Associations
{
    QList<KeyFile> lists;
    QList<DesktopEntry> installed;

    Associations()
    {
        const QStringList files = MimeApps::listFiles();
        for (const QString& f : files)
            if (std::optional<KeyFile> kf = KeyFile::load(f))
                lists.append(*kf);
        installed = DesktopEntry::installed();
    }

    const DesktopEntry* entry(const QString& id) const
    {
        for (const DesktopEntry& e : installed)
            if (e.id == id)
                return &e;
        return nullptr;
    }

    // Handlers of exactly this type, default first.
    QStringList handlers(const QString& mime, QString* defaultId) const
    {
        QStringList result;
        QSet<QString> removed;
        for (const KeyFile& kf : lists) {
            if (defaultId && defaultId->isEmpty()) {
                const QStringList defaults = kf.stringList(kDefault, mime);
                for (const QString& id : defaults)
                    if (defaultId->isEmpty() && entry(id))
                        *defaultId = id;
            }
            // An association removed here hides the same one from every list of lower precedence.
            const QStringList added = kf.stringList(kAdded, mime);
            for (const QString& id : added)
                if (!removed.contains(id) && entry(id) && !result.contains(id))
                    result.append(id);
            const QStringList gone = kf.stringList(kRemoved, mime);
            for (const QString& id : gone)
                removed.insert(id);
        }
        for (const DesktopEntry& e : installed) {
            if (removed.contains(e.id) || result.contains(e.id))
                continue;
            for (const QString& m : e.mimeTypes)
                if (canonical(m) == mime) {
                    result.append(e.id);
                    break;
                }
        }
        if (defaultId && defaultId->isEmpty() && !result.isEmpty())
            *defaultId = result.first();
        if (defaultId && !defaultId->isEmpty()) {
            result.removeAll(*defaultId);
            result.prepend(*defaultId);
        }
        return result;
    }
};

QStringList typeAndParents(const QString& mime)
{
    QStringList types{canonical(mime)};
    types += MimeTypes::ancestors(types.first());
    return types;
}

} // namespace

QStringList MimeApps::listFiles()
{
    QStringList desktops;
    const QStringList current =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& d : current)
        desktops.append(d.toLower());
    QStringList files;
    auto addDir = [&](const QString& dir) {
        for (const QString& d : std::as_const(desktops))
            files.append(dir + QLatin1Char('/') + d + QStringLiteral("-mimeapps.list"));
        files.append(dir + QStringLiteral("/mimeapps.list"));
    };
    const QStringList configDirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    for (const QString& dir : configDirs)
        addDir(dir);
    const QStringList appDirs = DesktopEntry::applicationDirs();
    for (const QString& dir : appDirs)
        addDir(dir);
    files.removeDuplicates();
    return files;
}

std::optional<DesktopEntry> MimeApps::defaultApplication(const QString& mime)
{
    if (mime.isEmpty())
        return std::nullopt;
    const Associations a;
    const QStringList types = typeAndParents(mime);
    for (const QString& t : types) {
        QString id;
        a.handlers(t, &id);
        if (const DesktopEntry* e = a.entry(id))
            return *e;
    }
    return std::nullopt;
}

QStringList MimeApps::applicationIds(const QString& mime)
{
    if (mime.isEmpty())
        return {};
    const Associations a;
    QStringList result;
    const QStringList types = typeAndParents(mime);
    for (const QString& t : types) {
        QString id;
        const QStringList ids = a.handlers(t, &id);
        for (const QString& h : ids)
            if (!result.contains(h))
                result.append(h);
    }
    return result;
}

} // namespace platform::workspace
