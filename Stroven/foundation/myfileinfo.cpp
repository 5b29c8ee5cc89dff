#include "Stroven/foundation/myfileinfo.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/myfiles.h"

#include "platform/values/Values.h"
#include "platform/workspace/DesktopEntry.h"
#include "platform/workspace/FileMetadata.h"
#include "platform/workspace/IconTheme.h"
#include "platform/workspace/MimeApps.h"
#include "platform/workspace/MimeTypes.h"
#include "platform/workspace/Thumbnailer.h"
#include "platform/workspace/TypeIdentifiers.h"
#include "platform/workspace/Workspace.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

namespace stroven {

namespace ws = platform::workspace;

namespace {

// The text of a path-or-URL argument: a URL by its text, anything else by its description.
QString textOf(const QVariant& object)
{
    if (platform::isNilOrNull(object))
        return QString();
    if (platform::isUrl(object))
        return object.toUrl().toString();
    return platform::description(object);
}

bool isPathText(const QString& text)
{
    return text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1Char('~'));
}

QImage iconOfType(const QString& mime, bool folder, int size)
{
    QImage img = ws::IconTheme::image(ws::MimeTypes::iconNames(mime), size);
    return img.isNull() ? ws::IconTheme::builtInImage(folder, size) : img;
}

QImage iconOfPath(const QString& path, int size)
{
    const QFileInfo fi(path);
    const QString mime =
        fi.exists() ? ws::MimeTypes::forFile(path) : ws::MimeTypes::forFileName(fi.fileName());
    return iconOfType(mime, fi.isDir(), size);
}

} // namespace

qint64 file_size(const QString& path)
{
    const QFileInfo fi(path);
    return !path.isEmpty() && fi.exists() ? fi.size() : 0;
}

QDateTime file_mdate(const QString& path)
{
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists())
        return QDateTime();
    return fi.lastModified().toUTC();
}

bool has_changed(const QString& path, const QDateTime& date)
{
    const QDateTime m = file_mdate(path);
    return !m.isValid() || !date.isValid() || m > date;
}

QString file_md5(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

QString file_mdata(const QString& path, const QString& attribute)
{
    if (path.isNull() || attribute.isNull())
        return QString();
    const QString expanded = path.startsWith(QLatin1Char('~')) ? path_standardized(path) : path;
    const QVariant v = ws::FileMetadata::value(expanded, attribute);
    if (!v.isValid())
        return QString();
    return platform::description(v);
}

QVariantList file_all_mdata(const QString& path)
{
    QVariantList result;
    if (path.isNull())
        return result;
    const QList<ws::FileMetadata::Attribute> attributes = ws::FileMetadata::attributes(path);
    for (const auto& [name, value] : attributes) {
        if (platform::isList(value)) {
            const QVariantList items = value.toList();
            for (const QVariant& item : items)
                result.append(QVariantMap{{name, platform::description(item)}});
        } else {
            result.append(QVariantMap{{name, platform::description(value)}});
        }
    }
    return result;
}

QString displayname(const QString& path)
{
    const QString name = file_mdata(path, QStringLiteral("kMDItemDisplayName"));
    return name.isEmpty() ? path_basename_noext(path) : name;
}

QString file_kind(const QVariant& pathOrUrl)
{
    const QString text = textOf(pathOrUrl);
    if (text.isNull())
        return QString();
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const bool fileUrl = text.startsWith(QLatin1String("file:"));
    if (isPathText(text) || colon <= 0 || fileUrl) {
        const QString ext = path_basename_ext(fileUrl ? QUrl(text).path() : text);
        if (!ext.isEmpty())
            return ws::MimeTypes::comment(ws::MimeTypes::forExtension(ext));
        const QString path = f(text);
        if (path.isEmpty())
            return QString();
        const QVariant uti = ws::FileMetadata::value(path, QStringLiteral("kMDItemContentType"));
        if (!uti.isValid())
            return QString();
        return ws::MimeTypes::comment(ws::TypeIdentifiers::mimeTypeFor(uti.toString()));
    }
    if (text.startsWith(QLatin1String("http:")) || text.startsWith(QLatin1String("https:")))
        return QStringLiteral("Web Site");
    if (text.startsWith(QLatin1String("message:")))
        return QStringLiteral("eMail Message");
    return text.left(colon);
}

QStringList file_handlers(const QString& path)
{
    const QString mime = ws::MimeTypes::forExtension(path_basename_ext(path));
    return ws::MimeApps::applicationIds(mime);
}

QString file_mime(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo fi(path);
    const QString mime =
        fi.exists() ? ws::MimeTypes::forFile(path) : ws::MimeTypes::forFileName(fi.fileName());
    if (mime == QLatin1String("inode/directory"))
        return QString();
    return mime;
}

QImage file_icon(const QVariant& pathOrUrl, int size)
{
    const QString text = textOf(pathOrUrl);
    if (isPathText(text))
        return iconOfPath(path_standardized(text), size);
    if (text.startsWith(QLatin1String("file://")))
        return iconOfPath(QUrl(text).toLocalFile(), size);
    if (text.startsWith(QLatin1String("message:")))
        return iconOfType(ws::TypeIdentifiers::mimeTypeFor(QStringLiteral("com.apple.mail.emlx")), false,
                          size);
    return iconOfType(ws::TypeIdentifiers::mimeTypeFor(QStringLiteral("com.apple.web-internet-location")),
                      false, size);
}

QImage app_icon(const QString& applicationId, int size)
{
    const std::optional<ws::DesktopEntry> app = ws::DesktopEntry::find(applicationId);
    if (!app)
        return QImage();
    QImage img;
    if (app->icon.startsWith(QLatin1Char('/'))) {
        QImageReader reader(app->icon);
        img = reader.read();
        if (!img.isNull())
            img = img.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } else if (!app->icon.isEmpty()) {
        img = ws::IconTheme::image({app->icon}, size);
    }
    if (img.isNull())
        img = ws::IconTheme::image({QStringLiteral("application-x-executable")}, size);
    return img.isNull() ? ws::IconTheme::builtInImage(false, size) : img;
}

QImage file_thumbnail(const QVariant& pathOrUrl)
{
    const QString text = textOf(pathOrUrl);
    QString path;
    if (text.startsWith(QLatin1Char('/'))) {
        path = text;
    } else {
        const QUrl url = u(text);
        if (url.isLocalFile())
            path = url.toLocalFile();
    }
    if (!path.isEmpty()) {
        QImage img = ws::Thumbnailer::thumbnail(path, QSize(kThumbnailSize, kThumbnailSize));
        if (!img.isNull())
            return img;
    }
    return file_icon(text);
}

void open_url(const QVariant& object)
{
    if (platform::isNilOrNull(object))
        return;
    const QUrl url = platform::isUrl(object) ? object.toUrl() : u(platform::description(object));
    if (url.isValid() && !url.isEmpty())
        (void)ws::Workspace::shared().openUrl(url);
}

void open_file(const QString& path)
{
    if (path.isEmpty())
        return;
    (void)ws::Workspace::shared().openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void reveal_url(const QVariant& urlOrText)
{
    if (platform::isNilOrNull(urlOrText))
        return;
    const QUrl url = platform::isUrl(urlOrText) ? urlOrText.toUrl() : u(urlOrText);
    if (url.isValid() && !url.isEmpty())
        (void)ws::Workspace::shared().revealUrl(url);
}

} // namespace stroven
