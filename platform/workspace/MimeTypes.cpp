#include "platform/workspace/MimeTypes.h"

#include "platform/bundle/Bundle.h"
#include "platform/workspace/WorkspaceLog_p.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QXmlStreamReader>

namespace platform::workspace {

namespace {

struct OwnType
{
    QString name;
    QString comment;
    QStringList parents;
    QStringList extensions; // lower case
    QString icon;
    QString genericIcon;
};

struct OwnTypes
{
    QHash<QString, OwnType> byName;
    QHash<QString, QString> byExtension;
};

OwnTypes readOwnTypes()
{
    OwnTypes types;
    const QString path = Bundle::main().resourcePath() + QStringLiteral("/mime/tessivar.xml");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcWorkspace, "no MIME types of our own at %s", qUtf8Printable(path));
        return types;
    }
    QXmlStreamReader xml(&file);
    OwnType current;
    while (!xml.atEnd()) {
        xml.readNext();
        const QString tag = xml.name().toString();
        if (xml.isStartElement()) {
            const QXmlStreamAttributes a = xml.attributes();
            if (tag == QLatin1String("mime-type")) {
                current = OwnType{a.value(QLatin1String("type")).toString(), {}, {}, {}, {}, {}};
            } else if (tag == QLatin1String("comment") && a.value(QLatin1String("xml:lang")).isEmpty()) {
                current.comment = xml.readElementText();
            } else if (tag == QLatin1String("sub-class-of")) {
                current.parents.append(a.value(QLatin1String("type")).toString());
            } else if (tag == QLatin1String("glob")) {
                const QString pattern = a.value(QLatin1String("pattern")).toString();
                if (pattern.startsWith(QLatin1String("*.")))
                    current.extensions.append(pattern.mid(2).toLower());
            } else if (tag == QLatin1String("icon")) {
                current.icon = a.value(QLatin1String("name")).toString();
            } else if (tag == QLatin1String("generic-icon")) {
                current.genericIcon = a.value(QLatin1String("name")).toString();
            }
        } else if (xml.isEndElement() && tag == QLatin1String("mime-type") && !current.name.isEmpty()) {
            for (const QString& ext : std::as_const(current.extensions))
                types.byExtension.insert(ext, current.name);
            types.byName.insert(current.name, current);
        }
    }
    if (xml.hasError())
        qCWarning(lcWorkspace, "%s: %s", qUtf8Printable(path), qUtf8Printable(xml.errorString()));
    return types;
}

const OwnTypes& own()
{
    static const OwnTypes types = readOwnTypes();
    return types;
}

const OwnType* ownType(const QString& mime)
{
    auto it = own().byName.constFind(mime);
    return it == own().byName.cend() ? nullptr : &it.value();
}

QString extensionOf(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.mid(dot + 1) : QString();
}

QString dbName(const QMimeType& t)
{
    if (!t.isValid() || t.isDefault())
        return QString();
    return t.name();
}

QString forExistingFile(const QString& path, QMimeDatabase::MatchMode mode)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        return QString();
    if (fi.isDir()) {
        const QString ext = extensionOf(fi.fileName());
        if (MimeTypes::isPackageExtension(ext)) {
            const QString t = MimeTypes::forExtension(ext);
            if (!t.isEmpty())
                return t;
        }
        return QStringLiteral("inode/directory");
    }
    if (mode != QMimeDatabase::MatchContent) {
        const QString t = own().byExtension.value(extensionOf(fi.fileName()).toLower());
        if (!t.isEmpty())
            return t;
    }
    return QMimeDatabase().mimeTypeForFile(fi, mode).name();
}

} // namespace

QString MimeTypes::forFile(const QString& path)
{
    return forExistingFile(path, QMimeDatabase::MatchDefault);
}

QString MimeTypes::forFileContent(const QString& path)
{
    return forExistingFile(path, QMimeDatabase::MatchContent);
}

QString MimeTypes::forExtension(const QString& extension)
{
    if (extension.isEmpty())
        return QString();
    return forFileName(QStringLiteral("x.") + extension);
}

QString MimeTypes::forURL(const QUrl& url)
{
    if (url.isLocalFile())
        return forFile(url.toLocalFile());
    if (url.scheme().isEmpty())
        return QString();
    return QStringLiteral("x-scheme-handler/") + url.scheme().toLower();
}

QString MimeTypes::forFileName(const QString& fileName)
{
    const QString t = own().byExtension.value(extensionOf(fileName).toLower());
    if (!t.isEmpty())
        return t;
    return dbName(QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension));
}

bool MimeTypes::isKnown(const QString& mime)
{
    return ownType(mime) || QMimeDatabase().mimeTypeForName(mime).isValid();
}

QString MimeTypes::comment(const QString& mime)
{
    if (const OwnType* t = ownType(mime))
        return t->comment;
    const QMimeType t = QMimeDatabase().mimeTypeForName(mime);
    return t.isValid() ? t.comment() : QString();
}

QStringList MimeTypes::ancestors(const QString& mime)
{
    QMimeDatabase db;
    QStringList result;
    auto add = [&](const QString& name) {
        if (!name.isEmpty() && name != mime && !result.contains(name))
            result.append(name);
    };
    if (const OwnType* t = ownType(mime)) {
        for (const QString& p : t->parents)
            add(db.mimeTypeForName(p).isValid() ? db.mimeTypeForName(p).name() : p);
        for (const QString& p : t->parents)
            for (const QString& a : db.mimeTypeForName(p).allAncestors())
                add(a);
        return result;
    }
    for (const QString& a : db.mimeTypeForName(mime).allAncestors())
        add(a);
    return result;
}

bool MimeTypes::inherits(const QString& mime, const QString& parent)
{
    if (mime.isEmpty())
        return false;
    if (mime == parent)
        return true;
    if (ownType(mime))
        return ancestors(mime).contains(parent);
    return QMimeDatabase().mimeTypeForName(mime).inherits(parent);
}

QStringList MimeTypes::iconNames(const QString& mime)
{
    QStringList names;
    auto add = [&](const QString& n) {
        if (!n.isEmpty() && !names.contains(n))
            names.append(n);
    };
    if (const OwnType* t = ownType(mime)) {
        add(t->icon);
        add(QString(mime).replace(QLatin1Char('/'), QLatin1Char('-')));
        add(t->genericIcon);
    } else {
        const QMimeType db = QMimeDatabase().mimeTypeForName(mime);
        if (db.isValid()) {
            add(db.iconName());
            add(db.genericIconName());
        }
    }
    if (mime == QLatin1String("inode/directory"))
        add(QStringLiteral("folder"));
    return names;
}

QString MimeTypes::preferredSuffix(const QString& mime)
{
    if (const OwnType* t = ownType(mime))
        return t->extensions.value(0);
    const QString s = QMimeDatabase().mimeTypeForName(mime).preferredSuffix();
    return s.isEmpty() ? QString() : s;
}

bool MimeTypes::isPackageExtension(const QString& extension)
{
    return extension.compare(QLatin1String("rtfd"), Qt::CaseInsensitive) == 0 ||
           extension.compare(QLatin1String("tessinoted"), Qt::CaseInsensitive) == 0;
}

bool MimeTypes::isPackage(const QString& path)
{
    const QFileInfo fi(path);
    return fi.isDir() && isPackageExtension(extensionOf(fi.fileName()));
}

} // namespace platform::workspace
