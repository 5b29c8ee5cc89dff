#include "Stroven/foundation/NSPasteboard_ext.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/NSString_ext.h"
#include "Stroven/foundation/myfileinfo.h"
#include "Stroven/foundation/myfiles.h"
#include "platform/files/AtomicWrite.h"
#include "platform/format/Format.h"
#include "platform/values/Values.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSet>
#include <QTextDocument>

namespace {
Q_LOGGING_CATEGORY(lcPasteboard, "stroven.foundation", QtInfoMsg)

using platform::Pasteboard;
namespace PasteboardType = platform::PasteboardType;

// Serials of drag contents whose deletion already clears their objects.
QSet<quint64>& watchedDrags()
{
    static QSet<quint64> serials;
    return serials;
}

using Objects = QHash<QString, stroven::detail::InternalDragObject>;

void dropObjectsWhere(bool sameSerial, quint64 serial)
{
    stroven::detail::internalDragAndDropObject().removeIf(
        [=](Objects::iterator it) { return (it.value().pasteboardSerial == serial) == sameSerial; });
}

} // namespace

namespace stroven {

QHash<QString, detail::InternalDragObject>& detail::internalDragAndDropObject()
{
    static QHash<QString, InternalDragObject> objects;
    return objects;
}

namespace NSPasteboard_ext {

void setInternalObjectForType(Pasteboard& pasteboard, const QVariant& object, const QString& type)
{
    if (!pasteboard.isWritable()) {
        qCWarning(lcPasteboard) << "internal drag objects need a writable pasteboard:" << type;
        return;
    }
    pasteboard.setStringForType(type, type);
    const quint64 serial = pasteboard.localSerial();
    // One drag at a time: what an earlier drag left behind can never be asked for again.
    dropObjectsWhere(false, serial);
    auto& objects = detail::internalDragAndDropObject();
    if (platform::isNil(object))
        objects.remove(type);
    else
        objects.insert(type, {object, serial});

    const QMimeData* data = pasteboard.mimeData();
    if (pasteboard.kind() == Pasteboard::Kind::Drag && data && !watchedDrags().contains(serial)) {
        watchedDrags().insert(serial);
        QObject::connect(data, &QObject::destroyed, [serial] {
            watchedDrags().remove(serial);
            dropObjectsWhere(true, serial);
        });
    }
}

QVariant internalObjectForType(const Pasteboard& pasteboard, const QString& type)
{
    const auto& objects = detail::internalDragAndDropObject();
    const auto it = objects.constFind(type);
    if (it == objects.constEnd() || !pasteboard.isLocal() || it->pasteboardSerial != pasteboard.localSerial())
        return QVariant();
    return it->object;
}

void clearInternalObjects(Pasteboard& /*pasteboard*/)
{
    detail::internalDragAndDropObject().clear();
}

void setURLLink(Pasteboard& pasteboard, const MYURLLink& link)
{
    const QString url = link.stringValue();
    const QString title = link.name() && !link.name()->isEmpty() ? *link.name() : url;
    pasteboard.clearContents();
    pasteboard.setStringForType(url, PasteboardType::String);
    // Lists of strings always encode.
    (void)pasteboard.setPropertyListForType(QVariantList{QVariantList{url}, QVariantList{title}},
                                            WebURLsWithTitlesPboardType);
    (void)pasteboard.setPropertyListForType(QVariantList{url, title}, PasteboardType::URL);
    pasteboard.setStringForType(url, URLCorePboardType);
    pasteboard.setStringForType(title, URLNCorePboardType);
}

namespace {

std::optional<QString> firstString(const QVariant& list)
{
    if (!platform::isList(list))
        return std::nullopt;
    const QVariantList l = list.toList();
    if (l.isEmpty() || !platform::isString(l.first()))
        return std::nullopt;
    return l.first().toString();
}

} // namespace

std::optional<MYURLLink> URLLink(const Pasteboard& pasteboard)
{
    std::optional<QString> title = pasteboard.stringForType(URLNCorePboardType);
    std::optional<QString> url = pasteboard.stringForType(URLCorePboardType);
    if (!url) {
        if (pasteboard.hasType(WebURLsWithTitlesPboardType)) {
            const QVariant lists = pasteboard.propertyListForType(WebURLsWithTitlesPboardType);
            const QVariantList l = platform::isList(lists) ? lists.toList() : QVariantList();
            if (l.size() < 2)
                return std::nullopt;
            url = firstString(l.at(0));
            title = firstString(l.at(1));
        } else {
            const QVariantList pair = pasteboard.propertyListForType(PasteboardType::URL).toList();
            if (pair.size() < 2)
                return std::nullopt;
            url = pair.at(0).toString();
            title = pair.at(1).toString();
        }
    }
    if (!url || !title)
        return std::nullopt;
    return MYURLLink::URLWithStringAndName(*url, title);
}

void setFileList(Pasteboard& pasteboard, const QVariantList& items)
{
    QVariantList paths;
    for (const QVariant& item : items) {
        const QString path = f(item);
        if (!path.isNull())
            paths.append(path);
    }
    if (paths.isEmpty())
        return;
    pasteboard.clearContents();
    (void)pasteboard.setPropertyListForType(paths, PasteboardType::Filenames);
}

void setURLList(Pasteboard& pasteboard, const QVariantList& items)
{
    pasteboard.clearContents();
    QList<QUrl> urls;
    for (const QVariant& item : items) {
        const QUrl url = u(item);
        if (url.isValid())
            urls.append(url);
    }
    if (!urls.isEmpty())
        pasteboard.writeUrls(urls);
}

std::optional<QStringList> fileList(const Pasteboard& pasteboard)
{
    const QVariant files = pasteboard.propertyListForType(PasteboardType::Filenames);
    if (platform::isList(files))
        return files.toStringList();
    const auto text = pasteboard.stringForType(PasteboardType::String);
    if (!text)
        return std::nullopt;
    QStringList paths;
    const QStringList pieces = NSString_ext::splitUsingInclusive(*text, QStringLiteral("\t\n\r"), false);
    for (const QString& piece : pieces) {
        const QString path = NSString_ext::trim(piece);
        if (!file_exists(path) && !dir_exists(path))
            return std::nullopt;
        paths.append(path);
    }
    if (paths.isEmpty())
        return std::nullopt;
    return paths;
}

std::optional<QString> stringValue(const Pasteboard& pasteboard)
{
    return pasteboard.stringForType(PasteboardType::String);
}

std::unique_ptr<QTextDocument> attributedString(const Pasteboard& pasteboard)
{
    const auto html = pasteboard.stringForType(PasteboardType::HTML);
    if (!html)
        return nullptr;
    auto text = std::make_unique<QTextDocument>();
    text->setHtml(*html);
    return text;
}

void setAttributedString(Pasteboard& pasteboard, const QTextDocument& text)
{
    pasteboard.setStringForType(text.toHtml(), PasteboardType::HTML);
    pasteboard.setStringForType(text.toPlainText(), PasteboardType::String);
}

QImage image(const Pasteboard& pasteboard)
{
    return pasteboard.readImage();
}

bool setImage(Pasteboard& pasteboard, const QImage& image)
{
    return pasteboard.writeImage(image);
}

QImage thumbnail(const Pasteboard& pasteboard)
{
    static const QList<QPair<QString, QString>> sources{
        {PasteboardType::PNG, QStringLiteral("png")},
        {PasteboardType::TIFF, QStringLiteral("tiff")},
        {PasteboardType::PDF, QStringLiteral("pdf")},
        {PasteboardType::HTML, QStringLiteral("html")},
        {QStringLiteral("Apple Web Archive pasteboard type"), QStringLiteral("webarchive")},
        {PasteboardType::RTF, QStringLiteral("rtf")},
    };
    std::optional<QByteArray> bytes;
    QString extension = QStringLiteral("txt");
    for (const auto& [type, ext] : sources) {
        if ((bytes = pasteboard.dataForType(type))) {
            extension = ext;
            break;
        }
    }
    if (!bytes) {
        if (const auto link = URLLink(pasteboard))
            bytes = link->name()->toUtf8();
        else if (const auto text = pasteboard.stringForType(PasteboardType::String))
            bytes = text->toUtf8();
        else
            return QImage();
    }
    const QString path = mk_temp_fileext(extension);
    if (path.isNull() || !platform::writeFileAtomically(path, *bytes))
        return QImage();
    const QImage image = file_thumbnail(path);
    QFile::remove(path);
    return image;
}

void dumpContent(const Pasteboard& pasteboard)
{
    const QStringList types = pasteboard.types();
    for (const QString& type : types) {
        const auto bytes = pasteboard.dataForType(type);
        qCInfo(lcPasteboard).noquote() << QString(47, QLatin1Char('-'));
        qCInfo(lcPasteboard).noquote() << platform::format(QStringLiteral("datatype:  [%@]"), {type});
        qCInfo(lcPasteboard).noquote()
            << platform::format(QStringLiteral("databytes: [%@]"), {bytes ? bytes->size() : qsizetype(0)});
    }
}

} // namespace NSPasteboard_ext
} // namespace stroven
