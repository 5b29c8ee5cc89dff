#include "Tessivar/journal/RecordingRules.h"

#include "Stroven/foundation/NSString_ext.h"
#include "Stroven/foundation/myfiles.h"
#include "Tessivar/journal/JournalEntry.h"
#include "Tessivar/journal/JournalLog_p.h"
#include "Tessivar/journal/JournalSupport_p.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/desktop/InputEventCounter.h"
#include "platform/format/Format.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"
#include "platform/values/Values.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>

namespace tessivar {

using namespace stroven;
using detail::isInsideFolder;

namespace {

const QString kLocalhostRoot = QStringLiteral("file://localhost");

bool isFileURLText(const QString& text)
{
    return text.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive);
}

// The number of UTF-8 bytes of the character that starts at i, and how many units it takes.
int utf8Length(const QString& s, qsizetype i, int* units)
{
    const char16_t c = s.at(i).unicode();
    *units = 1;
    if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s.at(i + 1).unicode())) {
        *units = 2;
        return 4;
    }
    return c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
}

// The longest start of s that fits in maxBytes of UTF-8, never splitting a character.
QString fitUtf8(const QString& s, int maxBytes)
{
    int bytes = 0;
    qsizetype i = 0;
    while (i < s.size()) {
        int units = 1;
        const int n = utf8Length(s, i, &units);
        if (bytes + n > maxBytes)
            break;
        bytes += n;
        i += units;
    }
    return s.left(i);
}

int utf8Size(const QString& s)
{
    return int(s.toUtf8().size());
}

// A window title as a file name: no "/" (it becomes ":"), no control characters, trimmed.
QString fileNameOfTitle(const QString& title)
{
    QString name = NSString_ext::stringByReplacingWith(title, QStringLiteral("/"), QStringLiteral(":"));
    name.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return NSString_ext::trim(name);
}

// A name before the extension, and the whole file name, that name an item of its own.
bool isUsableFileName(const QString& name, const QString& suffix)
{
    const QString whole = QString(name + suffix);
    return !name.isEmpty() && whole != QStringLiteral(".") && whole != QStringLiteral("..");
}

constexpr int kMaxFileNameBytes = 255;
// Room for the " <n>" a free name may get.
constexpr int kUniqueNumberBytes = 11;

} // namespace

bool isRecordID(const QString& text)
{
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return false;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return false;
        }
    }
    return true;
}

QStringList defaultNeverRecordApps()
{
    // Names and ids (desktop ids, WM_CLASS classes) of the desktop's own shells, panels, lock
    // screens and notification services, and this program.
    return {
        QStringLiteral("Tessivar"),
        QStringLiteral("tessivar"),
        QStringLiteral("com.pelvaro.Tessivar"),
        QStringLiteral("gnome-shell"),
        QStringLiteral("Gnome-shell"),
        QStringLiteral("org.gnome.Shell"),
        QStringLiteral("plasmashell"),
        QStringLiteral("org.kde.plasmashell"),
        QStringLiteral("krunner"),
        QStringLiteral("org.kde.krunner"),
        QStringLiteral("kscreenlocker_greet"),
        QStringLiteral("org.kde.kscreenlocker_greet"),
        QStringLiteral("cinnamon"),
        QStringLiteral("Cinnamon"),
        QStringLiteral("cinnamon-screensaver"),
        QStringLiteral("xfce4-panel"),
        QStringLiteral("Xfce4-panel"),
        QStringLiteral("xfdesktop"),
        QStringLiteral("Xfdesktop"),
        QStringLiteral("xfce4-screensaver"),
        QStringLiteral("Xfce4-screensaver"),
        QStringLiteral("xfce4-notifyd"),
        QStringLiteral("Xfce4-notifyd"),
        QStringLiteral("mate-panel"),
        QStringLiteral("Mate-panel"),
        QStringLiteral("mate-screensaver"),
        QStringLiteral("lxpanel"),
        QStringLiteral("Lxpanel"),
        QStringLiteral("lxqt-panel"),
        QStringLiteral("tint2"),
        QStringLiteral("Tint2"),
        QStringLiteral("Polybar"),
        QStringLiteral("xscreensaver"),
        QStringLiteral("XScreenSaver"),
        QStringLiteral("light-locker"),
        QStringLiteral("Light-locker"),
        QStringLiteral("i3lock"),
        QStringLiteral("xsecurelock"),
        QStringLiteral("dunst"),
        QStringLiteral("Dunst"),
        QStringLiteral("notify-osd"),
        QStringLiteral("Notify-osd"),
    };
}

