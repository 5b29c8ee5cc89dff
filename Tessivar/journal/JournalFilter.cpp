#include "Tessivar/journal/JournalFilter.h"

#include "Stroven/SearchEngine/MYSearchEngine.h"
#include "Stroven/foundation/NSString_ext.h"
#include "Stroven/foundation/mymacros.h"
#include "Tessivar/journal/JournalEntry.h"
#include "Tessivar/journal/JournalModel.h"
#include "Tessivar/journal/RecordingRules.h"
#include "platform/controllers/ArrayController.h"
#include "platform/events/MethodInvoker.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"
#include "platform/values/Values.h"

#include <QSet>
#include <QUrl>

namespace tessivar {

using platform::Predicate;

QDateTime date4day(qint64 n, const QDateTime& date)
{
    const QDateTime base = date.isValid() ? date : QDateTime::currentDateTime();
    // Calendar days, not 86400 s: a day across a clock change is 23 or 25 hours long.
    return base.toLocalTime().date().addDays(-n).startOfDay();
}

QDateTime get_last_datev(const QDateTime& date)
{
    if (date.isValid() && date.secsTo(QDateTime::currentDateTime()) > 86400)
        return date4day(-1, date);
    return date;
}

QDateTime get_last_date(const QVariantList& entries)
{
    QDateTime last;
    for (const QVariant& entry : entries) {
        const QDateTime end = platform::valueForKey(entry, QStringLiteral("end_date")).toDateTime();
        if (end.isValid() && (!last.isValid() || end > last))
            last = end;
    }
    return last.isValid() ? get_last_datev(last) : QDateTime();
}

JournalFilter::JournalFilter(QObject* parent) : QObject(parent) {}

QVariant JournalFilter::selectedItem() const
{
    // An object that is gone, or deleted, counts as no selection.
    if (platform::objectInValue(m_selectedValue)) {
        const auto* object = qobject_cast<const platform::ManagedObject*>(m_selectedObject.data());
        if (!m_selectedObject || (object && object->isDeleted()))
            return {};
    }
    return m_selectedValue;
}

void JournalFilter::changeScope(int segment)
{
    setScope(segment >= 0 && segment <= 2 ? segment + 1 : 0);
}

void JournalFilter::setScope(qint64 range)
{
    m_range = range;
    rebuild();
}

void JournalFilter::changeFocus(int segment)
{
    m_focus = segment >= 0 && segment <= 3 ? segment + 1 : 0;
    rebuild();
}

void JournalFilter::setQueryWords(const QString& words)
{
    m_queryWords = words;
    rebuild();
}

void JournalFilter::setZoomLevel(qint64 level)
{
    m_zoomLevel = level;
    rebuild();
}

void JournalFilter::setSelectedTagIndexes(const QList<int>& indexes)
{
    m_selectedTagIndexes = indexes;
    rebuild();
}

void JournalFilter::setPredicate(const Predicate& predicate)
{
    m_predicate = predicate;
    emit predicateChanged(m_predicate);
}

void JournalFilter::changeSelection(const QVariantList& selectedObjects)
{
    m_selectedValue = selectedObjects.isEmpty() ? QVariant() : selectedObjects.first();
    m_selectedObject = platform::objectInValue(m_selectedValue);
    if (m_inspector)
        (void)platform::invokeMethod(m_inspector, "setSelectedRecords", {QVariant(selectedObjects)});
}

void JournalFilter::changeSelection(const QVariantList& selectedObjects, QObject* /*sender*/)
{
    changeSelection(selectedObjects);
}

void JournalFilter::rebuild()
{
    QList<Predicate> parts{rangePart(), focusAndWordsPart()};
    const Predicate tags = tagsPart();
    if (tags.isValid())
        parts << tags;
    setPredicate(Predicate::andPredicate(parts));
}

Predicate JournalFilter::rangePart() const
{
    const qint64 z = m_zoomLevel;
    switch (m_range) {
    case 1:
        return Predicate::withFormat(QStringLiteral("stare_count > %@ && end_date >= %@"), z, date4day(0, m_lastDate));
    case 2:
    case 3:
        return Predicate::withFormat(QStringLiteral("stare_count > %@ && end_date >= %@ && end_date <= %@"), z,
                                     date4day(m_range == 2 ? 1 : 6, m_lastDate), date4day(0, m_lastDate));
    default:
        return z >= 1 ? Predicate::withFormat(QStringLiteral("stare_count > %@"), z) : Predicate::truePredicate();
    }
}

Predicate JournalFilter::focusAndWordsPart() const
{
    QList<Predicate> parts;
    const QVariant item = selectedItem();
    const auto around = [&](QChar unit) {
        const QDateTime end = platform::valueForKey(item, QStringLiteral("end_date")).toDateTime();
        // Without a selected entry's end there is nothing to be near.
        if (!end.isValid())
            return Predicate::falsePredicate();
        return Predicate::withFormat(QStringLiteral("end_date >= %@ && end_date <= %@"),
                                     stroven::shift_date(end, -1, unit), stroven::shift_date(end, 1, unit));
    };
    switch (m_focus) {
    case 0:
        parts << Predicate::truePredicate();
        break;
    case 1:
    case 2: {
        const QString key = m_focus == 1 ? QStringLiteral("app_id") : QStringLiteral("url_path");
        // Without a selection the value is empty, matching the entries whose attribute is.
        const QVariant value = platform::valueForKey(item, key);
        parts << Predicate::comparison(key, Predicate::Operator::Equal, value.isValid() ? value : QVariant());
        break;
    }
    case 3:
        parts << around(QLatin1Char('H'));
        break;
    case 4:
        parts << around(QLatin1Char('d'));
        break;
    default:
        break;
    }
    if (!m_queryWords.isEmpty()) {
        const QString related = QStringLiteral("related:");
        for (const QString& word : stroven::NSString_ext::split(m_queryWords, QStringLiteral(" "))) {
            if (word.startsWith(related))
                parts << Predicate::withFormat(QStringLiteral("url_path CONTAINS[c] %@"), word.mid(related.size()));
            else
                parts << Predicate::withFormat(
                    QStringLiteral("url_path CONTAINS[c] %@ || win_name CONTAINS[c] %@ || app_name CONTAINS[c] %@"),
                    word, word, word);
        }
    }
    return Predicate::andPredicate(parts);
}

Predicate JournalFilter::tagsPart() const
{
    if (!m_tagItems)
        return {};
    const QVariantList tags = m_tagItems->arrangedObjects();
    QList<Predicate> parts;
    for (int index : m_selectedTagIndexes) {
        if (index < 0 || index >= tags.size())
            continue;
        const QString name = platform::valueForKey(tags.at(index), QStringLiteral("tag_name")).toString();
        if (!name.isEmpty())
            parts << Predicate::withFormat(QStringLiteral("tags CONTAINS[cd] %@"), name);
    }
    return parts.isEmpty() ? Predicate() : Predicate::andPredicate(parts);
}

void JournalFilter::searchTextContent(const QString& text, bool stillEditing)
{
    if (stillEditing || text.isEmpty() || !m_document)
        return;
    stroven::MYSearchEngine* engine = m_document->searchEngine();
    if (!engine)
        return;
    engine->fulltextSearchWithQueryDelegate(text, this);
}

void JournalFilter::fileSearchReturnedResult(QObject* /*search*/, const QList<stroven::MYFoundItem>& result)
{
    platform::ObjectContext* context = m_document ? m_document->managedObjectContext() : nullptr;
    if (!context)
        return;
    const QString support = context->userInfoValue(kJournalSupportKey).toString();
    QVariantList candidates;
    QSet<QString> folded;
    const auto add = [&](const QString& text) {
        candidates << text;
        folded.insert(text.toCaseFolded());
    };
    for (const stroven::MYFoundItem& hit : result) {
        const QUrl url = hit.url();
        if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0) {
            const QString path = url.path();
            if (!support.isEmpty() && path.startsWith(support))
                add(mkProperURLPath(QLatin1Char('.') + path.mid(support.size())));
            add(mkProperURLPath(url.toString()));
        } else {
            add(url.toString());
        }
    }
    QStringList ids;
    QSet<QString> seen;
    if (!candidates.isEmpty()) {
        platform::FetchRequest request;
        request.entityName = QStringLiteral("JournalEntry");
        request.predicate = Predicate::withFormat(QStringLiteral("url_path IN %@"), candidates);
        const auto entries = context->executeFetchRequest(request);
        for (platform::ManagedObject* object : entries.value_or(QList<platform::ManagedObject*>())) {
            auto* entry = qobject_cast<JournalEntry*>(object);
            if (!entry || !folded.contains(entry->resolvedURL().toCaseFolded()))
                continue;
            const QString recid = entry->valueForKey(QStringLiteral("recid")).toString();
            if (!seen.contains(recid)) {
                seen.insert(recid);
                ids << recid;
            }
        }
    }
    // The hits stand for the whole filter until the next setting changes.
    setPredicate(Predicate::withFormat(QStringLiteral("recid IN %@"), ids));
}

} // namespace tessivar
