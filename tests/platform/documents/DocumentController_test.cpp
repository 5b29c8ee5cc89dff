#include "DocumentTesting.h"

#include "platform/defaults/UserDefaults.h"
#include "platform/documents/WindowController.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace platform;
using namespace tessivar::test;

namespace {

class TwoWindowNotebook : public Notebook
{
public:
    int loads = 0;
    void makeWindowControllers() override
    {
        addWindowController(new WindowController);
        addWindowController(new WindowController);
    }
    void windowControllerDidLoadNib(WindowController*) override { ++loads; }
};

class DocumentControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        registerNotebook(controller);
        fakeDialogs();
        fakePanels();
    }

    // A saved notebook file with one item, not open.
    QUrl notebookFile(const QString& name)
    {
        Notebook* d = static_cast<Notebook*>(controller.openUntitledDocumentAndDisplay(false));
        d->add(name);
        const QUrl url = QUrl::fromLocalFile(dir.path() + u'/' + name + QStringLiteral(".nbk"));
        EXPECT_TRUE(
            d->saveToURLOfTypeForSaveOperation(url, kNotebookType, Document::SaveOperation::SaveAs, nullptr));
        d->close();
        processDeletes();
        return url;
    }
    Notebook* openEdited(const QString& name)
    {
        auto* d = static_cast<Notebook*>(
            controller.openDocumentWithContentsOfURLDisplay(notebookFile(name), false));
        d->add(name + QStringLiteral(" more"));
        return d;
    }
    int dialogCount() const { return int(fakeDialogs().requests().size()); }

    QTemporaryDir dir;
    DocumentController controller;
};

TEST_F(DocumentControllerTest, TypesAreFoundByExtensionWithoutRegardToCase)
{
    controller.registerDocumentType(
        {QStringLiteral("com.example.view"), {QStringLiteral("nbview")}, nullptr});
    EXPECT_EQ(controller.defaultType(), kNotebookType);
    const struct
    {
        const char* file;
        QString type;
    } cases[] = {
        {"/x/a.nbk", kNotebookType},
        {"/x/a.NBK", kNotebookType},
        {"/x/a.nbview", QStringLiteral("com.example.view")},
        {"/x/a.nbk.txt", QString()},
        {"/x/nbk", QString()},
    };
    for (const auto& c : cases) {
        QString why;
        const QString type =
            controller.typeForContentsOfURL(QUrl::fromLocalFile(QString::fromUtf8(c.file)), &why);
        EXPECT_EQ(type, c.type) << c.file;
        EXPECT_EQ(why.isEmpty(), !c.type.isEmpty()) << c.file;
    }
}

TEST_F(DocumentControllerTest, OpeningWithAndWithoutDisplay)
{
    const QUrl file = notebookFile(QStringLiteral("one"));
    auto* quiet = static_cast<Notebook*>(controller.openDocumentWithContentsOfURLDisplay(file, false));
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(quiet->names(), QStringList{QStringLiteral("one")});
    EXPECT_TRUE(quiet->windowControllers().isEmpty());
    EXPECT_EQ(controller.openDocumentWithContentsOfURLDisplay(file, true), quiet)
        << "an open file is not opened twice";
    ASSERT_EQ(quiet->windowControllers().size(), 1) << "displaying later makes the windows";
    EXPECT_TRUE(quiet->windowControllers().first()->window()->isVisible());
    EXPECT_EQ(quiet->windowControllers().first()->window()->windowTitle(), QStringLiteral("one.nbk[*]"));

    QString why;
    EXPECT_EQ(controller.openDocumentWithContentsOfURLDisplay(
                  QUrl::fromLocalFile(dir.path() + QStringLiteral("/none.nbk")), true, &why),
              nullptr);
    EXPECT_TRUE(why.contains(QStringLiteral("no such file")));
    EXPECT_EQ(controller.documents().size(), 1);
}

TEST_F(DocumentControllerTest, UntitledDocumentsAreNumbered)
{
    Document* first = controller.openUntitledDocumentAndDisplay(false);
    Document* second = controller.openUntitledDocumentAndDisplay(true);
    EXPECT_EQ(first->displayName(), QStringLiteral("Untitled"));
    EXPECT_EQ(second->displayName(), QStringLiteral("Untitled 2"));
    EXPECT_EQ(first->fileType(), kNotebookType);
    EXPECT_EQ(controller.documents(), (QList<Document*>{second, first})) << "the newest is in front";
}

