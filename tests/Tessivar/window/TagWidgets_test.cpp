#include "Tessivar/window/TagWidgets.h"

#include "Tessivar/journal/JournalModel.h"
#include "Tessivar/window/JournalLists.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QPainter>
#include <QStringListModel>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessivar;

namespace {

struct TagJournal
{
    platform::ObjectContext context{journalModel()};

    platform::ManagedObject* tag(const QString& name, bool group = false, QVariant order = {})
    {
        platform::ManagedObject* o = context.insertNewObject(QStringLiteral("TagItem"));
        o->setValueForKey(QStringLiteral("tag_name"), name);
        if (group)
            o->setValueForKey(QStringLiteral("is_group"), true);
        if (order.isValid())
            o->setValueForKey(QStringLiteral("order"), order);
        return o;
    }
};

platform::ManagedObject* managed(const QVariant& v)
{
    return qobject_cast<platform::ManagedObject*>(v.value<QObject*>());
}

TEST(TagItems, NewRowsAreNamedSelectedNumberedAndShownWithTheirProperties)
{
    TagJournal journal;
    journal.tag(QStringLiteral("b"), false, 5);
    journal.tag(QStringLiteral("a"), false, 2);
    TagItems items;
    items.setManagedObjectContext(&journal.context);
    TreeOutlineView list;
    list.bindContent(&items, {{QStringLiteral("Tag"), QStringLiteral("tag_name")}});
    items.setTreeOutlineView(&list);
    list.resize(200, 200);
    list.show();

    items.addGroupItem();
    platform::ManagedObject* group = managed(items.selection());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->valueForKey(QStringLiteral("tag_name")).toString(), QStringLiteral("NewGroup"));
    EXPECT_TRUE(group->valueForKey(QStringLiteral("is_group")).toBool());
    EXPECT_TRUE(list.propertiesPopover()->isVisible());
    EXPECT_EQ(list.propertiesPopover()->nameField()->text(), QStringLiteral("NewGroup"));
    list.propertiesPopover()->hide();

    items.addTagItem();
    platform::ManagedObject* tag = managed(items.selection());
    EXPECT_EQ(tag->valueForKey(QStringLiteral("tag_name")).toString(), QStringLiteral("NewTag"));
    EXPECT_FALSE(tag->valueForKey(QStringLiteral("is_group")).toBool());

    QList<qint64> orders;
    const auto all = journal.context.fetch(QStringLiteral("TagItem"), QStringLiteral("TRUEPREDICATE"));
    for (platform::ManagedObject* o : all.value())
        orders.append(o->valueForKey(QStringLiteral("order")).toLongLong());
    std::sort(orders.begin(), orders.end());
    EXPECT_EQ(orders, (QList<qint64>{1, 2, 3, 4}));
}

TEST(TreeOutlineView, PropertiesNeedASelectedRow)
{
    TagJournal journal;
    journal.tag(QStringLiteral("a"));
    TagItems items;
    items.setAvoidsEmptySelection(false);
    items.setManagedObjectContext(&journal.context);
    items.setSelectionIndexes({});
    TreeOutlineView list;
    list.bindContent(&items, {{QStringLiteral("Tag"), QStringLiteral("tag_name")}});
    list.show();
    list.showProperties();
    EXPECT_FALSE(list.propertiesPopover()->isVisible());
}

struct TokenFieldTest : ::testing::Test
{
    TagJournal journal;
    bool active = true;
    TokenField field;

    void SetUp() override
    {
        journal.tag(QStringLiteral("Work"));
        journal.tag(QStringLiteral("work-notes"));
        journal.tag(QStringLiteral("World"), true);
        journal.tag(QStringLiteral("home"));
        TokenField::setContextSource([this]() { return active ? &journal.context : nullptr; });
        field.resize(300, 28);
        field.show();
        field.lineEdit()->setFocus();
        QApplication::setActiveWindow(&field);
    }
    void TearDown() override { TokenField::setContextSource({}); }

    QStringList offered() const
    {
        auto* model = qobject_cast<QStringListModel*>(field.completer()->model());
        return model ? model->stringList() : QStringList();
    }
};

TEST_F(TokenFieldTest, TypedBeginningOffersTagsOfAnyCaseNeverGroups)
{
    for (const QString& typed : {QStringLiteral("wo"), QStringLiteral("WO"), QStringLiteral("Wo")}) {
        field.lineEdit()->clear();
        QTest::keyClicks(field.lineEdit(), typed);
        QStringList names = offered();
        names.sort();
        EXPECT_EQ(names, (QStringList{QStringLiteral("Work"), QStringLiteral("work-notes")})) << typed.toStdString();
    }
    field.lineEdit()->clear();
    field.setDoAutoComplete(false);
    QTest::keyClicks(field.lineEdit(), QStringLiteral("wo"));
    EXPECT_TRUE(offered().isEmpty());
    field.setDoAutoComplete(true);
    active = false;
    field.lineEdit()->clear();
    QTest::keyClicks(field.lineEdit(), QStringLiteral("w"));
    EXPECT_TRUE(offered().isEmpty()) << "no active journal";
}

