#include "platform/pasteboard/Pasteboard.h"

#include "platform/plist/PropertyList.h"
#include "platform/values/Values.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <atomic>

namespace {
Q_LOGGING_CATEGORY(lcPasteboard, "platform.pasteboard", QtInfoMsg)

const QString textUtf8 = QStringLiteral("text/plain;charset=utf-8");
const QString textPlain = QStringLiteral("text/plain");
const QString uriList = QStringLiteral("text/uri-list");
const QString mozUrl = QStringLiteral("text/x-moz-url");
const QString netscapeUrl = QStringLiteral("_NETSCAPE_URL");
const QString gnomeCopiedFiles = QStringLiteral("x-special/gnome-copied-files");

// A dynamic property: it never leaves the process, so foreign data cannot carry it.
const char* const serialProperty = "tessivarPasteboardSerial";

std::atomic<quint64> lastSerial{0};

quint64 nextSerial()
{
    return ++lastSerial;
}

std::unique_ptr<QMimeData> newLocalData(quint64 serial)
{
    auto data = std::make_unique<QMimeData>();
    data->setProperty(serialProperty, serial);
    return data;
}

quint64 serialOf(const QMimeData* data)
{
    return data ? data->property(serialProperty).toULongLong() : 0;
}

// Types that are one MIME format each; the first format is written, any of them is read.
struct DataType
{
    const QString& type;
    QStringList formats;
};

const QList<DataType>& dataTypes()
{
    static const QList<DataType> table{
        {platform::PasteboardType::HTML, {QStringLiteral("text/html")}},
        {platform::PasteboardType::RTF, {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")}},
        {platform::PasteboardType::PNG, {QStringLiteral("image/png")}},
        {platform::PasteboardType::TIFF, {QStringLiteral("image/tiff")}},
        {platform::PasteboardType::PDF, {QStringLiteral("application/pdf")}},
    };
    return table;
}

const DataType* dataType(const QString& type)
{
    for (const DataType& t : dataTypes())
        if (t.type == type)
            return &t;
    return nullptr;
}

std::optional<QByteArray> formatData(const QMimeData* data, const QString& format)
{
    if (!data || !data->hasFormat(format))
        return std::nullopt;
    return data->data(format);
}

QString utf8Text(const QByteArray& bytes)
{
    QString s = QString::fromUtf8(bytes);
    return s.isNull() ? QStringLiteral("") : s;
}

// text/uri-list: one URL a line, "#" lines are comments.
QList<QUrl> parseUriList(const QByteArray& bytes)
{
    QList<QUrl> urls;
    for (QByteArray line : bytes.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        urls.append(QUrl::fromEncoded(line, QUrl::TolerantMode));
    }
    return urls;
}

QByteArray uriListBytes(const QList<QUrl>& urls)
{
    QByteArray out;
    for (const QUrl& url : urls)
        out += url.toEncoded() + "\r\n";
    return out;
}

// text/x-moz-url is UTF-16 in the byte order of the writer; _NETSCAPE_URL is 8-bit.
QString decodeMozText(const QByteArray& bytes)
{
    if (bytes.size() >= 2 && bytes.size() % 2 == 0) {
        const bool bomLe = uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE;
        const bool bomBe = uchar(bytes[0]) == 0xFE && uchar(bytes[1]) == 0xFF;
        if (bomLe || bomBe || bytes[1] == '\0' || bytes[0] == '\0') {
            const bool bigEndian = bomBe || (!bomLe && bytes[0] == '\0');
            const qsizetype skip = (bomLe || bomBe) ? 2 : 0;
            QString s;
            for (qsizetype i = skip; i + 1 < bytes.size(); i += 2) {
                const ushort unit = bigEndian ? ushort(uchar(bytes[i]) << 8 | uchar(bytes[i + 1]))
                                              : ushort(uchar(bytes[i + 1]) << 8 | uchar(bytes[i]));
                if (unit == 0)
                    break;
                s.append(QChar(unit));
            }
            return s;
        }
    }
    return QString::fromUtf8(bytes);
}

QByteArray encodeUtf16Le(const QString& s)
{
    QByteArray out;
    out.reserve(s.size() * 2);
    for (QChar c : s) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

struct TitledUrl
{
    QString url;
    std::optional<QString> title;
};

// The first link the data holds, with its title when a format that carries titles is there.
std::optional<TitledUrl> firstLink(const QMimeData* data)
{
    for (const QString& format : {mozUrl, netscapeUrl}) {
        if (const auto bytes = formatData(data, format)) {
            const QString text = format == mozUrl ? decodeMozText(*bytes) : QString::fromUtf8(*bytes);
            const QStringList lines = text.split(QLatin1Char('\n'));
            const QString url = lines.value(0).trimmed();
            if (!url.isEmpty())
                return TitledUrl{url, lines.size() > 1 ? std::optional<QString>(lines.at(1).trimmed())
                                                       : std::nullopt};
        }
    }
    if (const auto bytes = formatData(data, uriList)) {
        const QList<QUrl> urls = parseUriList(*bytes);
        if (!urls.isEmpty())
            return TitledUrl{urls.first().toString(QUrl::FullyEncoded), std::nullopt};
    }
    return std::nullopt;
}

// The paths of a text/uri-list that holds file URLs only.
std::optional<QStringList> fileNames(const QMimeData* data)
{
    const auto bytes = formatData(data, uriList);
    if (!bytes)
        return std::nullopt;
    const QList<QUrl> urls = parseUriList(*bytes);
    if (urls.isEmpty())
        return std::nullopt;
    QStringList paths;
    for (const QUrl& url : urls) {
        if (!url.isValid() || !url.isLocalFile())
            return std::nullopt;
        paths.append(url.toLocalFile());
    }
    return paths;
}

std::optional<QString> plainText(const QMimeData* data)
{
    for (const QString& format : {textUtf8, textPlain})
        if (const auto bytes = formatData(data, format))
            return utf8Text(*bytes);
    return std::nullopt;
}

void writeFileUrls(QMimeData& data, const QList<QUrl>& urls)
{
    data.removeFormat(mozUrl);
    data.removeFormat(netscapeUrl);
    data.setData(uriList, uriListBytes(urls));
    bool allFiles = !urls.isEmpty();
    QByteArray copied = "copy";
    for (const QUrl& url : urls) {
        allFiles = allFiles && url.isLocalFile();
        copied += '\n' + url.toEncoded();
    }
    if (allFiles)
        data.setData(gnomeCopiedFiles, copied);
    else
        data.removeFormat(gnomeCopiedFiles);
}

void writeLink(QMimeData& data, const QString& url, const std::optional<QString>& title)
{
    data.removeFormat(gnomeCopiedFiles);
    data.setData(uriList, url.toUtf8() + "\r\n");
    if (title) {
        const QString pair = url + QLatin1Char('\n') + *title;
        data.setData(mozUrl, encodeUtf16Le(pair));
        data.setData(netscapeUrl, pair.toUtf8());
    } else {
        data.removeFormat(mozUrl);
        data.removeFormat(netscapeUrl);
    }
}

QUrl fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

std::optional<QStringList> stringList(const QVariant& v)
{
    if (!platform::isList(v))
        return std::nullopt;
    QStringList out;
    for (const QVariant& e : v.toList()) {
        if (!platform::isString(e))
            return std::nullopt;
        out.append(e.toString());
    }
    return out;
}

} // namespace

namespace platform {

Pasteboard& Pasteboard::general()
{
    static Pasteboard pasteboard(createClipboardEngine());
    return pasteboard;
}

Pasteboard::Pasteboard(std::unique_ptr<ClipboardEngine> engine)
    : m_kind(Kind::General), m_engine(std::move(engine))
{
}

Pasteboard::Pasteboard() : m_kind(Kind::Drag), m_owned(newLocalData(nextSerial())), m_drag(m_owned.get()) {}

Pasteboard::Pasteboard(const QMimeData* data) : m_kind(Kind::Drop), m_drop(data) {}

Pasteboard::~Pasteboard() = default;

quint64 Pasteboard::localSerial() const
{
    return serialOf(mimeData());
}

const QMimeData* Pasteboard::mimeData() const
{
    switch (m_kind) {
    case Kind::General:
        return m_engine->mimeData();
    case Kind::Drag:
        return m_drag.data();
    case Kind::Drop:
        return m_drop.data();
    }
    return nullptr;
}

QMimeData* Pasteboard::releaseMimeData()
{
    return m_owned.release();
}

template <typename Change> void Pasteboard::edit(Change&& change)
{
    switch (m_kind) {
    case Kind::Drag:
        if (m_drag)
            change(*m_drag);
        else
            qCWarning(lcPasteboard) << "the drag is over; its pasteboard takes no more data";
        return;
    case Kind::General: {
        // The clipboard takes whole contents, so every write hands it a new copy with the change.
        const QMimeData* current = m_engine->mimeData();
        const quint64 serial = serialOf(current);
        auto next = newLocalData(serial ? serial : nextSerial());
        if (current) {
            const QStringList formats = current->formats();
            for (const QString& format : formats)
                next->setData(format, current->data(format));
        }
        change(*next);
        m_engine->setMimeData(std::move(next));
        return;
    }
    case Kind::Drop:
        (void)checkWritable();
        return;
    }
}

bool Pasteboard::checkWritable() const
{
    if (isWritable())
        return true;
    qCWarning(lcPasteboard) << "a dropped pasteboard is read-only";
    return false;
}

void Pasteboard::clearContents()
{
    if (m_kind == Kind::General)
        m_engine->setMimeData(newLocalData(nextSerial()));
    else
        edit([](QMimeData& data) { data.clear(); });
}

QStringList Pasteboard::types() const
{
    const QMimeData* data = mimeData();
    QStringList out;
    if (!data)
        return out;
    auto add = [&out](const QString& type) {
        if (!out.contains(type))
            out.append(type);
    };
    const QStringList formats = data->formats();
    for (const QString& format : formats) {
        if (format == textUtf8 || format == textPlain) {
            add(PasteboardType::String);
        } else if (format == uriList || format == mozUrl || format == netscapeUrl ||
                   format == gnomeCopiedFiles) {
            if (fileNames(data))
                add(PasteboardType::Filenames);
            if (format != gnomeCopiedFiles && firstLink(data))
                add(PasteboardType::URL);
        } else {
            const QList<DataType>& table = dataTypes();
            const auto it = std::find_if(table.begin(), table.end(),
                                         [&format](const DataType& t) { return t.formats.contains(format); });
            add(it != table.end() ? it->type : format);
        }
    }
    return out;
}

bool Pasteboard::hasType(const QString& type) const
{
    const QMimeData* data = mimeData();
    if (!data)
        return false;
    if (type == PasteboardType::String)
        return plainText(data).has_value();
    if (type == PasteboardType::URL)
        return firstLink(data).has_value();
    if (type == PasteboardType::Filenames)
        return fileNames(data).has_value();
    if (const DataType* t = dataType(type))
        return std::any_of(t->formats.begin(), t->formats.end(),
                           [data](const QString& f) { return data->hasFormat(f); });
    return data->hasFormat(type);
}

QString Pasteboard::availableTypeFromArray(const QStringList& types) const
{
    for (const QString& type : types)
        if (hasType(type))
            return type;
    return QString();
}

void Pasteboard::setDataForType(const QByteArray& bytes, const QString& type)
{
    if (type == PasteboardType::String)
        return setStringForType(QString::fromUtf8(bytes), type);
    if (type == PasteboardType::URL || type == PasteboardType::Filenames) {
        const QList<QUrl> urls = parseUriList(bytes);
        return edit([&](QMimeData& data) { writeFileUrls(data, urls); });
    }
    const DataType* t = dataType(type);
    edit([&](QMimeData& data) { data.setData(t ? t->formats.first() : type, bytes); });
}

void Pasteboard::setStringForType(const QString& string, const QString& type)
{
    if (type == PasteboardType::String) {
        const QByteArray bytes = string.toUtf8();
        return edit([&](QMimeData& data) {
            data.setData(textUtf8, bytes);
            data.setData(textPlain, bytes);
        });
    }
    if (type == PasteboardType::URL)
        return edit([&](QMimeData& data) { writeLink(data, string, std::nullopt); });
    if (type == PasteboardType::Filenames) {
        QList<QUrl> urls;
        const QStringList lines = string.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& path : lines)
            urls.append(fileUrl(path));
        return edit([&](QMimeData& data) { writeFileUrls(data, urls); });
    }
    setDataForType(string.toUtf8(), type);
}

bool Pasteboard::setPropertyListForType(const QVariant& plist, const QString& type)
{
    if (!checkWritable())
        return false;
    if (type == PasteboardType::URL) {
        const auto pair = stringList(plist);
        if (!pair || pair->isEmpty() || pair->size() > 2)
            return false;
        const std::optional<QString> title =
            pair->size() == 2 ? std::optional<QString>(pair->at(1)) : std::nullopt;
        edit([&](QMimeData& data) { writeLink(data, pair->first(), title); });
        return true;
    }
    if (type == PasteboardType::Filenames) {
        const auto paths = stringList(plist);
        if (!paths)
            return false;
        QList<QUrl> urls;
        for (const QString& path : *paths)
            if (!path.isEmpty())
                urls.append(fileUrl(path));
        edit([&](QMimeData& data) { writeFileUrls(data, urls); });
        return true;
    }
    if (type == PasteboardType::String || dataType(type)) {
        if (isString(plist))
            setStringForType(plist.toString(), type);
        else if (isData(plist))
            setDataForType(plist.toByteArray(), type);
        else
            return false;
        return true;
    }
    QString error;
    const QByteArray bytes = plist::toData(plist, plist::Format::Xml, &error);
    if (bytes.isEmpty()) {
        qCWarning(lcPasteboard) << "no property list for" << type << error;
        return false;
    }
    setDataForType(bytes, type);
    return true;
}

void Pasteboard::writeUrls(const QList<QUrl>& urls)
{
    edit([&](QMimeData& data) { writeFileUrls(data, urls); });
}

bool Pasteboard::writeImage(const QImage& image)
{
    if (image.isNull() || !checkWritable())
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return false;
    setDataForType(png, PasteboardType::PNG);
    return true;
}

std::optional<QByteArray> Pasteboard::dataForType(const QString& type) const
{
    const QMimeData* data = mimeData();
    if (type == PasteboardType::String || type == PasteboardType::URL || type == PasteboardType::Filenames) {
        const auto s = stringForType(type);
        return s ? std::optional<QByteArray>(s->toUtf8()) : std::nullopt;
    }
    if (const DataType* t = dataType(type)) {
        for (const QString& format : t->formats)
            if (auto bytes = formatData(data, format))
                return bytes;
        return std::nullopt;
    }
    return formatData(data, type);
}

std::optional<QString> Pasteboard::stringForType(const QString& type) const
{
    const QMimeData* data = mimeData();
    if (type == PasteboardType::String)
        return plainText(data);
    if (type == PasteboardType::URL) {
        const auto link = firstLink(data);
        return link ? std::optional<QString>(link->url) : std::nullopt;
    }
    if (type == PasteboardType::Filenames) {
        const auto paths = fileNames(data);
        return paths ? std::optional<QString>(paths->join(QLatin1Char('\n'))) : std::nullopt;
    }
    const auto bytes = dataForType(type);
    return bytes ? std::optional<QString>(utf8Text(*bytes)) : std::nullopt;
}

QVariant Pasteboard::propertyListForType(const QString& type) const
{
    const QMimeData* data = mimeData();
    if (type == PasteboardType::URL) {
        const auto link = firstLink(data);
        if (!link)
            return QVariant();
        QVariantList pair{link->url};
        if (link->title)
            pair.append(*link->title);
        return pair;
    }
    if (type == PasteboardType::Filenames) {
        const auto paths = fileNames(data);
        if (!paths)
            return QVariant();
        QVariantList list;
        for (const QString& p : *paths)
            list.append(p);
        return list;
    }
    if (type == PasteboardType::String) {
        const auto s = plainText(data);
        return s ? QVariant(*s) : QVariant();
    }
    const auto bytes = dataForType(type);
    if (!bytes)
        return QVariant();
    if (dataType(type))
        return *bytes;
    return plist::fromData(*bytes);
}

QList<QUrl> Pasteboard::readUrls() const
{
    const QMimeData* data = mimeData();
    if (const auto bytes = formatData(data, uriList)) {
        QList<QUrl> urls = parseUriList(*bytes);
        urls.removeIf([](const QUrl& u) { return !u.isValid(); });
        if (!urls.isEmpty())
            return urls;
    }
    if (const auto link = firstLink(data)) {
        const QUrl url(link->url, QUrl::StrictMode);
        if (url.isValid())
            return {url};
    }
    return {};
}

QImage Pasteboard::readImage() const
{
    const QMimeData* data = mimeData();
    if (!data)
        return QImage();
    QStringList formats{QStringLiteral("image/png"), QStringLiteral("image/tiff")};
    const QStringList all = data->formats();
    for (const QString& f : all)
        if (f.startsWith(QLatin1String("image/")) && !formats.contains(f))
            formats.append(f);
    for (const QString& format : formats) {
        if (const auto bytes = formatData(data, format)) {
            const QImage image = QImage::fromData(*bytes);
            if (!image.isNull())
                return image;
        }
    }
    if (data->hasImage())
        return qvariant_cast<QImage>(data->imageData());
    return QImage();
}

} // namespace platform
