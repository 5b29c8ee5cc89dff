#include "Tessivar/window/WindowFilter.h"

#include "Stroven/SearchEngine/MYFoundItem.h"
#include "Stroven/SearchEngine/MYSearchEngine.h"
#include "Stroven/foundation/MyManagedObjectContext_ext.h"
#include "Stroven/foundation/mymacros.h"
#include "Tessivar/journal/JournalEntry.h"
#include "platform/store/ManagedObject.h"

namespace tessivar {

using platform::Predicate;

QDateTime date4day(qint64 days, const QDateTime& date)
{
    const QDateTime base = date.isValid() ? date.toLocalTime() : QDateTime::currentDateTime();
    return QDateTime(base.date().addDays(-days), QTime(0, 0));
}

QDateTime get_last_datev(const QDateTime& date)
{
    if (date.isValid() && date.secsTo(QDateTime::currentDateTime()) > 86400)
        return date4day(-1, date);
    return date;
}

WindowFilter::WindowFilter(QObject* parent) : QObject(parent)
{
    rebuild();
}

void WindowFilter::changeScope(int segment)
{
    setScope(segment >= 0 && segment <= 2 ? segment + 1 : 0);
}

void WindowFilter::setScope(qint64 range)
{
    m_range = range;
    rebuild();
}

void WindowFilter::changeFocus(int segment)
{
    m_focus = segment >= 0 && segment <= 3 ? segment + 1 : 0;
    rebuild();
}

void WindowFilter::setZoomLevel(qint64 level)
{
    m_zoom = level;
    rebuild();
}

void WindowFilter::setQueryWords(const QString& words)
{
    m_words = words;
    rebuild();
}

void WindowFilter::changeSelection(const QVariantList& selected)
{
    m_selectedItem = selected.isEmpty() ? QVariant() : selected.constFirst();
}

void WindowFilter::clear()
{
    m_range = 0;
    m_focus = 0;
    m_words.clear();
    if (m_tags)
        m_tags->setSelectionIndexes({});
    rebuild();
}

void WindowFilter::rebuild()
{
    QList<Predicate> parts;
    const QDateTime d0 = date4day(0, m_lastDate), d1 = date4day(1, m_lastDate), d6 = date4day(6, m_lastDate);
    switch (m_range) {
    case 1:
        parts << Predicate::fromFormat(QStringLiteral("stare_count > %@ && end_date >= %@"), {m_zoom, d0});
        break;
    case 2:
    case 3:
        parts << Predicate::fromFormat(QStringLiteral("stare_count > %@ && end_date >= %@ && end_date <= %@"),
                                       {m_zoom, m_range == 2 ? d1 : d6, d0});
        break;
    default:
        parts << (m_zoom >= 1 ? Predicate::fromFormat(QStringLiteral("stare_count > %@"), {m_zoom})
                              : Predicate::truePredicate());
    }
    QList<Predicate> focus{Predicate::truePredicate()};
    auto selected = [this](const char* key) {
        auto* o = qobject_cast<platform::ManagedObject*>(m_selectedItem.value<QObject*>());
        return o ? o->valueForKey(QString::fromLatin1(key)) : QVariant();
    };
    if (m_focus == 1 || m_focus == 2) {
        const QString key = m_focus == 1 ? QStringLiteral("app_id") : QStringLiteral("url_path");
        focus << Predicate::fromFormat(key + QStringLiteral(" == %@"), {selected(m_focus == 1 ? "app_id" : "url_path")});
    } else if (m_focus == 3 || m_focus == 4) {
        const QDateTime end = selected("end_date").toDateTime();
        if (end.isValid()) {
            const QChar unit = m_focus == 3 ? u'H' : u'd';
            focus << Predicate::fromFormat(QStringLiteral("end_date >= %@ && end_date <= %@"),
                                           {stroven::shift_date(end, -1, unit), stroven::shift_date(end, 1, unit)});
        }
    }
    for (const QString& word : m_words.split(u' ', Qt::SkipEmptyParts)) {
        if (word.startsWith(QStringLiteral("related:")))
            focus << Predicate::fromFormat(QStringLiteral("url_path CONTAINS[c] %@"), {word.mid(8)});
        else
            focus << Predicate::fromFormat(
                QStringLiteral("url_path CONTAINS[c] %@ || win_name CONTAINS[c] %@ || app_name CONTAINS[c] %@"),
                {word, word, word});
    }
    parts << Predicate::andPredicate(focus);
    if (m_tags) {
        QList<Predicate> tags;
        for (const QVariant& v : m_tags->selectedObjects()) {
            auto* tag = qobject_cast<platform::ManagedObject*>(v.value<QObject*>());
            const QString name = tag ? tag->valueForKey(QStringLiteral("tag_name")).toString() : QString();
            if (!name.isEmpty())
                tags << Predicate::fromFormat(QStringLiteral("tags CONTAINS[cd] %@"), {name});
        }
        if (!tags.isEmpty())
            parts << Predicate::andPredicate(tags);
    }
    setPredicate(Predicate::andPredicate(parts));
}

void WindowFilter::searchTextContent(const QString& text)
{
    stroven::MYSearchEngine* engine = m_engine ? m_engine() : nullptr;
    if (text.trimmed().isEmpty() || !engine)
        return;
    engine->fulltextSearchWithQueryDelegate(text, this);
}

void WindowFilter::fileSearchReturnedResult(QObject*, const QList<stroven::MYFoundItem>& result)
{
    QStringList candidates;
    for (const stroven::MYFoundItem& hit : result) {
        QString text = hit.url().toString();
        if (text.startsWith(QStringLiteral("file:///")))
            text = QStringLiteral("file://localhost/") + text.mid(8);
        if (text.endsWith(u'/'))
            text.chop(1);
        candidates << text.toLower();
    }
    QStringList ids;
    platform::ObjectContext* context = m_entries ? m_entries->managedObjectContext() : nullptr;
    if (context && !candidates.isEmpty()) {
        const auto all = stroven::MyManagedObjectContext_ext::entitiesMatching(context, QStringLiteral("JournalEntry"),
                                                                              QStringLiteral("TRUEPREDICATE"));
        for (platform::ManagedObject* o : all.value_or(QList<platform::ManagedObject*>())) {
            auto* entry = qobject_cast<JournalEntry*>(o);
            if (entry && candidates.contains(entry->resolvedURL().toLower()) && !ids.contains(entry->recid()))
                ids << entry->recid();
        }
    }
    setPredicate(Predicate::fromFormat(QStringLiteral("recid IN %@"), {QVariant(QVariantList(ids.begin(), ids.end()))}));
}

void WindowFilter::setPredicate(const Predicate& predicate)
{
    m_predicate = predicate;
    if (m_entries)
        m_entries->setFilterPredicate(predicate);
    emit predicateChanged();
}

} // namespace tessivar
