#include "Stroven/SSBViews/SSBTemplateView.h"

#include "Stroven/foundation/Bindings.h"
#include "Stroven/interface/MYQuickLookController.h"
#include "WebTestSupport.h"
#include "platform/controllers/ArrayController.h"
#include "platform/desktop/VirtualClock.h"
#include "platform/store/InMemoryStore.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/Model.h"
#include "platform/store/ObjectContext.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace stroven;
using namespace tessivar::test;
using platform::ManagedObject;

namespace {

class RecordingTemplateView : public SSBTemplateView
{
public:
    using SSBTemplateView::SSBTemplateView;
    bool inCallback = false;
    QList<QPair<QVariant, QVariantMap>> updates;

    QVariant ssbcallbackData(const QString& message, const QVariant& data) override
    {
        inCallback = true;
        const QVariant answer = SSBTemplateView::ssbcallbackData(message, data);
        inCallback = false;
        return answer;
    }
    QVariant objectUpdateForDictionary(const QVariant& object, const QVariantMap& dictionary) override
    {
        updates.append({object, dictionary});
        return SSBTemplateView::objectUpdateForDictionary(object, dictionary);
    }
};

// Journal-like objects in a context, shown by a controller, and a template view on them.
struct Fixture
{
    std::shared_ptr<platform::Model> model = [] {
        auto m = std::make_shared<platform::Model>(QStringLiteral("Entries"), 1);
        m->addEntity(QStringLiteral("Entry")).addAttribute(QStringLiteral("name"), platform::AttributeType::String);
        return m;
    }();
    platform::ObjectContext context{model};
    platform::ArrayController controller;
    QList<ManagedObject*> objects;
    QWidget window;
    RecordingTemplateView* view = nullptr;
    QPushButton proxy;
    int clicks = 0;
    int clicksInsideCallback = 0;

    explicit Fixture(int count = 3)
    {
        EXPECT_TRUE(context.setPersistentStore(std::make_unique<platform::InMemoryStore>(model)));
        for (int i = 0; i < count; ++i) {
            ManagedObject* o = context.insertNewObject(QStringLiteral("Entry"));
            o->setValueForKey(QStringLiteral("name"), QStringLiteral("entry %1").arg(i));
            objects.append(o);
        }
        controller.setManagedObjectContext(&context);
        controller.setEntityName(QStringLiteral("Entry"));
        window.setLayout(new QVBoxLayout);
        view = new RecordingTemplateView(&window);
        window.layout()->addWidget(view);
        window.resize(400, 300);
        view->setContent(&controller);
        view->setActionProxy(&proxy);
        QObject::connect(&proxy, &QPushButton::clicked, [this] {
            ++clicks;
            clicksInsideCallback += view->inCallback ? 1 : 0;
        });
        view->setBundlePath(fixture(QStringLiteral("page.html")));
        EXPECT_TRUE(waitForLoad(*view, [this] { view->awakeFromNib(); }));
    }

    QString id(int i) const { return objects[i]->objectIDString(); }
    QVariant object(int i) const { return QVariant::fromValue<QObject*>(objects[i]); }
    QString received() { return evaluate(*view, QStringLiteral("JSON.stringify(received)")).toString(); }
};

} // namespace

TEST(SSBTemplateView, ShowingSendsUpdatedThenSelectedAndHiddenViewsSendNothing)
{
    Fixture f;
    ASSERT_EQ(f.controller.arrangedCount(), 3);
    f.controller.setSelectedObjects({f.object(1)});
    QTest::qWait(200);
    EXPECT_EQ(f.received(), QStringLiteral("[]"));

    f.window.show();
    ASSERT_TRUE(waitForScript(*f.view, QStringLiteral("received.length == 2")));
    EXPECT_EQ(f.received(), QStringLiteral("[[\"updated\",null],[\"selected\",[\"%1\"]]]").arg(f.id(1)));

    f.window.hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.view->isStarted(); }, kPageWaitMs));
    f.controller.setSelectedObjects({f.object(2)});
    f.context.insertNewObject(QStringLiteral("Entry"));
    QTest::qWait(200);
    EXPECT_EQ(evaluate(*f.view, QStringLiteral("received.length")).toInt(), 2);
}

TEST(SSBTemplateView, SelectFromThePageSelectsAndDoubleSelectClicks)
{
    auto clock = std::make_unique<platform::VirtualClock>();
    platform::VirtualClock* time = clock.get();
    platform::Clock::setShared(std::move(clock));
    Fixture f;

    struct Case { const char* name; QList<int> picks; double apart; int clicks; };
    for (const Case& c : {Case{"same, 0.3 s", {0, 0}, 0.3, 1}, Case{"same, 0.6 s", {0, 0}, 0.6, 0},
                          Case{"A, B, B", {0, 1, 1}, 0.1, 1}}) {
        f.clicks = 0;
        time->advance(10); // forget the previous case
        for (int pick : c.picks) {
            evaluate(*f.view, QStringLiteral("ssbcallback('select', '%1'); true").arg(f.id(pick)));
            time->advance(c.apart);
        }
        QTest::qWait(50);
        EXPECT_EQ(f.clicks, c.clicks) << c.name;
        EXPECT_EQ(f.controller.selectedObjects(), QVariantList{f.object(c.picks.last())}) << c.name;
    }
    EXPECT_EQ(f.clicksInsideCallback, 0);
    EXPECT_EQ(f.view->selectedObjects(), QVariantList{f.object(1)});
    EXPECT_EQ(f.view->lastRecID(), f.id(1));

    evaluate(*f.view, QStringLiteral("ssbcallback('select', 'x-tessivar://nobody/Entry/p99'); true"));
    EXPECT_TRUE(f.controller.selectedObjects().isEmpty());
    EXPECT_TRUE(f.view->selectedObjects().isEmpty());
    // Other messages are ignored and answer nothing.
    EXPECT_EQ(evaluate(*f.view, QStringLiteral("String(ssbcallback('other', 1))")).toString(), QStringLiteral("null"));
    platform::Clock::setShared(nullptr);
}

