#pragma once
// The journal's pictures: web-page views over an entry controller (a thumbnail grid, a timeline, a
// calendar, a tree map, a relation graph and a printable report). Each sends its page one dictionary
// per entry and answers the page's thumbnail requests ("/thumbnail.png?path=<URL text>") with PNG data.

#include "Stroven/SSBViews/SSBTemplateView.h"
#include "Stroven/interface/MYQuickLookController.h"

#include <QDateTime>
#include <QImage>
#include <QPointer>

namespace tessivar {

class JournalEntry;

// Pictures of an item ("/..." a path, else a URL text); each may run on any thread.
using ThumbnailMaker = QImage (*)(const QString& pathOrUrl);
struct ViewThumbnailMakers
{
    ThumbnailMaker small = nullptr;  // the grid's pictures
    ThumbnailMaker report = nullptr; // the report's pictures
    ThumbnailMaker file = nullptr;   // the other views'
};
// The process-wide makers; set before any page asks.
ViewThumbnailMakers viewThumbnailMakers();
void setViewThumbnailMakers(const ViewThumbnailMakers& makers);

// A date as every page reads it: "Jan 5 2024 09:03:07 GMT", whatever the user's locale and zone.
QString pageDateText(const QDateTime& date);
// "#RRGGBB" of stare_count x 500, kept within black and white.
QString heatColour(qint64 stareCount);
// The URL text of an image request for the item (the value escaped for the query).
QString thumbnailRequestURL(const QString& scheme, const QString& urlText);
// The item's URL text a thumbnail request names; nullopt for any other path or without one.
std::optional<QString> thumbnailRequestItem(const platform::URLRequest& request);
QByteArray pngData(const QImage& image);

// The base of the views: the page file, the entry's dictionary and the thumbnail request.
class VisualizationView : public stroven::SSBTemplateView
{
    Q_OBJECT
public:
    // Which picture the view's thumbnail requests answer.
    enum class Picture { Small, Report, File };

    VisualizationView(const QString& page, Picture picture, QWidget* parent = nullptr);
    ~VisualizationView() override;
    // Called on the UI thread or, for "ssb-xall", on a worker: it reads only the request and the
    // picture kind fixed at construction.
    std::optional<QByteArray> webviewHandleCallRequest(stroven::SSBDocumentWebView* view,
                                                       const platform::URLRequest& request) final;
    // The template's keys and, for a journal entry, the view's own.
    QVariantMap dictionaryForObject(const QVariant& object) final;
    // The calendar's day-view script; the other pages may ignore it.
    void selectDayView();

protected:
    // Adds the page's keys for the entry to the template's.
    virtual void addEntryKeys(QVariantMap& map, const JournalEntry& entry) = 0;

private:
    const Picture m_picture;
};

class ThumbnailView : public VisualizationView
{
    Q_OBJECT
public:
    explicit ThumbnailView(QWidget* parent = nullptr);

    void awakeFromNib() override;
    // The window's entry-list filter; it is told of a selection made in the page with
    // changeSelection(QVariantList, QObject* sender).
    QObject* journalFilter() const { return m_journalFilter; }
    void setJournalFilter(QObject* filter) { m_journalFilter = filter; }

    void handleSelection(const QVariantList& objects) override;

protected:
    void addEntryKeys(QVariantMap& map, const JournalEntry& entry) override;
    void applyDarkLook();

private:
    QPointer<QObject> m_journalFilter;
};

class Top10ThumbnailView : public ThumbnailView
{
    Q_OBJECT
public:
    using ThumbnailView::ThumbnailView;
    void awakeFromNib() override;
};

class TimelineView : public VisualizationView
{
    Q_OBJECT
public:
    // At least this long from start to end, an entry is drawn as a span.
    static constexpr qint64 kDurationSeconds = 120;
    explicit TimelineView(QWidget* parent = nullptr);

protected:
    void addEntryKeys(QVariantMap& map, const JournalEntry& entry) override;
};

class CalView : public VisualizationView
{
    Q_OBJECT
public:
    explicit CalView(QWidget* parent = nullptr);

    // The page's calendar commands, with the day view of the base.
    void selectWeekView();
    void selectMonthView();
    void goToday();
    void goNextDay();
    void goPreviousDay();

protected:
    void addEntryKeys(QVariantMap& map, const JournalEntry& entry) override;
};

class MapView : public VisualizationView
{
    Q_OBJECT
public:
    explicit MapView(QWidget* parent = nullptr);

protected:
    void addEntryKeys(QVariantMap& map, const JournalEntry& entry) override;
};

class TreeView : public VisualizationView
{
    Q_OBJECT
public:
    explicit TreeView(QWidget* parent = nullptr);
    // {nodes: every arranged entry, links: {source, target} node indexes of every relation between two
    // of them}.
    QVariant handleAllEntries() override;

protected:
    void addEntryKeys(QVariantMap& map, const JournalEntry& entry) override;
};

class ReportView : public VisualizationView
{
    Q_OBJECT
public:
    explicit ReportView(QWidget* parent = nullptr);

protected:
    void addEntryKeys(QVariantMap& map, const JournalEntry& entry) override;
};

} // namespace tessivar
