#include "Stroven/interface/MYBrowser.h"

#include "Stroven/interface/MYBrowserCell_p.h"
#include "Stroven/interface/MYTableView.h"
#include "Stroven/services/MYApplicationDelegate.h"
#include "platform/ipc/ApplicationService.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace stroven;

namespace {

QImage picture(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(QColor(30, 120, 200));
    return image;
}

QVariant item(const QString& name, const QVariantList& children = {})
{
    QVariantMap m{{QStringLiteral("name"), name}, {QStringLiteral("icon"), picture(64)},
                  {QStringLiteral("note"), QStringLiteral("not an image")}};
    if (!children.isEmpty())
        m.insert(QStringLiteral("children"), children);
    return m;
}

struct Fixture
{
    platform::TreeController controller;
    QWidget window;
    MYBrowser* browser = new MYBrowser(&window);
    MYDragController source;
    QPushButton proxy;
    QSignalSpy clicks{&proxy, &QPushButton::clicked};

    explicit Fixture(const QString& titleKey = QStringLiteral("name"), const QString& imageKey = QStringLiteral("icon"))
    {
        controller.setChildrenKeyPath(QStringLiteral("children"));
        controller.setContent({item(QStringLiteral("Photos"), {item(QStringLiteral("Beach")), item(QStringLiteral("Snow"))}),
                               item(QStringLiteral("Letters"))});
        browser->bindContent(&controller);
        browser->setDataSource(&source);
        browser->setActionProxy(&proxy);
        browser->setCellTitleKey(titleKey);
        browser->setCellImageKey(imageKey);
        browser->awakeFromNib();
        window.resize(420, 200);
        browser->setGeometry(0, 0, 420, 200);
    }
    QAbstractItemView* firstColumn() const
    {
        for (QAbstractItemView* c : browser->findChildren<QAbstractItemView*>())
            if (c->rootIndex() == QModelIndex())
                return c;
        return nullptr;
    }
};

} // namespace

TEST(MYBrowser, WakingMakesItsOwnTargetAndTheDataSourceItsDelegate)
{
    Fixture f;
    EXPECT_EQ(f.browser->delegate(), &f.source);
    EXPECT_EQ(f.browser->target(), f.browser);
    EXPECT_EQ(f.browser->doubleAction(), QByteArray("invokeDoubleAction"));
    EXPECT_EQ(f.browser->registeredDropTypes(), f.source.registeredDragTypes());
    EXPECT_TRUE(detail::MYBrowserCell::pendingTitleKey().isEmpty());
    EXPECT_TRUE(detail::MYBrowserCell::pendingImageKey().isEmpty());
    // Accepted, without effect.
    EXPECT_TRUE(f.browser->setProperty("moveOffToRemove", true));
    EXPECT_TRUE(f.browser->setProperty("acceptFirstMouse", true));
}

TEST(MYBrowser, ReturnAndDoubleClickEachClickTheProxyOnceSpaceTogglesThePanel)
{
    platform::ipc::ApplicationService service(QStringLiteral("com.pelvaro.TessivarBrowserTest"));
    MYApplicationDelegate delegate(service);
    Fixture f;
    f.window.show();
    QAbstractItemView* column = f.firstColumn();
    ASSERT_NE(column, nullptr);
    const QModelIndex letters = f.browser->model()->index(1, 0);
    f.browser->setCurrentIndex(letters);
    column->setFocus();
    QTest::keyClick(column, Qt::Key_Return);
    EXPECT_EQ(f.clicks.count(), 1);

    const QPoint at = column->visualRect(letters).center();
    // A click, then the platform's double-click event.
    QTest::mouseClick(column->viewport(), Qt::LeftButton, {}, at);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, column->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(column->viewport(), &dbl);
    QTest::mouseRelease(column->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(f.clicks.count(), 2);

    QTest::keyClick(column, Qt::Key_Space);
    EXPECT_FALSE(platform::preview::PreviewPanel::exists() && platform::preview::PreviewPanel::shared()->isVisible())
        << "without a Quick Look controller";
    MYQuickLookController ql;
    f.browser->setQuickLookController(&ql);
    QTest::keyClick(column, Qt::Key_Space);
    ASSERT_TRUE(platform::preview::PreviewPanel::exists());
    EXPECT_TRUE(platform::preview::PreviewPanel::shared()->isVisible());
    QTest::keyClick(column, Qt::Key_Space);
    EXPECT_FALSE(platform::preview::PreviewPanel::shared()->isVisible());
    EXPECT_EQ(f.clicks.count(), 2);
    f.window.grab().save(QStringLiteral("/tmp/views-browser.png"));
}

TEST(MYBrowser, CellsShowWhatTheirKeysName)
{
    struct Case
    {
        const char* what;
        const char* titleKey;
        const char* imageKey;
        const char* title;
        bool image;
    };
    const QList<Case> cases = {
        {"no keys", "", "", "", false},
        {"title", "name", "", "Letters", false},
        {"image", "", "icon", "", true},
        {"both", "name", "icon", "Letters", true},
        {"a missing image key", "name", "nothing", "Letters", false},
        {"a value that is no image", "name", "note", "Letters", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(QString::fromUtf8(c.titleKey), QString::fromUtf8(c.imageKey));
        detail::MYBrowserCell* cell = f.browser->cell();
        ASSERT_NE(cell, nullptr);
        cell->setObjectValue(f.controller.content().at(1));
        EXPECT_EQ(cell->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(!cell->image().isNull(), c.image);
        if (c.image) {
            EXPECT_EQ(cell->image().size(), QSize(12, 12));
        }
        EXPECT_FALSE(cell->inset());
        EXPECT_EQ(cell->font().pointSize(), 11);
    }

    // Keys set after waking change nothing.
    Fixture f{QString(), QString()};
    f.browser->setCellTitleKey(QStringLiteral("name"));
    f.browser->cell()->setObjectValue(f.controller.content().at(1));
    EXPECT_TRUE(f.browser->cell()->title().isEmpty());
    detail::MYBrowserCell::pendingTitleKey().clear();
}

TEST(MYBrowser, ServicesAndPanelControlUseTheControllersSelection)
{
    struct Source : MYDragController
    {
        QVariantList serviced;
        bool writeObjectsToService(const QVariantList& objects, platform::Pasteboard&) override
        {
            serviced = objects;
            return true;
        }
    };
    Fixture f;
    Source source;
    f.browser->setDataSource(&source);
    const QString type = platform::PasteboardType::String;
    platform::Pasteboard pasteboard;
    EXPECT_EQ(f.browser->validRequestorForSendTypeReturnType(type, QString()), f.browser);
    EXPECT_FALSE(f.browser->writeSelectionToPasteboardTypes(pasteboard, {type}));
    f.controller.setSelectionIndexPaths({{0, 1}});
    EXPECT_TRUE(f.browser->writeSelectionToPasteboardTypes(pasteboard, {type}));
    ASSERT_EQ(source.serviced.size(), 1);
    EXPECT_EQ(source.serviced.first().toMap().value(QStringLiteral("name")), QStringLiteral("Snow"));

    MYQuickLookController ql;
    f.browser->setQuickLookController(&ql);
    auto* panel = platform::preview::PreviewPanel::shared();
    ASSERT_TRUE(f.browser->acceptsPreviewPanelControl(panel));
    f.browser->beginPreviewPanelControl(panel);
    EXPECT_EQ(_global_myqlpreview_owner_view, f.browser);
    EXPECT_EQ(ql.content(), source.serviced);
    delete f.browser;
    EXPECT_EQ(_global_myqlpreview_owner_view, nullptr);
}
