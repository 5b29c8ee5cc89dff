#include "Tessivar/windows/VisualizationViews.h"

#include "Stroven/foundation/NSString_ext.h"
#include "Stroven/foundation/NSURL_ext.h"
#include "Stroven/foundation/mymacros.h"
#include "Stroven/foundation/myfileinfo.h"
#include "Tessivar/journal/JournalEntry.h"
#include "platform/controllers/ArrayController.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ObjectContext.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QWebEnginePage>

namespace tessivar {

namespace {

const QString kPageDateFormat = QStringLiteral("MMM d yyyy HH:mm:ss 'GMT'");

QImage fileThumbnail(const QString& pathOrUrl)
{
    return stroven::file_thumbnail(pathOrUrl);
}

QMutex& makersMutex()
{
    static QMutex m;
    return m;
}

ViewThumbnailMakers& makersCell()
{
    static ViewThumbnailMakers makers{fileThumbnail, fileThumbnail, fileThumbnail};
    return makers;
}

JournalEntry* entryOf(const QVariant& object)
{
    return qobject_cast<JournalEntry*>(object.value<QObject*>());
}

// The entry's value as text under the page's key; left out when missing, as the pages test for its
// presence.
void insertText(QVariantMap& map, const QString& key, const JournalEntry& entry, const QString& entryKey)
{
    const QVariant value = entry.valueForKey(entryKey);
    if (!value.isNull() && value.isValid())
        map.insert(key, value.toString());
}

QDateTime dateOf(const JournalEntry& entry, const QString& key)
{
    return entry.valueForKey(key).toDateTime();
}

// The template's object ID as the page's "id".
void insertObjectID(QVariantMap& map)
{
    map.insert(QStringLiteral("id"), map.value(QStringLiteral("objectid")).toString());
}

// The window title and the application as the timeline and the calendar show them.
void insertTitleAndDescription(QVariantMap& map, const JournalEntry& entry)
{
    insertText(map, QStringLiteral("title"), entry, QStringLiteral("win_name"));
    insertText(map, QStringLiteral("description"), entry, QStringLiteral("app_name"));
}

// The window title as the tree map and the graph name a node, and the node's ID.
void insertNameAndID(QVariantMap& map, const JournalEntry& entry)
{
    insertText(map, QStringLiteral("name"), entry, QStringLiteral("win_name"));
    insertObjectID(map);
}

// The calendar page's command with its arguments.
QString calendarScript(const char* arguments)
{
    return QStringLiteral("calendar.fullCalendar (%1);").arg(QLatin1StringView(arguments));
}

} // namespace

ViewThumbnailMakers viewThumbnailMakers()
{
    QMutexLocker lock(&makersMutex());
    return makersCell();
}

void setViewThumbnailMakers(const ViewThumbnailMakers& makers)
{
    QMutexLocker lock(&makersMutex());
    ViewThumbnailMakers& cell = makersCell();
    cell.small = makers.small ? makers.small : fileThumbnail;
    cell.report = makers.report ? makers.report : fileThumbnail;
    cell.file = makers.file ? makers.file : fileThumbnail;
}

QString pageDateText(const QDateTime& date)
{
    return stroven::format_date_gmt(date, kPageDateFormat);
}

QString heatColour(qint64 stareCount)
{
    // Six hex digits at most: from 33 555 on the product would be no colour.
    const qint64 heat = std::clamp<qint64>(stareCount, 0, 0xFFFFFF / 500 + 1) * 500;
    return QStringLiteral("#%1").arg(std::min<qint64>(heat, 0xFFFFFF), 6, 16, QLatin1Char('0')).toUpper();
}

QString thumbnailRequestURL(const QString& scheme, const QString& urlText)
{
    return scheme + QStringLiteral("://localhost/thumbnail.png?path=") + stroven::NSString_ext::URLEncodedString(urlText);
}

std::optional<QString> thumbnailRequestItem(const platform::URLRequest& request)
{
    if (request.url.path() != QLatin1String("/thumbnail.png"))
        return std::nullopt;
    const QVariantMap query = stroven::NSURL_ext::queryAsDictionary(request.url).toMap();
    const QString item = query.value(QStringLiteral("path")).toString();
    if (item.isEmpty())
        return std::nullopt;
    return item;
}

QByteArray pngData(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

// ---- VisualizationView

VisualizationView::VisualizationView(const QString& page, Picture picture, QWidget* parent)
    : SSBTemplateView(parent), m_picture(picture)
{
    setBundlePath(QStringLiteral("web/") + page);
}

VisualizationView::~VisualizationView()
{
    // Waits for a picture being made on a worker; none starts afterwards.
    setDelegate(nullptr);
}

QVariantMap VisualizationView::dictionaryForObject(const QVariant& object)
{
    QVariantMap map = SSBTemplateView::dictionaryForObject(object);
    if (const JournalEntry* entry = entryOf(object))
        addEntryKeys(map, *entry);
    return map;
}

void VisualizationView::selectDayView()
{
    evaluateScript(calendarScript(R"("changeView", "agendaDay")"));
}

std::optional<QByteArray> VisualizationView::webviewHandleCallRequest(stroven::SSBDocumentWebView*,
                                                                      const platform::URLRequest& request)
{
    const auto item = thumbnailRequestItem(request);
    if (!item)
        return std::nullopt;
    // Web locations get their icon: nothing here reaches the network.
    const QUrl url(*item);
    if (!url.scheme().isEmpty() && !url.isLocalFile())
        return pngData(stroven::file_icon(*item));
    const ViewThumbnailMakers makers = viewThumbnailMakers();
    QImage image;
    switch (m_picture) {
    case Picture::Small:
        image = makers.small(*item);
        // The grid's cells show the picture's top-left 256 x 256.
        image = image.copy(QRect(0, 0, 256, 256).intersected(image.rect()));
        break;
    case Picture::Report:
        image = makers.report(*item);
        break;
    case Picture::File:
        image = makers.file(*item);
        break;
    }
    const QByteArray png = pngData(image);
    if (png.isEmpty())
        return std::nullopt;
    return png;
}

// ---- ThumbnailView

ThumbnailView::ThumbnailView(QWidget* parent)
    : VisualizationView(QStringLiteral("thumbnails.html"), Picture::Small, parent)
{
}

void ThumbnailView::awakeFromNib()
{
    VisualizationView::awakeFromNib();
    applyDarkLook();
}

void ThumbnailView::applyDarkLook()
{
    // The page draws the black background and the dark scrollbars itself.
    page()->setBackgroundColor(Qt::transparent);
}

void ThumbnailView::addEntryKeys(QVariantMap& map, const JournalEntry& entry)
{
    insertText(map, QStringLiteral("app_name"), entry, QStringLiteral("app_name"));
    map.insert(QStringLiteral("file_name"), entry.shortPath());
    map.insert(QStringLiteral("recid"), entry.recid());
    const QUrl image = entry.journalImageURL();
    const QString item = image.isEmpty() ? entry.resolvedURL() : image.toString(QUrl::FullyEncoded);
    map.insert(QStringLiteral("ximg"), thumbnailRequestURL(QStringLiteral("ssb-xall"), item));
}

void ThumbnailView::handleSelection(const QVariantList& objects)
{
    VisualizationView::handleSelection(objects);
    // The inspector follows a selection made in the page.
    if (m_journalFilter)
        QMetaObject::invokeMethod(m_journalFilter, "changeSelection", Qt::DirectConnection,
                                  Q_ARG(QVariantList, objects), Q_ARG(QObject*, this));
}

void Top10ThumbnailView::awakeFromNib()
{
    ThumbnailView::awakeFromNib();
    applyDarkLook();
}

// ---- TimelineView

TimelineView::TimelineView(QWidget* parent)
    : VisualizationView(QStringLiteral("timeline.html"), Picture::File, parent)
{
}

void TimelineView::addEntryKeys(QVariantMap& map, const JournalEntry& entry)
{
    insertTitleAndDescription(map, entry);
    map.insert(QStringLiteral("recid"), entry.recid());
    insertObjectID(map);
    const QDateTime start = dateOf(entry, QStringLiteral("start_date"));
    const QDateTime end = dateOf(entry, QStringLiteral("end_date"));
    const bool span = start.isValid() && end.isValid() && start.secsTo(end) >= kDurationSeconds;
    map.insert(QStringLiteral("start"), pageDateText(start));
    map.insert(QStringLiteral("end"), pageDateText(span ? end : start));
    map.insert(QStringLiteral("durationEvent"), span);
}

// ---- CalView

CalView::CalView(QWidget* parent)
    : VisualizationView(QStringLiteral("calendar.html"), Picture::File, parent)
{
}

void CalView::addEntryKeys(QVariantMap& map, const JournalEntry& entry)
{
    insertTitleAndDescription(map, entry);
    map.insert(QStringLiteral("id"), entry.recid());
    map.insert(QStringLiteral("className"),
               QStringLiteral("x-%1").arg(qHash(static_cast<const void*>(&entry))));
    map.insert(QStringLiteral("start"), pageDateText(dateOf(entry, QStringLiteral("start_date"))));
    const QDateTime end = dateOf(entry, QStringLiteral("end_date"));
    if (end.isValid())
        map.insert(QStringLiteral("end"), pageDateText(end));
    map.insert(QStringLiteral("allDay"), false);
}

void CalView::selectWeekView()
{
    evaluateScript(calendarScript(R"("changeView", "agendaWeek")"));
}

void CalView::selectMonthView()
{
    evaluateScript(calendarScript(R"("changeView", "month")"));
}

void CalView::goToday()
{
    evaluateScript(calendarScript(R"("today")"));
}

void CalView::goNextDay()
{
    evaluateScript(calendarScript(R"("next")"));
}

void CalView::goPreviousDay()
{
    evaluateScript(calendarScript(R"("prev")"));
}

// ---- MapView

MapView::MapView(QWidget* parent)
    : VisualizationView(QStringLiteral("treemap.html"), Picture::File, parent)
{
}

void MapView::addEntryKeys(QVariantMap& map, const JournalEntry& entry)
{
    insertNameAndID(map, entry);
    const QDateTime start = dateOf(entry, QStringLiteral("start_date"));
    const QDateTime end = dateOf(entry, QStringLiteral("end_date"));
    qint64 area = 100;
    if (end.isValid())
        // Whole seconds, the fraction cut off; an end before the start is no area.
        area = start.isValid() ? std::max<qint64>(0, start.msecsTo(end) / 1000) : 0;
    map.insert(QStringLiteral("data"),
               QVariantMap{{QStringLiteral("$area"), area},
                           {QStringLiteral("$color"),
                            heatColour(entry.valueForKey(QStringLiteral("stare_count")).toLongLong())}});
}

// ---- TreeView

TreeView::TreeView(QWidget* parent)
    : VisualizationView(QStringLiteral("graph.html"), Picture::File, parent)
{
}

void TreeView::addEntryKeys(QVariantMap& map, const JournalEntry& entry)
{
    insertNameAndID(map, entry);
    map.insert(QStringLiteral("recid"), entry.recid());
}

QVariant TreeView::handleAllEntries()
{
    QVariantList nodes;
    QVariantList links;
    platform::ArrayController* controller = content();
    if (controller) {
        QHash<QString, qsizetype> firstIndex;
        const QVariantList arranged = controller->arrangedObjects();
        nodes.reserve(arranged.size());
        for (const QVariant& object : arranged) {
            QVariantMap node = dictionaryForObject(object);
            if (const JournalEntry* entry = entryOf(object)) {
                const QString recid = entry->recid();
                if (!firstIndex.contains(recid))
                    firstIndex.insert(recid, nodes.size());
            }
            nodes.append(std::move(node));
        }
        platform::ObjectContext* context = controller->managedObjectContext();
        platform::FetchRequest request;
        request.entityName = QStringLiteral("RelationEntry");
        const auto relations = context ? context->executeFetchRequest(request)
                                       : std::optional<QList<platform::ManagedObject*>>();
        const QString fromKey = QStringLiteral("fromEntry");
        const QString toKey = QStringLiteral("toEntry");
        for (const platform::ManagedObject* relation : relations.value_or(QList<platform::ManagedObject*>())) {
            const auto from = firstIndex.constFind(relation->valueForKey(fromKey).toString());
            const auto to = firstIndex.constFind(relation->valueForKey(toKey).toString());
            if (from == firstIndex.cend() || to == firstIndex.cend())
                continue;
            links.append(QVariantMap{{QStringLiteral("source"), *from}, {QStringLiteral("target"), *to}});
        }
    }
    return QVariantMap{{QStringLiteral("nodes"), nodes}, {QStringLiteral("links"), links}};
}

// ---- ReportView

ReportView::ReportView(QWidget* parent)
    : VisualizationView(QStringLiteral("report.html"), Picture::Report, parent)
{
}

void ReportView::addEntryKeys(QVariantMap& map, const JournalEntry& entry)
{
    insertText(map, QStringLiteral("app_name"), entry, QStringLiteral("app_name"));
    map.insert(QStringLiteral("recid"), entry.recid());
    const QString url = entry.resolvedURL();
    map.insert(QStringLiteral("url"), url);
    map.insert(QStringLiteral("title"), entry.niceTitle());
    const QUrl image = entry.journalImageURL();
    if (!image.isEmpty()) {
        // The modification time makes a changed image load again.
        const QDateTime modified = QFileInfo(image.toLocalFile()).lastModified();
        map.insert(QStringLiteral("ximg"), QStringLiteral("%1?%2")
                                               .arg(image.toString(QUrl::FullyEncoded))
                                               .arg(double(modified.toMSecsSinceEpoch()) / 1000.0, 0, 'f', 6));
    } else {
        map.insert(QStringLiteral("ximg"), thumbnailRequestURL(QStringLiteral("ssb-call"), url));
    }
}

} // namespace tessivar
