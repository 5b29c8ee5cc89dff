#include "Stroven/foundation/Bindings.h"
#include "Stroven/interface/MYExpandingMenuItem.h"
#include "Stroven/interface/MYMenuItem.h"
#include "Stroven/interface/MYOpenWithMenuItem.h"
#include "Stroven/interface/MYTableColumnMenu.h"
#include "Stroven/interface/MYTableSortByMenu.h"
#include "platform/controllers/ArrayController.h"
#include "platform/controllers/ArrayControllerItemModel.h"
#include "platform/workspace/Workspace.h"

#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace stroven;

namespace {

QStringList L(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* i : items)
        out.append(QString::fromUtf8(i));
    return out;
}

QVariant named(const char* name)
{
    return QVariantMap{{QStringLiteral("name"), QString::fromUtf8(name)}};
}

QStringList texts(const QMenu& menu)
{
    QStringList out;
    const QList<QAction*> items = menu.actions();
    for (QAction* a : items)
        if (a->isVisible())
            out.append(a->text());
    return out;
}

QImage colour(Qt::GlobalColor c)
{
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

QRgb iconColour(const QAction* a)
{
    return a->icon().pixmap(16, 16).toImage().pixel(8, 8);
}

struct ExpandingFixture
{
    QMenu menu;
    QAction* before = menu.addAction(QStringLiteral("Before"));
    MYExpandingMenuItem* item = new MYExpandingMenuItem(QStringLiteral("Item"), &menu);
    QAction* after;
    platform::ArrayController controller;

    ExpandingFixture()
    {
        menu.addAction(item);
        after = menu.addAction(QStringLiteral("After"));
        item->setDataSource(&controller);
    }
    void bindTitles(const QVariantList& objects)
    {
        controller.setContent(objects);
        Bindings::bind(item, QStringLiteral("title"), &controller, QStringLiteral("arrangedObjects.name"));
    }
};

} // namespace

TEST(MYExpandingMenuItem, TitlesBecomeSiblingsCarryingTheArrangedObjects)
{
    ExpandingFixture f;
    f.bindTitles({named("a"), named("b"), named("c")});
    EXPECT_EQ(texts(f.menu), L({"Before", "a", "b", "c", "After"}));
    const QList<QAction*> items = f.menu.actions();
    EXPECT_EQ(items.at(1)->data(), named("a"));
    EXPECT_EQ(items.at(2)->data(), named("b"));
    EXPECT_EQ(items.at(3), f.item);
    EXPECT_EQ(f.item->data(), named("c"));
    EXPECT_EQ(f.item->expandedItems().size(), 2);

    // A single title next removes the siblings.
    f.controller.setContent({named("d")});
    EXPECT_EQ(texts(f.menu), L({"Before", "d", "After"}));
    EXPECT_TRUE(f.item->expandedItems().isEmpty());
    EXPECT_EQ(f.item->data(), named("d"));
}

