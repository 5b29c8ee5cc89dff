#pragma once
// The filter of one entry list: a time range before a reference day, a focus on the selected entry, a
// minimum busyness, query words and selected tags make the list's predicate; a full-text search
// replaces it with the entries the journal's index found, until the next setting changes. The
// predicate goes to the list through predicateChanged. And the date functions that give the
// reference day.

#include "Stroven/SearchEngine/MYFileSearchDelegate.h"
#include "platform/store/Predicate.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>

namespace platform {
class ArrayController;
class ObjectContext;
} // namespace platform
namespace stroven {
class MYSearchEngine;
}

namespace tessivar {

// What the filter's document answers: the entries' context and the journal's full-text index (none
// for an untitled journal).
class JournalFilterDocument
{
public:
    virtual ~JournalFilterDocument() = default;
    virtual platform::ObjectContext* managedObjectContext() const = 0;
    virtual stroven::MYSearchEngine* searchEngine() const = 0;
};

// The start of the calendar day of the date (now when invalid), n days back (forward when negative),
// in the local time zone; a day without midnight starts at its first moment.
QDateTime date4day(qint64 n, const QDateTime& date = {});
// The date when it is at most a day old, else the start of the day after it.
QDateTime get_last_datev(const QDateTime& date);
// get_last_datev of the latest end_date of the entries; invalid for none.
QDateTime get_last_date(const QVariantList& entries);

class JournalFilter : public QObject, public stroven::MYFileSearchDelegate
{
    Q_OBJECT
public:
    explicit JournalFilter(QObject* parent = nullptr);

    // Outlets: the journal's TagItem rows, the document, the inspector (answers setSelectedRecords).
    void setTagItems(platform::ArrayController* tagItems) { m_tagItems = tagItems; }
    void setDocument(JournalFilterDocument* document) { m_document = document; }
    void setInspector(QObject* inspector) { m_inspector = inspector; }

    qint64 range() const { return m_range; }
    qint64 focus() const { return m_focus; }
    qint64 zoomLevel() const { return m_zoomLevel; }
    QString queryWords() const { return m_queryWords; }
    QDateTime lastDate() const { return m_lastDate; }
    QList<int> selectedTagIndexes() const { return m_selectedTagIndexes; }
    QVariant selectedItem() const;
    platform::Predicate predicate() const { return m_predicate; }

    // Segments 0, 1, 2 give the range 1, 2, 3; any other (none selected) 0.
    void changeScope(int segment);
    void setScope(qint64 range);
    // Segments 0-3 give the focus 1-4; any other 0.
    void changeFocus(int segment);
    void setQueryWords(const QString& words);
    void setZoomLevel(qint64 level);
    void setSelectedTagIndexes(const QList<int>& indexes);
    // Kept for the next rebuild.
    void setLastDate(const QDateTime& date) { m_lastDate = date; }
    void setPredicate(const platform::Predicate& predicate);
    // The list's selection: the first object for the focus, the whole of it for the inspector.
    void changeSelection(const QVariantList& selectedObjects);
    // The same from a view that names itself (the thumbnail grid calls it by name).
    Q_INVOKABLE void changeSelection(const QVariantList& selectedObjects, QObject* sender);
    // A full-text search of the text; nothing while the field is being edited or for empty text.
    void searchTextContent(const QString& text, bool stillEditing = false);

    void fileSearchReturnedResult(QObject* search, const QList<stroven::MYFoundItem>& result) override;

signals:
    void predicateChanged(const platform::Predicate& predicate);

private:
    void rebuild();
    platform::Predicate rangePart() const;
    platform::Predicate focusAndWordsPart() const;
    platform::Predicate tagsPart() const;

    qint64 m_range = 0;
    qint64 m_focus = 0;
    qint64 m_zoomLevel = 0;
    QString m_queryWords;
    QDateTime m_lastDate;
    QList<int> m_selectedTagIndexes;
    // Weakly: a deleted entry is no selection.
    QPointer<QObject> m_selectedObject;
    QVariant m_selectedValue;
    platform::Predicate m_predicate;
    QPointer<platform::ArrayController> m_tagItems;
    JournalFilterDocument* m_document = nullptr;
    QPointer<QObject> m_inspector;
};

} // namespace tessivar
