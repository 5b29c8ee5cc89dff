#include "Tessivar/journal/JournalEntry.h"

#include "Stroven/foundation/NSString_ext.h"
#include "Stroven/foundation/myfileinfo.h"
#include "Stroven/foundation/myfiles.h"
#include "Stroven/foundation/mymacros.h"
#include "Tessivar/journal/JournalHooks.h"
#include "Tessivar/journal/JournalSupport_p.h"
#include "Tessivar/journal/RecordingRules.h"
#include "Tessivar/journal/SyncIndex_p.h"
#include "Tessivar/journal/TagFunctions.h"
#include "platform/files/XdgTrash.h"
#include "platform/store/ObjectContext.h"
#include "platform/values/Values.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>

namespace tessivar {

using namespace stroven;
using platform::isNil;

namespace {

QVariant textOrNil(const QString& text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

// Window titles and program names come from other programs: C0 control characters but the tab are
// dropped, so none reaches the store, the record files or an exported text.
QVariant withoutControlCharacters(const QVariant& value)
{
    if (!platform::isString(value))
        return value;
    QString text = value.toString();
    text.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
    return text;
}

QString textOf(const QVariant& value)
{
    if (platform::isNilOrNull(value))
        return {};
    if (platform::isUrl(value))
        return value.toUrl().toString(QUrl::FullyEncoded);
    return platform::isString(value) ? value.toString() : platform::description(value);
}

bool isFileURL(const QString& text)
{
    return text.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive);
}

// "http" without a port or with port 80: the URL then shows as host and path.
bool isPlainHttp(const QUrl& url)
{
    return url.scheme() == QStringLiteral("http") && (url.port() == -1 || url.port() == 80);
}

QString hostAndPath(const QUrl& url)
{
    return QString(url.host() + url.path());
}

// The title and second-line looks, made once.
struct DisplayAttributes
{
    QTextBlockFormat paragraph; // one line per paragraph; views cut it at the tail
    QTextCharFormat title;
    QTextCharFormat secondLine;