TEST_F(DocumentControllerTest, RecentDocumentsAreKeptInTheUserDefaultsMostRecentFirst)
{
    QList<QUrl> files;
    for (int i = 0; i < 12; ++i)
        files << QUrl::fromLocalFile(dir.path() + QStringLiteral("/n%1.nbk").arg(i));
    for (const QUrl& u : std::as_const(files))
        controller.noteNewRecentDocumentURL(u);
    controller.noteNewRecentDocumentURL(files[5]);
    const QList<QUrl> recent = controller.recentDocumentURLs();
    ASSERT_EQ(recent.size(), 10);
    EXPECT_EQ(recent[0], files[5]);
    EXPECT_EQ(recent[1], files[11]);
    EXPECT_EQ(recent.count(files[5]), 1);
    EXPECT_FALSE(recent.contains(files[0]));
    EXPECT_EQ(UserDefaults::standard().arrayForKey(QStringLiteral("recent_documents")).value(0).toString(),
              files[5].toString());

    const QUrl opened = notebookFile(QStringLiteral("seen"));
    EXPECT_EQ(controller.recentDocumentURLs().value(0), opened) << "a save notes its file";
    controller.clearRecentDocuments();
    EXPECT_TRUE(controller.recentDocumentURLs().isEmpty());
}

TEST_F(DocumentControllerTest, ActivatedWindowsBringTheirDocumentToTheFront)
{
    Document* a = controller.openDocumentWithContentsOfURLDisplay(notebookFile(QStringLiteral("a")), true);
    Document* b = controller.openDocumentWithContentsOfURLDisplay(notebookFile(QStringLiteral("b")), true);
    ASSERT_EQ(controller.documents(), (QList<Document*>{b, a}));
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(a->windowControllers().first()->window(), &activate);
    EXPECT_EQ(controller.documents(), (QList<Document*>{a, b}));
    EXPECT_EQ(controller.currentDocument(), a);
}

TEST_F(DocumentControllerTest, CloseReviewAnswers)
{
    const struct
    {
        int button;
        bool closes;
        bool savedTwoItems;
    } cases[] = {{0, true, true}, {1, true, false}, {2, false, false}};
    for (const auto& c : cases) {
        Notebook* d = openEdited(QStringLiteral("r%1").arg(c.button));
        const QString file = d->fileURL().toLocalFile();
        const int before = dialogCount();
        fakeDialogs().answer(c.button);
        EXPECT_EQ(d->canCloseDocument(), c.closes) << c.button;
        ASSERT_EQ(dialogCount(), before + 1);
        const dialogs::DialogRequest asked = fakeDialogs().requests().last();
        EXPECT_EQ(asked.buttons, (QStringList{QStringLiteral("Save"), QStringLiteral("Don't Save"),
                                              QStringLiteral("Cancel")}));
        EXPECT_TRUE(asked.title.contains(QStringLiteral("“r%1.nbk”").arg(c.button)));
        EXPECT_EQ(namesInFile(file).size(), c.savedTwoItems ? 2 : 1) << c.button;
        EXPECT_EQ(d->isDocumentEdited(), !c.savedTwoItems) << c.button;
        d->close();
        processDeletes();
    }

    // Nothing to save: no question.
    auto* clean =
        controller.openDocumentWithContentsOfURLDisplay(notebookFile(QStringLiteral("clean")), false);
    const int before = dialogCount();
    EXPECT_TRUE(clean->canCloseDocument());
    EXPECT_EQ(dialogCount(), before);

    // Saving an untitled document asks for a file; cancelling the panel keeps it open.
    auto* fresh = static_cast<Notebook*>(controller.openUntitledDocumentAndDisplay(false));
    fresh->add(QStringLiteral("x"));
    fakeDialogs().answer(0);
    EXPECT_FALSE(fresh->canCloseDocument());
    ASSERT_FALSE(fakePanels().saveRequests().isEmpty());
    EXPECT_EQ(fakePanels().saveRequests().last().allowedExtensions, QStringList{QStringLiteral("nbk")});
    EXPECT_EQ(fakePanels().saveRequests().last().nameFieldStringValue, fresh->displayName());
    fakeDialogs().answer(0);
    fakePanels().answerSave(dir.path() + QStringLiteral("/chosen"));
    EXPECT_TRUE(fresh->canCloseDocument());
    EXPECT_EQ(fresh->fileURL(), QUrl::fromLocalFile(dir.path() + QStringLiteral("/chosen.nbk")));
}