TEST_F(TokenFieldTest, EachSeparatorEndsAToken)
{
    for (const char* separator : {",", " ", "'", "\""}) {
        field.setTagsText(QString());
        QTest::keyClicks(field.lineEdit(), QStringLiteral("alpha"));
        QTest::keyClicks(field.lineEdit(), QString::fromLatin1(separator));
        QTest::keyClicks(field.lineEdit(), QStringLiteral("beta"));
        EXPECT_EQ(field.tokens(), QStringList{QStringLiteral("alpha")}) << separator;
        EXPECT_EQ(field.tagsText(), QStringLiteral("alpha beta")) << separator;
    }
    field.setTagsText(QString());
    QTest::keyClicks(field.lineEdit(), QStringLiteral("alpha"));
    QTest::keyClick(field.lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(field.tokens(), QStringList{QStringLiteral("alpha")});
    EXPECT_TRUE(field.lineEdit()->hasFocus()) << "tab ended the token instead of moving on";
}

TEST_F(TokenFieldTest, ChangesAreCountedFromFocusAndFocusSelectsNothing)
{
    field.setTagsText(QStringLiteral("one two"));
    QTest::keyClicks(field.lineEdit(), QStringLiteral("typed"));
    ASSERT_TRUE(field.hasChanges());
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(field.lineEdit(), &out);
    field.lineEdit()->selectAll();
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(field.lineEdit(), &in);
    QCoreApplication::processEvents();
    EXPECT_FALSE(field.hasChanges());
    EXPECT_FALSE(field.lineEdit()->hasSelectedText());
    QTest::keyClicks(field.lineEdit(), QStringLiteral("x"));
    EXPECT_TRUE(field.hasChanges());
}

QImage canvas(int w = 200, int h = 24)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

TEST(TokenPainting, NotchOnlyFromX10AndGreyForTag10)
{
    const QPalette palette;
    for (double x : {4.0, 12.0}) {
        QImage image = canvas();
        {
            QPainter painter(&image);
            TokenAttachmentCell cell;
            cell.drawTokenWithFrame(painter, QRectF(x, 2, 40, 18), palette);
        }
        // Inside the left notch's triangle: the shape starts at x − 3, the notch reaches x + 2.
        const QColor atNotch = image.pixelColor(int(x - 1), 11);
        if (x < 10)
            EXPECT_EQ(atNotch, palette.color(QPalette::Highlight)) << x;
        else
            EXPECT_EQ(atNotch, QColor(Qt::white)) << x;
    }
    QImage image = canvas();
    {
        QPainter painter(&image);
        TokenAttachmentCell cell;
        cell.tag = 10;
        cell.drawTokenWithFrame(painter, QRectF(4, 2, 40, 18), palette);
    }
    EXPECT_EQ(image.pixelColor(20, 11), QColor(Qt::gray));

    TokenCell group;
    group.setIsGroup(true);
    EXPECT_EQ(group.setUpTokenAttachmentCell(QStringLiteral("a")).font.pointSize(), 10);
    EXPECT_TRUE(TokenAttachmentCell::pullDownImage().size() == QSize(10, 12));
}

TEST(TokenField, ChipsAreGreyForTag10AndSmallInAGroupField)
{
    TokenField field;
    QFont big = field.font();
    big.setPointSize(16);
    field.setFont(big);
    field.resize(400, 40);
    field.setTagsText(QStringLiteral("alpha beta"));
    ASSERT_EQ(field.tokenFrames().size(), 2);
    const QRectF plain = field.tokenFrames().constFirst();
    EXPECT_GT(plain.width(), QFontMetricsF(big).horizontalAdvance(QStringLiteral("alpha"))) << "chips take the field's font";

    const auto chipColour = [&field] {
        const QImage image = field.grab().toImage();
        const QRectF chip = field.tokenFrames().at(1);
        // Inside the second chip's point, right of its text.
        return image.pixelColor(QPoint(int(chip.right() + 1), int(chip.center().y())));
    };
    EXPECT_EQ(chipColour(), field.palette().color(QPalette::Highlight));
    field.setTag(10);
    EXPECT_EQ(chipColour(), QColor(Qt::gray));

    field.setIsGroup(true);
    const QRectF group = field.tokenFrames().constFirst();
    EXPECT_LT(group.width(), plain.width()) << "a group's chips use a 10-point font";
}

TEST(SingleTokenCell, TagRowWithoutColourUsesHighlightAndGroupHairlineNeedsRoom)
{
    const QPalette palette;
    SingleTokenCell cell;
    QImage image = canvas();
    {
        QPainter painter(&image);
        cell.drawWithFrame(painter, QRectF(0, 0, 200, 20), QStringLiteral("work"), palette);
    }
    EXPECT_EQ(image.pixelColor(3, 3), palette.color(QPalette::Highlight));
    cell.color = Qt::red;
    image = canvas();
    {
        QPainter painter(&image);
        cell.drawWithFrame(painter, QRectF(0, 0, 200, 20), QStringLiteral("work"), palette);
    }
    EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::red));

    // As the tag list styles a group row.
    cell.isGroup = true;
    cell.color = QColor();
    cell.alignment = Qt::AlignRight;
    cell.textColor = Qt::gray;
    const QString heading = QStringLiteral("Projects");
    const double textWidth = cell.titleWidth(heading);
    struct Case { double width; bool line; };
    for (const Case& c : {Case{textWidth + 40, true}, Case{textWidth + 10, false}}) {
        image = canvas(int(c.width) + 10);
        {
            QPainter painter(&image);
            cell.drawWithFrame(painter, QRectF(0, 0, c.width, 20), heading, palette);
        }
        EXPECT_EQ(image.pixel(1, 7) == palette.color(QPalette::Mid).rgb(), c.line)
            << c.width;
        EXPECT_EQ(image.pixelColor(1, 9), QColor(Qt::white));
    }
}

TEST(ToggleButton, GreyByTag)
{
    for (int tag : {1, 2}) {
        ToggleButton button;
        button.setProperty("tag", tag);
        button.awakeFromNib();
        EXPECT_TRUE(button.isFlat());
        EXPECT_EQ(button.palette().color(QPalette::Button), tag == 1 ? QColor(Qt::lightGray) : QColor(Qt::darkGray));
    }
}

} // namespace
