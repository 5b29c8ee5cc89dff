// The evaluator made for an entity and the typed sort keys answer exactly what the plain predicate and
// the plain value comparison answer, object by object, on values at the edges.
#include "platform/store/PredicateEvaluator.h"

#include "TestModels.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/SortDescriptor.h"
#include "platform/values/Values.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;

namespace {

// Midnight in Berlin on the day its clocks went forward, and the same instant in UTC.
const QDateTime kLocal(QDate(2024, 3, 31), QTime(0, 0), QTimeZone("Europe/Berlin"));
const QDateTime kUtc = kLocal.toUTC();

struct Objects
{
    ObjectContext context{tessivar::test::journalModel()};
    QVariantList all;

    ManagedObject* add(const QVariantMap& values, const char* entity = "JournalEntry")
    {
        ManagedObject* o = context.insertNewObject(QString::fromLatin1(entity));
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            EXPECT_TRUE(o->setValueForKey(it.key(), it.value())) << it.key().toStdString();
        all << QVariant::fromValue<QObject*>(o);
        return o;
    }

    Objects()
    {
        add({{QStringLiteral("recid"), QStringLiteral("A")},
             {QStringLiteral("end_date"), kUtc},
             {QStringLiteral("stare_count"), 4},
             {QStringLiteral("url_path"), QStringLiteral("file://localhost/Users/a/Café.txt")},
             {QStringLiteral("win_name"), QStringLiteral("Résumé draft")},
             {QStringLiteral("app_name"), QStringLiteral("Finder")},
             {QStringLiteral("tags"), QStringLiteral("Wörk home")},
             {QStringLiteral("is_flagged"), true},
             {QStringLiteral("type"), 20}});
        add({{QStringLiteral("recid"), QStringLiteral("B")},
             {QStringLiteral("end_date"), kUtc.addMSecs(-1)}});
        add({{QStringLiteral("recid"), QStringLiteral("C")},
             {QStringLiteral("end_date"), kUtc.addMSecs(1)},
             {QStringLiteral("stare_count"), 3},
             {QStringLiteral("app_name"), QString()}});
        add({}); // nothing set: nil dates and texts, default numbers
        add({{QStringLiteral("tag_name"), QStringLiteral("Wörk")}}, "TagItem");
        all << QVariant(
            QVariantMap{{QStringLiteral("stare_count"), 9}, {QStringLiteral("end_date"), kLocal}});
    }
};

struct Case
{
    const char* format;
    QVariantList args;
};

} // namespace

TEST(PredicateEvaluator, AnswersAsThePredicateForEveryItem)
{
    Objects objects;
    const EntityDescription* entity = objects.context.model().entity(QStringLiteral("JournalEntry"));
    const Case cases[] = {
        {"stare_count > %@", {0}},
        {"stare_count > %@", {3}},
        {"stare_count > %@", {3.5}},
        {"stare_count >= %@ && stare_count <= %@", {3, 4}},
        {"end_date >= %@", {kLocal}},
        {"end_date > %@", {kLocal}},
        {"end_date <= %@", {kLocal}},
        {"end_date < %@", {kUtc}},
        {"end_date == %@", {kLocal}},
        {"end_date != %@", {kLocal}},
        {"end_date BETWEEN %@", {QVariant(QVariantList{kLocal.addMSecs(-1), kLocal})}},
        {"end_date IN %@", {QVariant(QVariantList{kLocal, QStringLiteral("x")})}},
        {"end_date == nil", {}},
        {"end_date != nil", {}},
        {"stare_count > %@ && end_date >= %@ && end_date <= %@", {2, kLocal.addDays(-1), kLocal}},
        {"url_path CONTAINS[c] %@", {QStringLiteral("users")}},
        {"url_path CONTAINS[c] %@", {QString()}},
        {"win_name CONTAINS[cd] %@ || app_name CONTAINS[c] %@",
         {QStringLiteral("resume"), QStringLiteral("FIND")}},
        {"tags CONTAINS[cd] %@", {QStringLiteral("WORK")}},
        {"app_name LIKE[c] 'f*'", {}},
        {"win_name MATCHES 'R.sum. d[a-z]+'", {}},
        {"recid IN %@", {QVariant(QVariantList{QStringLiteral("A"), QStringLiteral("C")})}},
        {"recid IN %@", {QVariant(QVariantList{})}},
        {"app_name == %@", {QString()}},
        {"app_name == nil", {}},
        {"is_flagged == TRUE", {}},
        {"NOT (stare_count > 3) OR type == 20", {}},
        // Not read from a slot: a constant on the left, a key path, a key the entity does not have.
        {"'Fin' IN app_name", {}},
        {"SELF.app_name == 'Finder'", {}},
        {"tag_name ==[cd] 'work'", {}},
        {"FALSEPREDICATE || TRUEPREDICATE", {}},
    };
    int answeredYes = 0, answeredNo = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const Predicate p = Predicate::fromFormat(QString::fromUtf8(c.format), c.args);
        ASSERT_TRUE(p.isValid());
        const PredicateEvaluator ready(p, entity);
        for (int i = 0; i < objects.all.size(); ++i) {
            const QVariant& item = objects.all.at(i);
            const bool plain = p.evaluate(item);
            EXPECT_EQ(ready.evaluate(item), plain) << "item " << i;
            if (const auto* o = qobject_cast<const ManagedObject*>(objectInValue(item)))
                EXPECT_EQ(ready.evaluate(o), plain) << "object " << i;
            (plain ? answeredYes : answeredNo)++;
        }
    }
    EXPECT_GT(answeredYes, 20);
    EXPECT_GT(answeredNo, 20);
    EXPECT_TRUE(PredicateEvaluator().evaluate(objects.all.first()));
}

TEST(SortDescriptor, DatesAndWholeNumbersSortAsTheirValuesCompare)
{
    Objects objects;
    QVariantList items = objects.all.mid(0, 4);
    for (int i = 0; i < 4; ++i)
        items << items.at(i); // equal keys keep their order
    items << QVariant::fromValue<QObject*>(objects.add({{QStringLiteral("stare_count"), 4}}));
    const QList<QList<SortDescriptor>> orders{
        {SortDescriptor(QStringLiteral("end_date"), false)},
        {SortDescriptor(QStringLiteral("end_date"))},
        {SortDescriptor(QStringLiteral("stare_count"), false), SortDescriptor(QStringLiteral("end_date"))},
        {SortDescriptor(QStringLiteral("app_name")), SortDescriptor(QStringLiteral("is_flagged"), false)},
    };
    for (const QList<SortDescriptor>& order : orders) {
        SCOPED_TRACE(order.first().key().toStdString());
        QVariantList expected = items;
        std::stable_sort(expected.begin(), expected.end(), [&](const QVariant& a, const QVariant& b) {
            for (const SortDescriptor& d : order)
                if (const int c = d.compareObjects(a, b))
                    return c < 0;
            return false;
        });
        QVariantList sorted = items;
        SortDescriptor::sort(sorted, order);
        ASSERT_EQ(sorted.size(), expected.size());
        for (int i = 0; i < sorted.size(); ++i)
            EXPECT_TRUE(isSameItem(sorted.at(i), expected.at(i))) << i;
    }
}