TEST(MYExpandingMenuItem, ValuesOtherThanTitleLists)
{
    ExpandingFixture f;
    QMenu sub;
    sub.addAction(QStringLiteral("inner"));
    struct Case
    {
        const char* what;
        QVariant value;
        bool visible, enabled;
        QString text;
        QMenu* submenu;
    };
    const QList<Case> cases = {
        {"a menu", QVariant::fromValue<QObject*>(&sub), true, true, QStringLiteral("Item"), &sub},
        // A hidden action reports itself disabled.
        {"an empty list", QVariantList{}, false, false, QStringLiteral("Item"), &sub},
        {"Untitled", QStringLiteral("Untitled"), false, false, QStringLiteral("Item"), &sub},
        {"a text", QStringLiteral("Named"), false, false, QStringLiteral("Named"), &sub},
        {"nil", QVariant(), false, false, QStringLiteral("Named"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.item->setTitle(c.value);
        EXPECT_EQ(f.item->isVisible(), c.visible);
        EXPECT_EQ(f.item->isEnabled(), c.enabled);
        EXPECT_EQ(f.item->text(), c.text);
        EXPECT_EQ(f.item->menu(), c.submenu);
    }
    // Titles longer than the arranged objects: the missing ones carry nothing.
    f.controller.setContent({named("x")});
    f.item->setTitle(
        QVariantList{QStringLiteral("one"), QVariant::fromValue(nullptr), QStringLiteral("three")});
    EXPECT_EQ(texts(f.menu), L({"Before", "one", "null title", "three", "After"}));
    EXPECT_EQ(f.menu.actions().at(1)->data(), named("x"));
    EXPECT_FALSE(f.item->data().isValid());
}

TEST(MYExpandingMenuItem, HidingTakesTheSiblingsAlongAndSubmenusAreCopied)
{
    ExpandingFixture f;
    QMenu sub;
    QSignalSpy fired(sub.addAction(QStringLiteral("inner")), &QAction::triggered);
    f.item->setMenu(&sub);
    f.bindTitles({named("a"), named("b"), named("c")});
    QAction* first = f.menu.actions().at(1);
    ASSERT_NE(first->menu(), nullptr);
    EXPECT_NE(first->menu(), &sub);
    first->menu()->actions().at(0)->trigger();
    EXPECT_EQ(fired.count(), 1);

    f.item->setHidden(true);
    EXPECT_EQ(texts(f.menu), L({"Before", "After"}));
    f.item->setHidden(false);
    EXPECT_EQ(texts(f.menu), L({"Before", "a", "b", "c", "After"}));
    // A new expansion keeps the hidden state asked for last.
    f.item->setHidden(true);
    f.controller.setContent({named("p"), named("q")});
    EXPECT_EQ(texts(f.menu), L({"Before", "After"}));
}

TEST(MYExpandingMenuItem, ImagesPairWithTitlesOnlyWhenTheCountsMatch)
{
    ExpandingFixture f;
    f.bindTitles({named("a"), named("b"), named("c")});
    f.item->setImage(QVariantList{colour(Qt::red), colour(Qt::green), colour(Qt::blue), colour(Qt::black)});
    for (QAction* a : f.menu.actions())
        EXPECT_TRUE(a->icon().isNull()) << a->text().toStdString();
    f.item->setImage(QVariantList{colour(Qt::red), colour(Qt::green), colour(Qt::blue)});
    const QList<QAction*> items = f.menu.actions();
    EXPECT_EQ(iconColour(items.at(1)), QColor(Qt::red).rgb());
    EXPECT_EQ(iconColour(items.at(2)), QColor(Qt::green).rgb());
    EXPECT_EQ(iconColour(items.at(3)), QColor(Qt::blue).rgb());
}

TEST(MYMenuItem, ADisabledItemPutsItsShortcutAside)
{
    QWidget window;
    auto* item = new MYMenuItem(QStringLiteral("Record"), &window);
    const QKeySequence keys(Qt::CTRL | Qt::Key_R);
    item->setShortcut(keys);
    window.addAction(item);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy fired(item, &QAction::triggered);

    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool responds;
    };
    const QList<Step> steps = {
        {"disabled", [&] { item->setEnabled(false); }, false},
        {"enabled", [&] { item->setEnabled(true); }, true},
        {"disabled twice",
         [&] {
             item->setEnabled(false);
             item->setEnabled(false);
         },
         false},
        {"enabled once", [&] { item->setEnabled(true); }, true},
        {"disabled through its group",
         [&] {
             item->setVisible(true);
             QActionGroup g(nullptr);
             g.addAction(item);
             g.setEnabled(false);
             EXPECT_TRUE(item->shortcut().isEmpty());
             g.setEnabled(true);
             g.removeAction(item);
         },
         true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        fired.clear();
        s.change();
        EXPECT_EQ(item->shortcut().isEmpty(), !s.responds);
        QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(fired.count(), s.responds ? 1 : 0);
    }
    EXPECT_EQ(item->shortcut(), keys);
}

namespace {

struct TableFixture
{
    platform::ArrayController controller;
    platform::ArrayControllerItemModel model{&controller};
    QTreeView table;

    TableFixture()
    {
        model.setColumns({{QStringLiteral("Name"), QStringLiteral("name")},
                          {QStringLiteral("Date"), QStringLiteral("date"), false, {}, QStringLiteral("When")},
                          {QString(), QStringLiteral("flag")},
                          {QStringLiteral("Name"), QStringLiteral("other")}});
        table.setModel(&model);
        Bindings::bind(&table, QStringLiteral("content"), &controller, QStringLiteral("arrangedObjects"));
    }
};

QStringList generated(const QMenu& menu, bool checkedOnly = false)
{
    QStringList out;
    for (QAction* a : menu.actions())
        if (a->property("tag").toInt() == 1234 && (!checkedOnly || a->isChecked()))
            out.append(a->text());
    return out;
}

} // namespace

TEST(MYTableColumnMenu, ListsTitledColumnsOnceAndTogglesThem)
{
    TableFixture f;
    MYTableColumnMenu menu;
    menu.setTableView(&f.table);
    QAction* showAll = menu.addAction(QStringLiteral("Show All"));
    f.table.header()->moveSection(1, 0);
    f.table.setColumnHidden(3, true);
    for (int open = 0; open < 2; ++open)
        emit menu.aboutToShow();
    // Visual order, the tool tip before the header text, the untitled column left out.
    EXPECT_EQ(generated(menu), L({"When", "Name", "Name"}));
    EXPECT_EQ(generated(menu, true), L({"When", "Name"}));
    EXPECT_EQ(menu.actions().first(), showAll);

    // The second "Name" is the hidden column, not the first.
    menu.actions().at(3)->trigger();
    EXPECT_FALSE(f.table.isColumnHidden(3));
    EXPECT_FALSE(f.table.isColumnHidden(0));
    menu.actions().at(2)->trigger();
    EXPECT_TRUE(f.table.isColumnHidden(0));
    EXPECT_FALSE(menu.actions().at(2)->isChecked());

    f.table.setColumnHidden(1, true);
    menu.showAllColumns(nullptr);
    for (int c = 0; c < 4; ++c)
        EXPECT_FALSE(f.table.isColumnHidden(c));
    EXPECT_EQ(generated(menu, true), generated(menu));
    EXPECT_TRUE(menu.actions().contains(showAll));
}

TEST(MYTableColumnMenu, OneMenuHangsUnderOneItemAtATime)
{
    MYTableColumnMenu menu;
    QAction first(QStringLiteral("Columns")), second(QStringLiteral("Columns"));
    menu.resetSubMenu(&first);
    EXPECT_EQ(first.menu(), &menu);
    menu.resetSubMenu(&second);
    EXPECT_EQ(first.menu(), nullptr);
    EXPECT_EQ(second.menu(), &menu);
    EXPECT_EQ(menu.lastParent(), &second);
}

TEST(MYTableSortByMenu, ChecksTheCurrentOrderAndSetsAColumnsPrototype)
{
    TableFixture f;
    MYTableSortByMenu menu;
    menu.setTableView(&f.table);
    menu.addAction(QStringLiteral("fixed"));
    f.controller.setSortDescriptors({platform::SortDescriptor(QStringLiteral("date"))});
    emit menu.aboutToShow();
    EXPECT_EQ(generated(menu), L({"Name", "When", "Name"}));
    EXPECT_EQ(generated(menu, true), L({"When"}));
    EXPECT_EQ(menu.actions().size(), 3) << "every item is rebuilt";

    menu.actions().at(2)->trigger();
    EXPECT_EQ(f.controller.sortDescriptors(),
              QList<platform::SortDescriptor>{platform::SortDescriptor(QStringLiteral("other"))});
    emit menu.aboutToShow();
    EXPECT_EQ(generated(menu, true), L({"Name"}));
    EXPECT_TRUE(menu.actions().at(2)->isChecked());
}

namespace {

class RecordingWorkspace : public platform::workspace::Workspace
{
public:
    QList<QPair<QList<QUrl>, QString>>* openedWith;
    QList<QUrl>* opened;

protected:
    bool openWithDefaultApplication(const QUrl& url) override
    {
        opened->append(url);
        return true;
    }
    bool openWithApplication(const QList<QUrl>& urls, const QString& app) override
    {
        openedWith->append({urls, app});
        return true;
    }
    bool showItems(const QList<QUrl>&) override { return true; }
};

} // namespace

TEST(MYOpenWithMenuItem, ListsLocatedHandlersInOrderAndOpensWithTheChosenOne)
{
    // The system's applications stay out; its MIME database stays in.
    QTemporaryDir system;
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share/mime"), system.path() + QStringLiteral("/mime")));
    qputenv("XDG_DATA_DIRS", system.path().toLocal8Bit());
    const QString apps = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/applications/");
    QDir().mkpath(apps);
    const QString out = system.path() + QStringLiteral("/args");
    const QString script = system.path() + QStringLiteral("/viewer");
    auto write = [](const QString& path, const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + out.toUtf8() + "'\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    write(apps + QStringLiteral("viewer.desktop"),
          "[Desktop Entry]\nType=Application\nName=Viewer\nIcon=viewer\nExec=" + script.toUtf8() +
              " %U\nMimeType=text/plain;\n");
    write(apps + QStringLiteral("ghost.desktop"),
          "[Desktop Entry]\nType=Application\nName=Ghost\nExec=tessivar-no-such-program "
          "%F\nMimeType=text/plain;\n");
    write(apps + QStringLiteral("editor.desktop"),
          "[Desktop Entry]\nType=Application\nName=Editor\nExec=true %F\nMimeType=text/plain;\n");
    write(apps + QStringLiteral("browser.desktop"),
          "[Desktop Entry]\nType=Application\nName=Browser\nExec=" + script.toUtf8() +
              " %u\nMimeType=x-scheme-handler/https;\n");
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QDir().mkpath(config);
    write(config + QStringLiteral("/mimeapps.list"), "[Default Applications]\ntext/plain=viewer.desktop\n");

    QMenu menu;
    auto* item = new MYOpenWithMenuItem(QStringLiteral("Open With"), &menu);
    menu.addAction(item);
    QAction* tail = menu.addAction(QStringLiteral("tail"));
    const QString file = system.path() + QStringLiteral("/notes.txt");
    write(file, "hello");
    const QUrl fileUrl = QUrl::fromLocalFile(file);

    item->setTitle(fileUrl.toString());
    EXPECT_EQ(texts(menu), L({"Open With", "Viewer", "Editor", "tail"}));
    QStringList ids;
    for (QAction* a : item->expandedItems())
        ids.append(a->data().value<detail::NSOpenWithInfo>().appid);
    EXPECT_EQ(ids, L({"viewer.desktop", "editor.desktop"}));
    EXPECT_EQ(item->data().value<detail::NSOpenWithInfo>().url, fileUrl);
    EXPECT_TRUE(item->data().value<detail::NSOpenWithInfo>().appid.isEmpty());
    EXPECT_EQ(menu.actions().last(), tail);

    // The chosen handler is started with the URL in its argument list.
    item->expandedItems().first()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out) && QFileInfo(out).size() > 0; }, 10000));
    QFile args(out);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(args.readAll()).trimmed(), fileUrl.toString());

    // Another value replaces the items; a scheme has its own handlers; bad URLs give none.
    item->setTitle(QStringLiteral("https://example.invalid/x"));
    EXPECT_EQ(texts(menu), L({"Open With", "Browser", "tail"}));
    item->setTitle(QStringLiteral("http://[bad"));
    EXPECT_EQ(texts(menu), L({"Open With", "tail"}));
    item->setTitle(QVariant());
    EXPECT_EQ(texts(menu), L({"Open With", "tail"}));

    // The item itself opens with the default application.
    QList<QPair<QList<QUrl>, QString>> openedWith;
    QList<QUrl> opened;
    auto ws = std::make_unique<RecordingWorkspace>();
    ws->openedWith = &openedWith;
    ws->opened = &opened;
    platform::workspace::Workspace::setShared(std::move(ws));
    item->setTitle(fileUrl.toString());
    item->trigger();
    EXPECT_EQ(opened, QList<QUrl>{fileUrl});
    item->expandedItems().at(1)->trigger();
    ASSERT_EQ(openedWith.size(), 1);
    EXPECT_EQ(openedWith.first().second, QStringLiteral("editor.desktop"));
    platform::workspace::Workspace::setShared(nullptr);
}
