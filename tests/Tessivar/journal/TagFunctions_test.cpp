// Tag functions, tag items and renaming a tag in the entries of its journal.
#include "JournalTesting.h"

#include "Tessivar/journal/JournalHooks.h"
#include "Tessivar/journal/TagFunctions.h"
#include "Tessivar/journal/TagItem.h"
#include "platform/events/TimedCalls.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace tessivar;
using tessivar::test::TestJournal;

namespace {

// Any object with a "tags" key.
class Tagged : public platform::KeyValueObject
{
public:
    explicit Tagged(const QString& tags) : tags(tags) {}
    QVariant valueForKey(const QString& key) const override
    {
        return key == QStringLiteral("tags") ? QVariant(tags) : QVariant();
    }
    bool setValueForKey(const QString& key, const QVariant& value) override
    {
        if (key != QStringLiteral("tags"))
            return false;
        tags = value.toString();
        return true;
    }
    QString tags;
};

QStringList list(const char* words)
{
    return QString::fromUtf8(words).split(u' ', Qt::SkipEmptyParts);
}

QStringList tagNames(platform::ObjectContext* context)
{
    QStringList names;
    const auto tags = context->fetch(QStringLiteral("TagItem"), QStringLiteral("TRUEPREDICATE"));
    for (platform::ManagedObject* tag : *tags)
        names << tag->valueForKey(QStringLiteral("tag_name")).toString();
    names.sort();
    return names;
}

TagItem* tagNamed(platform::ObjectContext* context, const QString& name)
{
    const auto found = context->fetch(QStringLiteral("TagItem"), QStringLiteral("tag_name == %@"), {name});
    return found && !found->isEmpty() ? qobject_cast<TagItem*>(found->first()) : nullptr;
}

} // namespace