TEST(SSBTemplateView, PageDataAndPostedUpdates)
{
    Fixture f;
    f.controller.setSelectedObjects({f.object(0), f.object(2)});
    f.window.show();
    ASSERT_TRUE(waitForScript(*f.view, QStringLiteral("received.length == 2")));
    // The page's object ids are the ids its selection messages use.
    EXPECT_TRUE(evaluate(*f.view, QStringLiteral(
        "var x = new XMLHttpRequest(); x.open('GET', '/ssb-json/allEntries.json', false);"
        "x.send(); var ids = JSON.parse(x.responseText).map(function (o) { return o.objectid; });"
        "var sel = received[1][1]; ids.length == 3 && sel.length == 2 && sel.every(function (s) { return ids.indexOf(s) >= 0; })"))
                    .toBool());

    const QString post = QStringLiteral(
        "(function(){var x=new XMLHttpRequest();x.open('POST','ssb-json:///'+encodeURIComponent('%1'),false);"
        "x.setRequestHeader('ssb-body', btoa('%2'));x.send();return x.status+':'+x.responseText;})()");
    EXPECT_EQ(evaluate(*f.view, post.arg(f.id(1), QStringLiteral("{\"name\":\"changed\"}"))).toString(),
              QStringLiteral("200:\"OK\""));
    ASSERT_EQ(f.view->updates.size(), 1);
    EXPECT_EQ(f.view->updates[0].first, f.object(1));
    EXPECT_EQ(f.view->updates[0].second.value(QStringLiteral("name")), QStringLiteral("changed"));
    EXPECT_EQ(f.objects[1]->valueForKey(QStringLiteral("name")), QStringLiteral("entry 1"));

    EXPECT_EQ(evaluate(*f.view, post.arg(QStringLiteral("nobody"), QStringLiteral("{}"))).toString(), QStringLiteral("200:\"OK\""));
    EXPECT_EQ(evaluate(*f.view, post.arg(f.id(1), QStringLiteral("not json"))).toString(), QStringLiteral("200:\"OK\""));
    EXPECT_EQ(f.view->updates.size(), 1);
}

TEST(SSBTemplateView, EntryLimit)
{
    for (const auto& [count, expected] : {std::pair{99, 99}, std::pair{100, 100}, std::pair{101, 100}}) {
        platform::ArrayController controller;
        QVariantList content;
        for (int i = 0; i < count; ++i)
            content.append(QVariantMap{{QStringLiteral("n"), i}});
        controller.setContent(content);
        SSBTemplateView view;
        view.setContent(&controller);
        view.awakeFromNib();
        EXPECT_EQ(view.maxItemCount(), 100);
        EXPECT_EQ(view.handleAllEntries().toList().size(), expected) << count;
    }
}

TEST(SSBTemplateView, FreeingAStartedViewStopsIt)
{
    auto f = std::make_unique<Fixture>();
    f->window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->view->isStarted(); }, kPageWaitMs));
    delete f->view;
    // Nothing observes the controller any more.
    f->controller.setSelectedObjects({f->object(0)});
    f->context.insertNewObject(QStringLiteral("Entry"));
    QTest::qWait(50);
}

TEST(SSBTemplateView, QuickLookControl)
{
    platform::ArrayController controller;
    controller.setContent({QStringLiteral("a"), QStringLiteral("b")});
    SSBTemplateView view;
    view.setContent(&controller);
    EXPECT_FALSE(view.acceptsPreviewPanelControl(nullptr));

    MYQuickLookController quickLook;
    view.setQuickLookController(&quickLook);
    EXPECT_TRUE(view.acceptsPreviewPanelControl(nullptr));
    view.beginPreviewPanelControl(nullptr);
    EXPECT_EQ(quickLook.currentView(), &view);
    const auto binding = Bindings::infoForBinding(&quickLook, QStringLiteral("content"));
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->observedObject, &controller);
    EXPECT_EQ(binding->observedKeyPath, QStringLiteral("selectedObjects"));
    controller.setSelectionIndex(1);
    EXPECT_EQ(quickLook.content(), QVariantList{QStringLiteral("b")});

    view.endPreviewPanelControl(nullptr);
    EXPECT_FALSE(Bindings::infoForBinding(&quickLook, QStringLiteral("content")));
}
