#include "Tessivar/journal/AppDelegate.h"
#include "Tessivar/journal/DurationFormatter.h"
#include "Tessivar/journal/JournalHandle.h"
#include "Tessivar/journal/StatusImages.h"
#include "platform/controllers/ValueTransformer.h"
#include "platform/ipc/ApplicationService.h"
#include "platform/plist/PropertyList.h"

#include "JournalTesting.h"
#include "platform/ipc/IpcTestSupport.h"

#include <QIcon>
#include <QStandardItemModel>
#include <QTableView>
#include <QUrl>

#include <gtest/gtest.h>

using platform::ValueTransformer;
using namespace tessivar;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

QVariant forward(const char* name, const QVariant& value)
{
    ValueTransformer* t = ValueTransformer::forName(S(name));
    EXPECT_NE(t, nullptr) << name;
    return t ? t->transformedValue(value) : QVariant();
}

QDateTime at(int h, int m, int s = 0, int ms = 0)
{
    return QDateTime(QDate(2026, 12, 19), QTime(h, m, s, ms), Qt::UTC);
}

TEST(JournalValueTransformers, EachClassIsFoundByNameAndAnswersItsTable)
{
    test::TestJournal j;
    JournalEntry* a = j.entry(S("6F1C2A44-0B3D-4E5F-8A9B-0C1D2E3F4A5B"));
    a->setValueForKey(S("start_date"), at(4, 0));
    a->setValueForKey(S("end_date"), at(4, 10, 30, 900));
    JournalEntry* b = j.entry(S("7A2D3B55-1C4E-4F60-9BAC-1D2E3F405B6C"));
    b->setValueForKey(S("start_date"), at(5, 0));
    b->setValueForKey(S("end_date"), at(5, 1));
    JournalEntry* open = j.entry(S("8B3E4C66-2D5F-4071-ACBD-2E3F40516C7D"));
    open->setValueForKey(S("start_date"), at(3, 0));
    const QVariant ea = QVariant::fromValue<QObject*>(a), eb = QVariant::fromValue<QObject*>(b),
                   eo = QVariant::fromValue<QObject*>(open);

    struct Row
    {
        const char* name;
        QVariant in;
        QVariant out;
    };
    const QList<Row> rows{
        {"HasCustomJournalImageTransformer", QUrl::fromLocalFile(S("/j/Images/p1/X_mine.png")), true},
        {"HasCustomJournalImageTransformer", QUrl::fromLocalFile(S("/j/Images/p1/X.png")), QVariant()},
        {"HasCustomJournalImageTransformer", QVariant(), QVariant()},
        {"SumObjectArrayTransformer", QVariantList{ea, eb, eo}, qint64((630 + 60) * 1000)},
        {"SumObjectArrayTransformer", QVariantList(), QVariant()},
        {"SpanObjectArrayTransformer", QVariantList{ea}, qint64(630 * 1000)},
        {"SpanObjectArrayTransformer", QVariantList{ea, eb, eo}, qint64(2 * 3600 * 1000 + 60 * 1000)},
        {"SpanObjectArrayTransformer", QVariant(), QVariant()},
        {"ToggleAutorunTitleTransformer", true, S("Pause")},
        {"ToggleAutorunTitleTransformer", false, S("Start")},
        {"ToggleAutorunTitleTransformer", QVariant(), S("Start")},
        {"CurrentStatTitleTransformer", S("Editor"), S("Editor's Frontmost Window:")},
        {"CurrentStatTitleTransformer", QVariant(), S("Switch to a window to record...")},
        {"FirstValueOnlyTransformer", QVariantList{S("one")}, S("one")},
        {"FirstValueOnlyTransformer", QVariantList{1, 2}, QVariant()},
        {"FirstValueOnlyTransformer", QVariant(), QVariant()},
        {"GoupJournalEntriesTransformer", QVariantList{ea, eb},
         QVariantList{QVariantMap{{S("app_name"), S("xxx")}, {S("children"), QVariantList{ea, eb}}}}},
        {"GoupJournalEntriesTransformer", QVariant(),
         QVariantList{QVariantMap{{S("app_name"), S("xxx")}, {S("children"), QVariantList()}}}},
        {"CurrentTitleTransformer", ea, QString()},
        {"CurrentTitleTransformer", QVariant(), QString()},
        {"CurrentViewTransformer", QUrl::fromLocalFile(S("/v/Work week.tessiview")), S(" \u2014 Work week")},
        {"CurrentViewTransformer", QVariant(), QString()},
        {"IsBookmarkTransformer", 20, true},
        {"IsBookmarkTransformer", 0, QVariant()},
        {"IsBookmarkTransformer", QVariant(), QVariant()},
        {"TagSetterTransformer", S("work  home\twork"), QStringList{S("work"), S("home")}},
        {"TagSetterTransformer", QVariant(), QVariant()},
        {"PathToJournalNameTransformer", S("/x/y.txt"), QString()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(forward(row.name, row.in), row.out) << row.name;

    ValueTransformer* tags = ValueTransformer::forName(S("TagSetterTransformer"));
    ASSERT_TRUE(tags->allowsReverseTransformation());
    EXPECT_EQ(tags->reverseTransformedValue(QVariantList{S("work"), S("home")}).toString().split(u' ').size(),
              2);
    EXPECT_FALSE(tags->reverseTransformedValue(QVariant()).isValid());
    // The status item's own pictures: pause while recording, the recording one otherwise.
    const auto picture = [](const QVariant& icon) { return icon.value<QIcon>().pixmap(22).toImage(); };
    EXPECT_EQ(picture(forward("ToggleAutorunImageTransformer", true)), picture(statusImage(S("pause"))));
    for (const QVariant& off : {QVariant(false), QVariant()})
        EXPECT_EQ(picture(forward("ToggleAutorunImageTransformer", off)),
                  picture(statusImage(S("recording"))));
    EXPECT_NE(picture(statusImage(S("pause"))), picture(statusImage(S("recording"))));
    EXPECT_EQ(forward("UpdateStatusTransformer", QVariant()), true);
}

// What each class tells the interface: the class of its result (none for any object) and whether it
// converts back; only the tag setter does.
TEST(JournalValueTransformers, EachClassAnswersItsResultClassAndReversibility)
{
    struct Row
    {
        const char* name;
        QMetaType result;
        bool reversible = false;
    };
    const QMetaType text = QMetaType::fromType<QString>(), flag = QMetaType::fromType<bool>(),
                    milliseconds = QMetaType::fromType<qint64>();
    const Row rows[] = {
        {"HasCustomJournalImageTransformer", flag},
        {"SumObjectArrayTransformer", milliseconds},
        {"SpanObjectArrayTransformer", milliseconds},
        {"ToggleAutorunTitleTransformer", text},
        {"ToggleAutorunImageTransformer", QMetaType::fromType<QIcon>()},
        {"UpdateStatusTransformer", flag},
        {"CurrentStatTitleTransformer", text},
        {"FirstValueOnlyTransformer", QMetaType()},
        {"GoupJournalEntriesTransformer", QMetaType::fromType<QVariantList>()},
        {"CurrentTitleTransformer", text},
        {"CurrentViewTransformer", text},
        {"PathToJournalNameTransformer", text},
        {"IsBookmarkTransformer", flag},
        {"TagSetterTransformer", QMetaType::fromType<QStringList>(), true},
    };
    for (const Row& row : rows) {
        const ValueTransformer* t = ValueTransformer::forName(S(row.name));
        ASSERT_NE(t, nullptr) << row.name;
        EXPECT_EQ(t->transformedValueType(), row.result) << row.name;
        EXPECT_EQ(t->allowsReverseTransformation(), row.reversible) << row.name;
    }
}

// A journal as the delegate sees it; the title reads its recording flag.
class TitledJournal : public QObject, public JournalHandle
{
public:
    QObject* journalObject() override { return this; }
    QUrl fileURL() const override { return {}; }
    platform::ObjectContext* managedObjectContext() const override { return nullptr; }
    void setAutoRecording(bool on) override { setProperty("autoRecording", on); }
    bool thisSpaceOnly() const override { return false; }
    bool isWindowOnActiveDesktop() const override { return true; }
    QString notesFolder() const override { return {}; }
    bool save(QString*) override { return true; }
    bool saveAs(const QUrl&, QString*) override { return true; }
};

TEST(JournalValueTransformers, TheWindowTitleMarksTheCurrentJournal)
{
    platform::ipc::ApplicationService service(tessivar::test::uniqueServiceName());
    AppDelegate delegate(service, nullptr);
    TitledJournal current, other;
    delegate.setCurrentJournal(&current);
    const QVariant journal = QVariant::fromValue<QObject*>(&current);
    current.setAutoRecording(true);
    EXPECT_EQ(forward("CurrentTitleTransformer", journal), S(" \u2014 recording\u2026"));
    current.setAutoRecording(false);
    EXPECT_EQ(forward("CurrentTitleTransformer", journal), S(" \u2014 active"));
    other.setAutoRecording(true);
    EXPECT_EQ(forward("CurrentTitleTransformer", QVariant::fromValue<QObject*>(&other)), QString());
    delegate.setCurrentJournal(nullptr);
    EXPECT_EQ(forward("CurrentTitleTransformer", journal), QString());
}

TEST(JournalValueTransformers, AJournalNameIsReadFromTheRecordFile)
{
    test::TestJournal j;
    const QString record = j.path(S("p1.TESSIEVENT"));
    ASSERT_TRUE(test::writeFile(record, platform::plist::toData(QVariantMap{
                                            {S("_store_path"), S("/home/u/Journals/Desk/Desk Work.tessivar")},
                                            {S("win_name"), S("x")}})));
    EXPECT_EQ(forward("PathToJournalNameTransformer", QUrl::fromLocalFile(record).toString()),
              S("Desk Work"));
}

TEST(JournalValueTransformers, DurationsReadAsUnits)
{
    const QList<std::pair<qint64, const char*>> rows{
        {999, ""},
        {1000, "1s"},
        {59'999, "59s"},
        {60'000, "1m "},
        {90'000, "1m 30s"},
        {3'661'000, "1h 1m 1s"},
        {7'200'000, "2h "},
        {2'419'200'000, "1M "},
        {29'030'399'999, "11M 3w 6d 23h 59m 59s"},
        {29'030'400'000, "29030400000"},
    };
    for (const auto& [ms, text] : rows)
        EXPECT_EQ(durationFormat(ms), S(text)) << ms;
    DurationFormatter formatter;
    EXPECT_EQ(formatter.stringForObjectValue(29'999), S("-"));
    EXPECT_EQ(formatter.stringForObjectValue(30'000), S("30s"));
}

TEST(JournalValueTransformers, ADurationColumnShowsThroughTheFormatterAndRefusesEditing)
{
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), qint64(90'000));
    QTableView view;
    view.setModel(&model);
    auto* delegate = new platform::FormatterItemDelegate(std::make_shared<DurationFormatter>(), &view);
    view.setItemDelegateForColumn(0, delegate);
    EXPECT_EQ(delegate->displayText(model.index(0, 0).data(), QLocale()), S("1m 30s"));
    QStyleOptionViewItem option;
    EXPECT_EQ(delegate->createEditor(view.viewport(), option, model.index(0, 0)), nullptr);
}

} // namespace