TEST_F(DocumentControllerTest, ClosingWindowsClosesTheDocumentWithItsLastWindowAfterTheReview)
{
    auto* d = new TwoWindowNotebook;
    ASSERT_TRUE(d->initWithContentsOfURLOfType(notebookFile(QStringLiteral("w")), kNotebookType, nullptr));
    controller.addDocument(d);
    d->showWindows();
    ASSERT_EQ(d->windowControllers().size(), 2);
    EXPECT_EQ(d->loads, 2);
    d->add(QStringLiteral("unsaved"));
    QPointer<Document> alive(d);

    const int before = dialogCount();
    d->windowControllers().first()->window()->close();
    processDeletes();
    EXPECT_EQ(dialogCount(), before) << "another window still shows the document";
    ASSERT_EQ(d->windowControllers().size(), 1);

    QWidget* last = d->windowControllers().first()->window();
    fakeDialogs().answer(2); // Cancel
    last->close();
    processDeletes();
    ASSERT_TRUE(alive);
    EXPECT_TRUE(last->isVisible()) << "a cancelled review keeps the window";
    EXPECT_EQ(controller.documents(), QList<Document*>{d});

    fakeDialogs().answer(1); // Don't Save
    last->close();
    processDeletes();
    EXPECT_FALSE(alive);
    EXPECT_TRUE(controller.documents().isEmpty());
}

TEST_F(DocumentControllerTest, AWindowWithoutADocumentIsOnlyHiddenWhenClosed)
{
    WindowController panel(QStringLiteral("Panel"));
    panel.showWindow();
    QPointer<QWidget> window = panel.window();
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_TRUE(window->close()) << "the close is accepted, so a Quit is not refused by it";
    processDeletes();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isVisible());
    panel.showWindow();
    EXPECT_EQ(panel.window(), window.data()) << "the same window comes back";
    EXPECT_TRUE(window->isVisible());
}

TEST_F(DocumentControllerTest, QuitReviewOfOneAndOfSeveralEditedDocuments)
{
    controller.openDocumentWithContentsOfURLDisplay(notebookFile(QStringLiteral("clean")), false);
    EXPECT_TRUE(controller.reviewUnsavedDocumentsBeforeQuit()) << "nothing edited: nothing asked";
    EXPECT_EQ(dialogCount(), 0);

    Notebook* one = openEdited(QStringLiteral("one"));
    fakeDialogs().answer(2); // Cancel in its close review
    EXPECT_FALSE(controller.reviewUnsavedDocumentsBeforeQuit());
    EXPECT_EQ(dialogCount(), 1);
    EXPECT_TRUE(fakeDialogs().requests().last().title.contains(QStringLiteral("“one.nbk”")));

    QPointer<Notebook> two = openEdited(QStringLiteral("two"));
    QPointer<Notebook> first = one;
    fakeDialogs().answer(1); // Cancel the question about both
    EXPECT_FALSE(controller.reviewUnsavedDocumentsBeforeQuit());
    const dialogs::DialogRequest both = fakeDialogs().requests().last();
    EXPECT_TRUE(both.title.startsWith(QStringLiteral("You have 2 documents with unsaved changes.")));
    EXPECT_EQ(both.buttons, (QStringList{QStringLiteral("Review Changes…"), QStringLiteral("Cancel"),
                                         QStringLiteral("Discard Changes")}));

    // Review: the front one ("two") is saved, then "one" is cancelled: the quit stops there.
    fakeDialogs().answer(0);
    fakeDialogs().answer(0); // Save "two"
    fakeDialogs().answer(2); // Cancel "one"
    EXPECT_FALSE(controller.reviewUnsavedDocumentsBeforeQuit());
    processDeletes();
    EXPECT_FALSE(two) << "the reviewed document is closed";
    ASSERT_TRUE(first);
    EXPECT_EQ(namesInFile(dir.path() + QStringLiteral("/two.nbk")).size(), 2);

    openEdited(QStringLiteral("three"));
    fakeDialogs().answer(2); // Discard Changes
    EXPECT_TRUE(controller.reviewUnsavedDocumentsBeforeQuit());
    processDeletes();
    EXPECT_FALSE(first);
    EXPECT_EQ(namesInFile(dir.path() + QStringLiteral("/one.nbk")).size(), 1);
    EXPECT_EQ(controller.documents().size(), 1) << "the clean document stays open";
}

} // namespace