TEST(TagFunctions, Table)
{
    const struct
    {
        const char* tags;
        const char* op; // has, single, reset, set, remove
        const char* names;
        const char* result; // tags afterwards, the list, or "YES"/"NO"
    } cases[] = {
        {"c b a", "has", "b", "YES"},
        {"c b a", "has", "x a", "YES"},
        {"c b a", "has", "x", "NO"},
        {"a\nb\tc", "has", "c", "YES"},
        {"", "has", "a", "NO"},
        {"c b a b", "single", "", "c b a"},
        {"x", "reset", "c a b", "a b c"},
        {"c a", "set", "b", "a b c"},
        {"c a a", "set", "a", "a c"},
        {"c b a b", "remove", "b", "c a"},
        {"c b a b", "remove", "x c", "b a b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.tags);
        Tagged entry(QString::fromUtf8(c.tags));
        const QStringList names = list(c.names);
        const QString op = QString::fromLatin1(c.op);
        QString result;
        if (op == QStringLiteral("has")) {
            result = hasTags(&entry, names) ? QStringLiteral("YES") : QStringLiteral("NO");
        } else if (op == QStringLiteral("single")) {
            result = getTagsSingle(&entry).join(u' ');
        } else {
            if (op == QStringLiteral("reset"))
                resetTags(&entry, names);
            else if (op == QStringLiteral("set"))
                setTags(&entry, names);
            else
                removeTags(&entry, names);
            result = entry.tags;
        }
        EXPECT_EQ(result, QString::fromUtf8(c.result));
    }
    // Plain code-unit order: upper case first, accents last.
    EXPECT_EQ(makeProperTags(list("b B a \u00e1 A")), list("A B a b \u00e1"));
}

TEST(TagFunctions, EnsureTagExistsAndTheEntrySetter)
{
    TestJournal journal;
    auto* ctx = journal.context.get();
    EXPECT_TRUE(ensureTagExists(ctx, QStringLiteral("work")));
    EXPECT_TRUE(ensureTagExists(ctx, QStringLiteral("work")));
    EXPECT_TRUE(ensureTagExists(ctx, QStringLiteral(" ")));
    EXPECT_EQ(tagNames(ctx), list("work"));
    // Through an entry, the functions make the items its tags need.
    JournalEntry* e = journal.entry();
    setTags(e, list("home work"));
    EXPECT_EQ(e->valueForKey(QStringLiteral("tags")).toString(), QStringLiteral("home work"));
    EXPECT_EQ(tagNames(ctx), list("home work"));
}

TEST(TagFunctions, ActiveTagsJoinActiveItemsAndTheSelection)
{
    TestJournal journal;
    auto* ctx = journal.context.get();
    for (const char* name : {"zeta", "alpha", "beta"}) {
        ensureTagExists(ctx, QString::fromLatin1(name));
        tagNamed(ctx, QString::fromLatin1(name))
            ->setValueForKey(QStringLiteral("active"), qstrcmp(name, "beta") != 0);
    }
    EXPECT_EQ(activeTags(ctx), QStringLiteral("alpha zeta"));
    setSelectedTagNamesProvider([] { return list("mid alpha"); });
    EXPECT_EQ(activeTags(ctx), QStringLiteral("alpha mid zeta"));
    setSelectedTagNamesProvider(nullptr);
}

TEST(TagItem, RenamingANonGroupTagRenamesItInTheEntries)
{
    TestJournal journal;
    auto* ctx = journal.context.get();
    JournalEntry* exact = journal.entry();
    exact->setValueForKey(QStringLiteral("tags"), QStringLiteral("zz old"));
    JournalEntry* longer = journal.entry();
    longer->setValueForKey(QStringLiteral("tags"), QStringLiteral("older"));
    JournalEntry* both = journal.entry();
    both->setValueForKey(QStringLiteral("tags"), QStringLiteral("newtag old"));
    TagItem* tag = tagNamed(ctx, QStringLiteral("old"));
    ASSERT_NE(tag, nullptr);

    tag->setValueForKey(QStringLiteral("tag_name"), QStringLiteral("new tag"));
    EXPECT_EQ(tag->tagName(), QStringLiteral("newtag"));
    EXPECT_EQ(exact->valueForKey(QStringLiteral("tags")).toString(), QStringLiteral("zz old")); // 0.1 s later
    QTest::qWait(250);
    EXPECT_EQ(exact->valueForKey(QStringLiteral("tags")).toString(), QStringLiteral("newtag zz"));
    EXPECT_EQ(longer->valueForKey(QStringLiteral("tags")).toString(), QStringLiteral("older"));
    EXPECT_EQ(both->valueForKey(QStringLiteral("tags")).toString(), QStringLiteral("newtag"));

    // Names that come out empty are ignored; blanks of every kind go.
    tag->setValueForKey(QStringLiteral("tag_name"), QStringLiteral(" \t "));
    tag->setValueForKey(QStringLiteral("tag_name"), QVariant());
    EXPECT_EQ(tag->tagName(), QStringLiteral("newtag"));
    tag->setValueForKey(QStringLiteral("tag_name"), QStringLiteral("a\tb\nc"));
    EXPECT_EQ(tag->tagName(), QStringLiteral("abc"));
}

TEST(TagItem, GroupsKeepTheirSpacesAndRenameNothing)
{
    TestJournal journal;
    auto* ctx = journal.context.get();
    auto* group = qobject_cast<TagItem*>(ctx->insertNewObject(QStringLiteral("TagItem")));
    group->setValueForKey(QStringLiteral("is_group"), true);
    group->setValueForKey(QStringLiteral("tag_name"), QStringLiteral("My Group"));
    JournalEntry* e = journal.entry();
    e->setValueForKey(QStringLiteral("tags"), QStringLiteral("My Group"));
    group->setValueForKey(QStringLiteral("tag_name"), QStringLiteral("Other Group"));
    EXPECT_EQ(group->tagName(), QStringLiteral("Other Group"));
    EXPECT_EQ(platform::TimedCalls::instance().pendingCount(), 0);
}

TEST(TagItem, RenameWorksInTheTagsOwnJournal)
{
    TestJournal mine, other;
    JournalEntry* a = mine.entry();
    a->setValueForKey(QStringLiteral("tags"), QStringLiteral("old"));
    JournalEntry* b = other.entry();
    b->setValueForKey(QStringLiteral("tags"), QStringLiteral("old"));
    tagNamed(mine.context.get(), QStringLiteral("old"))
        ->setValueForKey(QStringLiteral("tag_name"), QStringLiteral("new"));
    QTest::qWait(250);
    EXPECT_EQ(a->valueForKey(QStringLiteral("tags")).toString(), QStringLiteral("new"));
    EXPECT_EQ(b->valueForKey(QStringLiteral("tags")).toString(), QStringLiteral("old"));
    EXPECT_EQ(tagNames(other.context.get()), list("old"));

    // A journal that closes before the rename runs takes the renamer with it.
    auto closing = std::make_unique<TestJournal>();
    closing->entry()->setValueForKey(QStringLiteral("tags"), QStringLiteral("x"));
    tagNamed(closing->context.get(), QStringLiteral("x"))
        ->setValueForKey(QStringLiteral("tag_name"), QStringLiteral("y"));
    closing.reset();
    QTest::qWait(250);
    EXPECT_EQ(platform::TimedCalls::instance().pendingCount(), 0);
}