    DisplayAttributes()
    {
        paragraph.setNonBreakableLines(true);
        QFont label = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        label.setPointSizeF(9);
        secondLine.setFont(label);
        secondLine.setForeground(QColor(Qt::gray));
    }
};

const DisplayAttributes& displayAttributes()
{
    static const DisplayAttributes attributes;
    return attributes;
}

// Derived values by key: null texts, empty URLs and null images answer nil.
QVariant orNil(const QString& text)
{
    return textOrNil(text);
}
QVariant orNil(const QUrl& url)
{
    return url.isEmpty() ? QVariant() : QVariant(url);
}
QVariant orNil(const QImage& image)
{
    return image.isNull() ? QVariant() : QVariant(image);
}
QVariant orNil(const QTextDocumentFragment& text)
{
    return QVariant::fromValue(text);
}
QVariant orNil(qint64 n)
{
    return QVariant(n);
}
QVariant orNil(const QVariant& v)
{
    return v;
}

using Getter = std::function<QVariant(const JournalEntry&)>;
template <typename R> Getter getter(R (JournalEntry::*method)() const)
{
    return [method](const JournalEntry& e) { return orNil((e.*method)()); };
}

const QString kImageSuffixes[] = {QStringLiteral("_mine.png"), QStringLiteral(".jpg"),
                                  QStringLiteral(".png")};

} // namespace

// Stored values

QString JournalEntry::recid() const
{
    return primitiveValueForKey(QStringLiteral("recid")).toString();
}

QString JournalEntry::urlPath() const
{
    return primitiveValueForKey(QStringLiteral("url_path")).toString();
}

QString JournalEntry::winName() const
{
    return primitiveValueForKey(QStringLiteral("win_name")).toString();
}

QString JournalEntry::supportFolder() const
{
    return detail::supportFolderOf(context());
}

// Keys

QVariant JournalEntry::valueForKey(const QString& key) const
{
    static const QHash<QString, Getter> derived = {
        {QStringLiteral("resolvedURL"), getter(&JournalEntry::resolvedURL)},
        {QStringLiteral("JOURNAL_SUPPORT_PATH_IMAGES"), getter(&JournalEntry::journalSupportPathImages)},
        {QStringLiteral("journalImageURL"), getter(&JournalEntry::journalImageURL)},
        {QStringLiteral("journalImage"), getter(&JournalEntry::journalImage)},
        {QStringLiteral("previewItemURL"), getter(&JournalEntry::previewItemURL)},
        {QStringLiteral("fileIcon"), getter(&JournalEntry::fileIcon)},
        {QStringLiteral("typeSymbol"), getter(&JournalEntry::typeSymbol)},
        {QStringLiteral("niceTitle"), getter(&JournalEntry::niceTitle)},
        {QStringLiteral("nicePath"), getter(&JournalEntry::nicePath)},
        {QStringLiteral("niceTitle2"), getter(&JournalEntry::niceTitle2)},
        {QStringLiteral("shortPath"), getter(&JournalEntry::shortPath)},
        {QStringLiteral("commentOrShortPath"), getter(&JournalEntry::commentOrShortPath)},
        {QStringLiteral("detailedTitle"), getter(&JournalEntry::detailedTitle)},
        {QStringLiteral("multiLineTitle"), getter(&JournalEntry::multiLineTitle)},
        {QStringLiteral("duration"), getter(&JournalEntry::duration)},
        {QStringLiteral("children"), [](const JournalEntry&) { return QVariant(); }},
    };
    const auto it = derived.constFind(key);
    if (it != derived.cend())
        return it.value()(*this);
    return ManagedObject::valueForKey(key);
}

bool JournalEntry::setValueForKey(const QString& key, const QVariant& value)
{
    if (key == QStringLiteral("url_path"))
        return setUrl_path(textOf(value));
    if (key == QStringLiteral("win_name"))
        return setWin_name(value);
    if (key == QStringLiteral("app_name"))
        return ManagedObject::setValueForKey(key, withoutControlCharacters(value));
    if (key == QStringLiteral("end_date"))
        return setEnd_date(value);
    if (key == QStringLiteral("tags"))
        return setTags(value);
    return ManagedObject::setValueForKey(key, value);
}

// Setters

bool JournalEntry::setUrl_path(const QString& text)
{
    const QString stored = makeRelativePath(context(), mkProperPath(text));
    if (!setPrimitiveValueForKey(QStringLiteral("url_path"), textOrNil(stored)))
        return false;
    const QString resolved = resolvedURL();
    if (resolved.startsWith(QStringLiteral("file://"))) {
        setPrimitiveValueForKey(QStringLiteral("file_ext"), path_basename_ext(pathForFileURLText(resolved)));
        if (auto* request = detail::SyncIndexRequest::of(context()))
            request->schedule();
    }
    setPrimitiveValueForKey(QStringLiteral("file_kind"), textOrNil(file_kind(textOrNil(resolved))));
    return true;
}

bool JournalEntry::setWin_name(const QVariant& title)
{
    const bool ok = setPrimitiveValueForKey(QStringLiteral("win_name"), withoutControlCharacters(title));
    notifyKeyChanged(QStringLiteral("niceTitle"));
    return ok;
}

bool JournalEntry::setEnd_date(const QVariant& date)
{
    const bool ok = setPrimitiveValueForKey(QStringLiteral("end_date"), date);
    notifyKeyChanged(QStringLiteral("duration"));
    return ok;
}

bool JournalEntry::setTags(const QVariant& tags)
{
    if (platform::isString(tags) && context()) {
        for (const QString& name : NSString_ext::split(tags.toString()))
            ensureTagExists(context(), name);
    }
    return setPrimitiveValueForKey(QStringLiteral("tags"), tags);
}

// Derived values

QString JournalEntry::resolvedURL() const
{
    const QString path = urlPath();
    if (!path.startsWith(QStringLiteral("./")))
        return path;
    const QString support = supportFolder();
    // Without a support folder a relative text names nothing on disk: it stays as it is.
    if (support.isEmpty())
        return path;
    return QString(fileURLTextForPath(support) + u'/' + QStringView(path).mid(2));
}

QString JournalEntry::journalSupportPath(const QString& name) const
{
    const QString support = supportFolder();
    return support.isEmpty() ? QString() : QString(support + u'/' + name);
}

QString JournalEntry::journalSupportPathImages() const
{
    const QString support = supportFolder();
    if (support.isEmpty())
        return {};
    const QString images = QString(support + QStringLiteral("/Images"));
    if (support == detail::applicationSupportFolder())
        return images;
    return QString(images + u'/' + mk_partition_key(recid()));
}

QStringList JournalEntry::imageCandidates() const
{
    const QString id = recid();
    const QString folder = journalSupportPathImages();
    if (folder.isEmpty() || !isRecordID(id))
        return {};
    QStringList out;
    for (const QString& suffix : kImageSuffixes)
        out << QString(folder + u'/' + id + suffix);
    return out;
}

QUrl JournalEntry::journalImageURL() const
{
    for (const QString& path : imageCandidates()) {
        if (file_exists(path))
            return QUrl::fromLocalFile(path);
    }
    return {};
}

QImage JournalEntry::journalImage() const
{
    for (const QString& path : imageCandidates()) {
        if (!file_exists(path))
            continue;
        const QImage image(path);
        if (!image.isNull())
            return image;
    }
    const QString resolved = resolvedURL();
    return resolved.isEmpty() ? QImage() : file_thumbnail(resolved);
}

QUrl JournalEntry::previewItemURL() const
{
    const QString resolved = resolvedURL();
    if (isFileURL(resolved)) {
        const QString path = pathForFileURLText(resolved);
        if (!path.isEmpty())
            return QUrl::fromLocalFile(path);
    }
    const QUrl image = journalImageURL();
    if (!image.isEmpty())
        return image;
    return resolved.isEmpty() ? QUrl() : QUrl(resolved);
}

QImage JournalEntry::fileIcon() const
{
    const QString resolved = resolvedURL();
    if (isFileURL(resolved)) {
        const QString ext = path_basename_ext(pathForFileURLText(resolved));
        if (ext.compare(QStringLiteral("html"), Qt::CaseInsensitive) != 0 &&
            ext.compare(QStringLiteral("htm"), Qt::CaseInsensitive) != 0)
            return file_icon(resolved);
    }
    return app_icon(valueForKey(QStringLiteral("app_id")).toString());
}

QString JournalEntry::typeSymbol() const
{
    if (platform::integerValue(primitiveValueForKey(QStringLiteral("type"))) == kHandMadeType)
        return QStringLiteral("\u25CF");
    return {};
}

QString JournalEntry::niceTitle() const
{
    const QString title = winName();
    return title.isEmpty() ? nicePath() : title;
}

QString JournalEntry::nicePath() const
{
    const QString resolved = resolvedURL();
    if (isFileURL(resolved))
        return pathForFileURLText(resolved);
    const QUrl url(resolved);
    if (isPlainHttp(url))
        return hostAndPath(url);
    return resolved;
}

QString JournalEntry::niceTitle2() const
{
    const QString resolved = resolvedURL();
    if (isFileURL(resolved))
        return pathForFileURLText(resolved);
    const QUrl url(resolved);
    if (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https"))
        return hostAndPath(url);
    return winName();
}

QString JournalEntry::shortPath() const
{
    const QString resolved = resolvedURL();
    if (resolved.isNull())
        return {};
    if (isFileURL(resolved))
        return path_basename(pathForFileURLText(resolved));
    const QUrl url(resolved);
    if (isPlainHttp(url))
        return hostAndPath(url);
    const qsizetype slash = resolved.lastIndexOf(u'/');
    return slash <= 0 ? resolved : resolved.mid(slash + 1);
}

QString JournalEntry::commentOrShortPath() const
{
    const QVariant comments = primitiveValueForKey(QStringLiteral("comments"));
    if (str_isNotNullOrEmpty(comments))
        return comments.toString();
    const QString shortText = shortPath();
    const QString resolved = resolvedURL();
    const QString scraps = QString(NSString_ext::URLEncodedString(detail::applicationSupportFolder()) +
                                   QStringLiteral("/Scraps/"));
    if (shortText.endsWith(QStringLiteral(".tessinoted")) || resolved.contains(scraps))
        return winName();
    if (isFileURL(resolved))
        return shortText;
    return winName();
}

QVariant JournalEntry::detailedTitle() const
{
    const double height = currentTableRowHeight();
    if (height >= 0 && height < 20)
        return textOrNil(niceTitle());
    return QVariant::fromValue(multiLineTitle());
}

QTextDocumentFragment JournalEntry::multiLineTitle() const
{
    const DisplayAttributes& looks = displayAttributes();
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.setBlockFormat(looks.paragraph);
    cursor.insertText(niceTitle(), looks.title);
    const QString shortText = shortPath();
    if (!shortText.isNull()) {
        cursor.insertBlock(looks.paragraph);
        cursor.insertText(shortText, looks.secondLine);
    }
    return QTextDocumentFragment(&document);
}

qint64 JournalEntry::duration() const
{
    const QDateTime start = primitiveValueForKey(QStringLiteral("start_date")).toDateTime();
    const QDateTime end = primitiveValueForKey(QStringLiteral("end_date")).toDateTime();
    if (!start.isValid() || !end.isValid())
        return 6000;
    const qint64 seconds = start.msecsTo(end) / 1000;
    return seconds > 0 ? seconds * 1000 : 6000;
}

// Support files

bool JournalEntry::isInsideSupportSubfolder(const QString& path, const QString& name) const
{
    const QString folder = journalSupportPath(name);
    if (folder.isEmpty() || path.isEmpty())
        return false;
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    return detail::isInsideFolder(canonicalPath, canonicalFolder);
}

void JournalEntry::migrateSupportFilesTo(const QString& folder)
{
    if (folder.isEmpty())
        return;
    const QString target = path_standardized(folder);
    const QString resolved = resolvedURL();
    if (isFileURL(resolved)) {
        const QString path = path_standardized(pathForFileURLText(resolved));
        for (const QString& sub : {QStringLiteral("Scraps"), QStringLiteral("Notes")}) {
            const QString from = journalSupportPath(sub);
            if (!detail::isInsideFolder(path, from))
                continue;
            const QString dir = QString(target + u'/' + sub);
            const QString copy = QString(dir + u'/' + path_basename(path));
            // url_path follows the copy only once there is one.
            if (mk_dirs(dir) && cp_file(path, QUrl::fromLocalFile(copy)))
                setUrl_path(fileURLTextForPath(copy));
            break;
        }
    }
    const QUrl image = journalImageURL();
    if (!image.isEmpty()) {
        const QString dir = QString(target + QStringLiteral("/Images/") + mk_partition_key(recid()));
        const QString source = image.toLocalFile();
        if (mk_dirs(dir))
            (void)cp_file(source, QUrl::fromLocalFile(QString(dir + u'/' + path_basename(source))));
    }
}

void JournalEntry::prepareForDeletion()
{
    // Scraps belong to the journal; notes and the user's own files are left alone. The test is made
    // on the resolved path, so "Scraps/../x" and links out of the folder are not scraps.
    const QString resolved = resolvedURL();
    if (!m_keepsFile && isFileURL(resolved)) {
        const QString path = pathForFileURLText(resolved);
        if (isInsideSupportSubfolder(path, QStringLiteral("Scraps")))
            (void)platform::XdgTrash::trashItem(QFileInfo(path).canonicalFilePath());
    }
    const QUrl image = journalImageURL();
    if (!image.isEmpty())
        (void)rm_file(image.toLocalFile());
}

} // namespace tessivar