QStringList neverRecordApps()
{
    const QVariant setting =
        platform::UserDefaults::standard().objectForKey(QStringLiteral("never_record_apps"));
    if (!platform::isList(setting))
        return defaultNeverRecordApps();
    QStringList names;
    for (const QVariant& v : setting.toList()) {
        if (platform::isString(v))
            names << v.toString();
    }
    return names;
}

bool isSystemApp(const QString& nameOrId)
{
    return !nameOrId.isNull() && neverRecordApps().contains(nameOrId);
}

bool isSystemPath(const QString& urlPath)
{
    const QString normal = mkProperPath(urlPath);
    if (normal == kLocalhostRoot)
        return true;
    const QString path = pathForFileURLText(normal);
    if (path.isEmpty())
        return false;
    if (path == QStringLiteral("/") || path.startsWith(QStringLiteral("/.")))
        return true;
    static const char* const systemFolders[] = {"/proc", "/sys", "/dev", "/run", "/tmp",
                                                "/usr",  "/etc", "/var", "/boot"};
    for (const char* folder : systemFolders) {
        const QString f = QString::fromLatin1(folder);
        if (path == f || isInsideFolder(path, f))
            return true;
    }
    const QString home = QDir::homePath();
    for (const char* hidden : {"/.config", "/.cache", "/.local"}) {
        const QString f = home + QString::fromLatin1(hidden);
        if (path == f || isInsideFolder(path, f))
            return true;
    }
    return false;
}

