#pragma once
// The journal window's stand-in for the entry-list filter until that class lands: range, focus,
// busyness, words, tags and a full-text result turned into the entry list's predicate, with the same
// operation names, so the window's controls are wired once.

#include "Stroven/SearchEngine/MYFileSearchDelegate.h"
#include "platform/controllers/ArrayController.h"
#include "platform/store/Predicate.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

namespace stroven {
class MYSearchEngine;
}

namespace tessivar {

class WindowFilter : public QObject, public stroven::MYFileSearchDelegate
{
    Q_OBJECT
public:
    explicit WindowFilter(QObject* parent = nullptr);

    void setEntries(platform::ArrayController* entries) { m_entries = entries; }
    void setTagItems(platform::ArrayController* tags) { m_tags = tags; }
    void setSearchEngine(std::function<stroven::MYSearchEngine*()> engine) { m_engine = std::move(engine); }

    platform::Predicate predicate() const { return m_predicate; }
    qint64 range() const { return m_range; }
    qint64 focus() const { return m_focus; }
    qint64 zoomLevel() const { return m_zoom; }
    QString queryWords() const { return m_words; }
    QDateTime lastDate() const { return m_lastDate; }

    // Segments 0..2 give ranges 1..3, and none (-1) gives 0; focus segments 0..3 give 1..4.
    void changeScope(int segment);
    void setScope(qint64 range);
    void changeFocus(int segment);
    void setZoomLevel(qint64 level);
    void setQueryWords(const QString& words);
    void setLastDate(const QDateTime& date) { m_lastDate = date; }
    void changeSelection(const QVariantList& selected);
    // Everything back to all entries: no range, focus, words, tags or search result.
    void clear();
    void rebuild();
    void searchTextContent(const QString& text);
    void fileSearchReturnedResult(QObject* search, const QList<stroven::MYFoundItem>& result) override;

signals:
    void predicateChanged();

private:
    void setPredicate(const platform::Predicate& predicate);

    QPointer<platform::ArrayController> m_entries;
    QPointer<platform::ArrayController> m_tags;
    std::function<stroven::MYSearchEngine*()> m_engine;
    platform::Predicate m_predicate;
    qint64 m_range = 0;
    qint64 m_focus = 0;
    qint64 m_zoom = 0;
    QString m_words;
    QDateTime m_lastDate;
    QVariant m_selectedItem;
};

// The start of the day of the date (now when invalid) moved back by n days.
QDateTime date4day(qint64 days, const QDateTime& date);
// A date more than a day ago becomes the start of the following day.
QDateTime get_last_datev(const QDateTime& date);

} // namespace tessivar
