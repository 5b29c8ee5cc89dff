// Commands aimed at another journal from the status menu: which journals are listed, and that a
// command lands in the chosen journal while the current one stays.
#include "Tessivar/journal/OtherJournalProxy.h"

#include "Tessivar/journal/AppDelegate.h"
#include "Tessivar/journal/JournalDocumentStore.h"
#include "Tessivar/journal/JournalFolder.h"
#include "Tessivar/journal/StoreJournals.h"
#include "Tessivar/journal/Top10PanelController.h"
#include "Stroven/interface/MYExpandingMenuItem.h"
#include "platform/controllers/ArrayController.h"
#include "platform/documents/DocumentController.h"
#include "platform/ipc/ApplicationService.h"

#include "platform/ipc/IpcTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessivar;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// Where the application's entry commands go: the context each was given.
class EntryCreator : public QObject
{
    Q_OBJECT
public:
    QList<QObject*> notes;
    Q_INVOKABLE void createNoteInContext(QObject* context) { notes << context; }
};

class OtherJournalProxyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        delegate.entryCreator = &creator;
        documents.setDelegate(&delegate);
        proxy.setMenuAnchor(&menu, menu.addSeparator());
    }
    void TearDown() override { qDeleteAll(controller().documents()); }
    static platform::DocumentController& controller()
    {
        return platform::DocumentController::sharedDocumentController();
    }
    JournalHandle* open(const char* name)
    {
        QString why;
        const QString path = createJournalAt(folder.filePath(S(name)), &why);
        EXPECT_FALSE(path.isEmpty()) << qPrintable(why);
        return documents.handleFor(controller().openDocumentWithContentsOfURLDisplay(QUrl::fromLocalFile(path), false));
    }
    // The item of the journal's submenu with that title.
    QAction* command(const QUrl& journal, const char* title)
    {
        for (QAction* item : menu.actions())
            if (item->menu() && item->data().toUrl() == journal)
                for (QAction* sub : item->menu()->actions())
                    if (sub->text() == S(title))
                        return sub;
        return nullptr;
    }

    QTemporaryDir folder;
    StoreJournals documents{controller()};
    platform::ipc::ApplicationService service{tessivar::test::uniqueServiceName()};
    AppDelegate delegate{service, &documents};
    EntryCreator creator;
    QMenu menu;
    OtherJournalProxy proxy{&delegate, controller()};
};

TEST_F(OtherJournalProxyTest, ListsTheOtherJournalsWithFilesFrontToBack)
{
    JournalHandle* a = open("Alpha");
    delegate.setCurrentJournal(a);
    proxy.menuWillOpen();
    EXPECT_TRUE(proxy.docids().isEmpty());
    EXPECT_FALSE(proxy.journalsItem()->isVisible());

    JournalHandle* b = open("Beta");
    JournalHandle* c = open("Gamma");
    ASSERT_TRUE(documents.openUntitledDocument(nullptr));
    controller().noteDocumentActivated(qobject_cast<platform::Document*>(b->journalObject()));
    proxy.menuWillOpen();
    EXPECT_EQ(proxy.docids(), (QList<QUrl>{b->fileURL(), c->fileURL()}));
    EXPECT_EQ(proxy.otherJournals(), (QStringList{S("Beta"), S("Gamma")}));
    EXPECT_EQ(proxy.arrangedObjects(), proxy.docids());
    // The expanding item is the last journal's; the one before it comes first in the menu.
    EXPECT_TRUE(proxy.journalsItem()->isVisible());
    EXPECT_EQ(proxy.docidsController()->arrangedObjects(), (QVariantList{b->fileURL(), c->fileURL()}));
    EXPECT_EQ(proxy.journalsItem()->data().toUrl(), c->fileURL());
    EXPECT_EQ(proxy.journalsItem()->text(), S("Gamma"));
    QStringList titles;
    for (QAction* item : menu.actions())
        if (item->isVisible() && !item->isSeparator())
            titles << item->text();
    EXPECT_EQ(titles, (QStringList{S("Beta"), S("Gamma")}));
    ASSERT_TRUE(command(c->fileURL(), "New Note"));
    // Opening again replaces the submenus.
    proxy.menuWillOpen();
    int submenus = 0;
    for (QAction* item : menu.actions())
        submenus += item->menu() ? 1 : 0;
    EXPECT_EQ(submenus, 2);
}

