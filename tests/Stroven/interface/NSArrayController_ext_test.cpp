#include "Stroven/interface/NSArrayController_ext.h"

#include "Stroven/foundation/Bindings.h"
#include "Stroven/interface/NSCollectionView_ext.h"
#include "Stroven/interface/NSPopUpButton_ext.h"
#include "platform/controllers/ArrayController.h"
#include "support/LogCapture.h"

#include <QComboBox>
#include <QListView>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace stroven;
using namespace stroven::NSArrayController_ext;

namespace {

struct Fixture
{
    std::vector<std::unique_ptr<QObject>> items;
    platform::ArrayController controller;

    explicit Fixture(const QStringList& names)
    {
        controller.setAvoidsEmptySelection(false);
        QVariantList content;
        for (const QString& n : names) {
            auto o = std::make_unique<QObject>();
            o->setObjectName(n);
            o->setProperty("name", n);
            content.append(QVariant::fromValue(o.get()));
            items.push_back(std::move(o));
        }
        controller.setContent(content);
    }
    QVariant at(int i) const { return QVariant::fromValue(items[std::size_t(i)].get()); }
    QStringList arranged() const { return names(controller.arrangedObjects()); }
    QStringList selected() const { return names(controller.selectedObjects()); }
    static QStringList names(const QVariantList& list)
    {
        QStringList out;
        for (const QVariant& v : list)
            out.append(v.value<QObject*>()->objectName());
        return out;
    }
};

QStringList words(const char* text)
{
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

} // namespace

TEST(NSArrayController_ext, FiltersSortsAndSelectsFromText)
{
    tessivar::test::LogCapture log;
    Fixture f(words("b c a"));
    struct FilterCase
    {
        const char* query;
        const char* arranged;
    };
    const FilterCase filters[] = {
        {"name != 'c'", "b a"},
        {"name ==", "b a"}, // not a predicate: the filter stays
        {"", "b c a"},
        {"name BEGINSWITH 'a'", "a"},
    };
    for (const FilterCase& c : filters) {
        setFilterQuery(&f.controller, QString::fromUtf8(c.query));
        EXPECT_EQ(f.arranged(), words(c.arranged)) << c.query;
    }
    setFilterQuery(&f.controller, QString());
    setSortKey(&f.controller, QStringLiteral("name"));
    EXPECT_EQ(f.arranged(), words("a b c"));
    setSortKey(&f.controller, QString());
    EXPECT_EQ(f.arranged(), words("a b c"));

    const FilterCase selections[] = {
        {"name != 'b'", "a c"},
        {"name = ", "a c"}, // not a predicate: the selection stays
        {"name == 'zz'", ""},
        {"TRUEPREDICATE", "a b c"},
    };
    for (const FilterCase& c : selections) {
        selectObjectsMatching(&f.controller, QString::fromUtf8(c.query));
        EXPECT_EQ(f.selected(), words(c.arranged)) << c.query;
    }
    EXPECT_TRUE(log.contains(QStringLiteral("selection predicate not used")));

    // An equal object that is not the same selects nothing.
    QObject twin;
    twin.setObjectName(QStringLiteral("b"));
    twin.setProperty("name", QStringLiteral("b"));
    selectObject(&f.controller, f.at(0));
    EXPECT_EQ(f.selected(), words("b"));
    selectObject(&f.controller, QVariant::fromValue(&twin));
    EXPECT_TRUE(f.selected().isEmpty());
}

TEST(NSArrayController_ext, MovesObjectsAfterTheAnchorAndNumbersThem)
{
    Fixture f(words("a b c d e"));
    // d and b after c; positions from 0 in the new order.
    moveObjectsBeforeSortedByKey(&f.controller, {f.at(3), f.at(1)}, f.at(2), QStringLiteral("pos"));
    const QStringList order = words("a c d b e");
    for (int i = 0; i < int(f.items.size()); ++i) {
        const QObject* o = f.items[std::size_t(i)].get();
        EXPECT_EQ(o->property("pos").toInt(), order.indexOf(o->objectName()))
            << o->objectName().toStdString();
    }
    // An anchor that is not there puts them at the start.
    QObject stranger;
    moveObjectsBeforeSortedByKey(&f.controller, {f.at(4)}, QVariant::fromValue(&stranger),
                                 QStringLiteral("pos"));
    EXPECT_EQ(f.items[4]->property("pos").toInt(), 0);
    EXPECT_EQ(f.items[0]->property("pos").toInt(), 1);
}

TEST(NSArrayController_ext, ViewsReachTheirBoundController)
{
    Fixture f(words("a b c"));
    QListView collection;
    QComboBox popup;
    EXPECT_FALSE(NSCollectionView_ext::selectedObjects(&collection).isValid());
    EXPECT_FALSE(NSCollectionView_ext::objectAtIndex(&collection, 0).isValid());
    EXPECT_FALSE(NSPopUpButton_ext::selectedObject(&popup).isValid());

    Bindings::bind(&collection, QStringLiteral("content"), &f.controller, QStringLiteral("arrangedObjects"));
    f.controller.setSelectionIndex(1);
    EXPECT_EQ(Fixture::names(NSCollectionView_ext::selectedObjects(&collection).toList()), words("b"));
    EXPECT_EQ(Fixture::names(NSCollectionView_ext::objectsAtIndexes(&collection, {2, 0, 7}).toList()),
              words("c a"));
    EXPECT_EQ(NSCollectionView_ext::objectAtIndex(&collection, 2), f.at(2));
    EXPECT_FALSE(NSCollectionView_ext::objectAtIndex(&collection, 3).isValid());

    popup.addItems(words("a b c"));
    Bindings::bind(&popup, QStringLiteral("contentValues"), &f.controller,
                   QStringLiteral("arrangedObjects.name"));
    popup.setCurrentIndex(2);
    EXPECT_EQ(NSPopUpButton_ext::selectedObject(&popup), f.at(2));
    popup.setCurrentIndex(-1);
    EXPECT_FALSE(NSPopUpButton_ext::selectedObject(&popup).isValid());
}