bool isIgnoredPath(const QString& urlPath)
{
    const QString path = pathForFileURLText(mkProperPath(urlPath));
    if (path.isEmpty())
        return false;
    return path == path_standardized(QDir::homePath()) ||
           path == path_standardized(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

QString mkProperPath(const QString& text)
{
    if (text.isNull())
        return {};
    if (!text.startsWith(QStringLiteral("./")) && !text.startsWith(QStringLiteral("file:")))
        return text;
    QString out = text;
    if (out.startsWith(QStringLiteral("file:///")))
        out = QString(kLocalhostRoot + QStringView(out).mid(7));
    if (out.endsWith(u'/'))
        out.chop(1);
    return out;
}

QString mkProperURLPath(const QString& text)
{
    return mkProperPath(text);
}

QString fileURLTextForPath(const QString& path)
{
    if (path.isEmpty())
        return {};
    return kLocalhostRoot + NSString_ext::URLEncodedString(path);
}

QString pathForFileURLText(const QString& text)
{
    if (text == kLocalhostRoot)
        return QStringLiteral("/");
    qsizetype start = -1;
    if (text.startsWith(QStringLiteral("file://localhost/")))
        start = kLocalhostRoot.size();
    else if (text.startsWith(QStringLiteral("file:///")))
        start = 7;
    if (start >= 0)
        return NSString_ext::decodeURL(text.mid(start)).value_or(QString());
    if (!isFileURLText(text))
        return {};
    const QUrl url(text);
    return url.isValid() && url.scheme() == QStringLiteral("file") ? url.path() : QString();
}

QString makeRelativePath(const platform::ObjectContext* context, const QString& text)
{
    if (text.isNull())
        return {};
    const QString support = detail::supportFolderOf(context);
    if (support.isEmpty())
        return text;
    const QString normal = mkProperPath(text);
    const QString prefix = QString(fileURLTextForPath(support) + u'/');
    if (normal.startsWith(prefix))
        return QString(QStringLiteral("./") + QStringView(normal).mid(prefix.size()));
    // The same place with other escapes ("file:///a b" against "file://localhost/a%20b").
    if (isFileURLText(normal)) {
        const QString path = pathForFileURLText(normal);
        if (isInsideFolder(path, support))
            return QString(QStringLiteral("./") +
                           NSString_ext::URLEncodedString(path.mid(support.size() + 1)));
    }
    return text;
}

platform::ManagedObject* recordRelation(platform::ObjectContext* context, const QString& fromID,
                                        const QString& toID, int flags)
{
    if (!context || fromID.isEmpty() || toID.isEmpty() || fromID == toID)
        return nullptr;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime windowStart = now.addSecs(flags == 1 ? -60 : -7200);
    const qint64 increment = flags == 1 ? 11 : 1;
    platform::FetchRequest request;
    request.entityName = QStringLiteral("RelationEntry");
    request.predicate = platform::Predicate::fromFormat(
        QStringLiteral("fromEntry == %@ && toEntry == %@ && end_date >= %@"), {fromID, toID, windowStart});
    QString error;
    const auto rows = context->executeFetchRequest(request, &error);
    if (!rows)
        qCWarning(detail::lcJournal).noquote() << platform::format(QStringLiteral("error:%@"), {error});
    platform::ManagedObject* row = rows && !rows->isEmpty() ? rows->first() : nullptr;
    if (row) {
        row->setValueForKey(QStringLiteral("switch_count"),
                            platform::integerValue(row->valueForKey(QStringLiteral("switch_count"))) +
                                increment);
    } else {
        row = context->insertNewObject(QStringLiteral("RelationEntry"));
        if (!row)
            return nullptr;
        row->setValueForKey(QStringLiteral("switch_count"), increment);
        row->setValueForKey(QStringLiteral("fromEntry"), fromID);
        row->setValueForKey(QStringLiteral("toEntry"), toID);
        row->setValueForKey(QStringLiteral("start_date"), now);
    }
    row->setValueForKey(QStringLiteral("end_date"), now);
    return row;
}

qint64 getEventCount()
{
    return platform::InputEventCounter::shared().weightedCount();
}

QDateTime adjustDate(const QString& offset, const QDateTime& date)
{
    if (offset.isEmpty())
        return date;
    const QString pattern = QStringLiteral("^\\s*(\\d+)\\s*([smhdw])\\s*$");
    std::optional<QStringList> match = NSString_ext::matchMultiple(offset, pattern);
    if (!match)
        match = NSString_ext::matchMultiple(platform::format(QStringLiteral("%@m"), {offset}), pattern);
    if (!match || match->size() < 3)
        return date;
    bool ok = false;
    const qint64 amount = match->at(1).toLongLong(&ok);
    if (!ok)
        return date;
    static const QHash<QString, qint64> unitSeconds = {{QStringLiteral("s"), 1},
                                                       {QStringLiteral("m"), 60},
                                                       {QStringLiteral("h"), 3600},
                                                       {QStringLiteral("d"), 86400},
                                                       {QStringLiteral("w"), 604800}};
    qint64 seconds = 0;
    // Beyond some 30 000 years no date is meant; the multiplication must not overflow either.
    constexpr qint64 kMaxSeconds = 1'000'000'000'000LL;
    if (__builtin_mul_overflow(amount, unitSeconds.value(match->at(2)), &seconds) || seconds > kMaxSeconds)
        return date;
    const QDateTime moved = date.addSecs(seconds);
    return moved.isValid() ? moved : date;
}

QString makePathLocal(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return {};
    const QString dir = path_standardized(folder);
    if (isInsideFolder(path, dir))
        return path;
    const QString destination = mk_unique_filename(QString(dir + u'/' + path_basename(path)));
    // The destination as a URL, so that no "${...}" in a file name is ever expanded.
    if (!mk_dirs(dir) || !cp_file(path, QUrl::fromLocalFile(destination)))
        return {};
    return destination;
}

void sync_item_filename(JournalEntry* entry)
{
    if (!entry)
        return;
    QString title = fileNameOfTitle(entry->valueForKey(QStringLiteral("win_name")).toString());
    const QString resolved = entry->resolvedURL();
    if (!isFileURLText(resolved) || title.size() <= 1)
        return;
    const QString path = path_standardized(pathForFileURLText(resolved));
    if (path.isEmpty() || path == QStringLiteral("/"))
        return;
    const QString extension = path_basename_ext(path);
    const QString suffix = extension.isEmpty() ? QString() : QString(u'.' + extension);
    if (!suffix.isEmpty() && title.endsWith(suffix))
        title.chop(suffix.size());
    const QString folder = path_dirname(path);
    auto target = [&](int reserve) {
        const QString name =
            NSString_ext::trim(fitUtf8(title, kMaxFileNameBytes - utf8Size(suffix) - reserve));
        return isUsableFileName(name, suffix) ? QString(folder + u'/' + name + suffix) : QString();
    };
    QString destination = target(0);
    if (destination.isEmpty() || destination == path)
        return;
    if (path_exists(destination)) {
        destination = target(kUniqueNumberBytes);
        if (destination.isEmpty() || destination == path)
            return;
        destination = mk_unique_filename(destination);
    }
    if (!mv_file(path, destination) || !path_exists(destination))
        return;
    entry->setValueForKey(QStringLiteral("url_path"),
                          makeRelativePath(entry->context(), fileURLTextForPath(destination)));
}

} // namespace tessivar