TEST_F(OtherJournalProxyTest, ACommandLandsInTheChosenJournalAndTheCurrentOneStays)
{
    JournalHandle* a = open("Alpha");
    JournalHandle* b = open("Beta");
    delegate.setCurrentJournal(a);
    proxy.menuWillOpen();
    command(b->fileURL(), "New Note")->trigger();
    ASSERT_EQ(creator.notes.size(), 1);
    EXPECT_EQ(creator.notes[0], b->managedObjectContext());
    EXPECT_EQ(delegate.currentJournal(), a);

    command(b->fileURL(), "Make Recording Journal")->trigger();
    EXPECT_EQ(delegate.currentJournal(), b);
}

TEST_F(OtherJournalProxyTest, AJournalClosedWhileTheMenuWasOpenChangesNothing)
{
    JournalHandle* a = open("Alpha");
    JournalHandle* b = open("Beta");
    delegate.setCurrentJournal(a);
    proxy.menuWillOpen();
    QAction* note = command(b->fileURL(), "New Note");
    QAction* show = command(b->fileURL(), "Show Window");
    QAction* activate = command(b->fileURL(), "Make Recording Journal");
    const QUrl closed = b->fileURL();
    delete b->journalObject();
    note->trigger();
    activate->trigger();
    EXPECT_TRUE(creator.notes.isEmpty());
    EXPECT_EQ(delegate.currentJournal(), a);

    // "Show Window" neither opens the closed journal again nor shows any other window.
    const auto visibleWindows = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += w->isVisible() ? 1 : 0;
        return n;
    };
    const int shownBefore = visibleWindows();
    show->trigger();
    EXPECT_EQ(visibleWindows(), shownBefore);
    ASSERT_EQ(controller().documents().size(), 1);
    EXPECT_NE(controller().documents().first()->fileURL(), closed);
    EXPECT_EQ(delegate.currentJournal(), a);
}

TEST_F(OtherJournalProxyTest, ShowWindowBringsTheJournalsWindowForward)
{
    JournalHandle* a = open("Alpha");
    QString why;
    const QString path = createJournalAt(folder.filePath(S("Shown")), &why);
    auto* shown = qobject_cast<JournalDocumentStore*>(
        controller().openDocumentWithContentsOfURLDisplay(QUrl::fromLocalFile(path), true));
    ASSERT_TRUE(shown && shown->parentWindow());
    shown->parentWindow()->hide();
    delegate.setCurrentJournal(a);
    proxy.menuWillOpen();
    command(shown->fileURL(), "Show Window")->trigger();
    EXPECT_TRUE(shown->parentWindow()->isVisible());
}

// The Top-10 panel's reveal command brings the current journal's window back, from minimised too.
TEST_F(OtherJournalProxyTest, ThePanelRevealsTheCurrentJournalsWindow)
{
    QString why;
    const QString path = createJournalAt(folder.filePath(S("Current")), &why);
    auto* store = qobject_cast<JournalDocumentStore*>(
        controller().openDocumentWithContentsOfURLDisplay(QUrl::fromLocalFile(path), true));
    ASSERT_TRUE(store && store->parentWindow());
    delegate.setCurrentJournal(documents.handleFor(store));
    store->parentWindow()->showMinimized();
    Top10PanelController panel;
    panel.revealJournalDocument();
    EXPECT_TRUE(store->parentWindow()->isVisible());
    EXPECT_FALSE(store->parentWindow()->isMinimized());
}

} // namespace

#include "OtherJournalProxy_test.moc"
