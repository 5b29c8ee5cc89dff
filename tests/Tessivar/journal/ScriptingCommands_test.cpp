// Scripts on the session bus: the journal commands answer specifiers in front-to-back order, and a
// note can be made; calls go through the program's own service with its rules.
#include "Tessivar/journal/ScriptingCommands.h"

#include "Tessivar/journal/AppDelegate.h"
#include "Tessivar/journal/JournalDocumentStore.h"
#include "Tessivar/journal/JournalFolder.h"
#include "Tessivar/journal/StoreJournals.h"
#include "Tessivar/windows/NoteDocument.h"
#include "Tessivar/windows/NoteTextView.h"
#include "Tessivar/windows/NoteWindow.h"
#include "platform/documents/DocumentController.h"
#include "platform/documents/WindowController.h"
#include "platform/ipc/ApplicationService.h"
#include "platform/richtext/RtfdPackage.h"

#include "platform/ipc/IpcTestSupport.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace tessivar;
using platform::ipc::ApplicationService;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

class ScriptingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The journal and note types, as the program registers them.
        if (!documents)
            documents = new StoreJournals(platform::DocumentController::sharedDocumentController());
    }
    void SetUp() override
    {
        if (!tessivar::test::haveSessionBus())
            GTEST_SKIP() << "no session bus";
        ASSERT_TRUE(folder.isValid());
        service = std::make_unique<ApplicationService>(tessivar::test::uniqueServiceName());
        ASSERT_EQ(service->claim(), ApplicationService::Claim::Claimed);
        delegate = std::make_unique<AppDelegate>(*service, documents);
        documents->setDelegate(delegate.get());
        client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, S("scripting-test-client"));
        ASSERT_TRUE(client.isConnected());
    }
    void TearDown() override
    {
        qDeleteAll(platform::DocumentController::sharedDocumentController().documents());
        delegate.reset();
        service.reset();
    }

    QDBusMessage message(const QString& member, const QVariantList& args = {}) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(service->serviceName(), ApplicationService::objectPath(),
                                                           S("com.pelvaro.Tessivar.Scripting"), member);
        call.setArguments(args);
        return call;
    }
    QDBusMessage call(const QString& member, const QVariantList& args = {})
    {
        return client.call(message(member, args), QDBus::BlockWithGui, 5000);
    }
    // The answer of a journal command: the journals' names.
    QStringList names(const QString& member)
    {
        const QDBusMessage reply = call(member);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
        EXPECT_EQ(reply.signature(), S("aa{sv}"));
        QStringList answer;
        if (reply.arguments().isEmpty())
            return answer;
        const auto journals = qdbus_cast<QList<QVariantMap>>(reply.arguments().first());
        for (const QVariantMap& journal : journals) {
            EXPECT_EQ(journal.value(S("class")), S("journal"));
            EXPECT_FALSE(journal.value(S("id")).toString().isEmpty());
            answer << journal.value(S("name")).toString();
        }
        return answer;
    }
    JournalDocumentStore* openJournal(const char* name)
    {
        QString why;
        const QString path = createJournalAt(folder.filePath(S(name)), &why);
        EXPECT_FALSE(path.isEmpty()) << qPrintable(why);
        return qobject_cast<JournalDocumentStore*>(
            platform::DocumentController::sharedDocumentController().openDocumentWithContentsOfURLDisplay(
                QUrl::fromLocalFile(path), false));
    }

    static inline StoreJournals* documents = nullptr;
    QTemporaryDir folder;
    std::unique_ptr<ApplicationService> service;
    std::unique_ptr<AppDelegate> delegate;
    QDBusConnection client{QString()};
};

TEST_F(ScriptingTest, JournalsAreAnsweredFrontToBackAndNotesAreSkipped)
{
    service->startDelivery();
    EXPECT_EQ(names(S("CurrentJournal")), QStringList{});
    EXPECT_EQ(names(S("AllJournals")), QStringList{});

    JournalDocumentStore* first = openJournal("First");
    JournalDocumentStore* second = openJournal("Second");
    ASSERT_TRUE(first && second);
    platform::DocumentController& controller = platform::DocumentController::sharedDocumentController();
    controller.noteDocumentActivated(second);
    EXPECT_EQ(names(S("FrontmostJournal")), QStringList{second->displayName()});
    controller.noteDocumentActivated(first);
    EXPECT_EQ(names(S("FrontmostJournal")), QStringList{first->displayName()});
    EXPECT_EQ(names(S("AllJournals")), (QStringList{first->displayName(), second->displayName()}));

    delegate->setCurrentJournal(documents->handleFor(second));
    EXPECT_EQ(names(S("CurrentJournal")), QStringList{second->displayName()});

    // A note window in front is no journal.
    delete second;
    const QDBusMessage made = call(S("Make"), {S("note")});
    ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage) << qPrintable(made.errorMessage());
    EXPECT_EQ(names(S("AllJournals")), QStringList{first->displayName()});
    EXPECT_EQ(names(S("FrontmostJournal")), QStringList{first->displayName()});
}

TEST_F(ScriptingTest, MakeOpensAnUntitledNoteInFrontAndOnlyNotes)
{
    service->startDelivery();
    const QDBusMessage made = call(S("Make"), {S("note")});
    ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage) << qPrintable(made.errorMessage());
    const QVariantMap answer = qdbus_cast<QVariantMap>(made.arguments().first());
    auto* note = qobject_cast<NoteDocument*>(
        platform::DocumentController::sharedDocumentController().documents().value(0));
    ASSERT_NE(note, nullptr) << "a real note document, in front";
    EXPECT_EQ(answer.value(S("class")), S("note"));
    EXPECT_EQ(answer.value(S("name")), note->displayName());
    EXPECT_EQ(answer.value(S("url")), QString());
    ASSERT_NE(note->noteWindow(), nullptr);
    EXPECT_TRUE(note->noteWindow()->isVisible());
    ASSERT_NE(note->textView(), nullptr);
    EXPECT_EQ(note->textView()->document(), note->attributedString());

    // The note window edits that document, and what it shows is what lands in the file.
    note->textView()->insertPlainText(S("made by a script"));
    EXPECT_TRUE(note->isDocumentEdited());
    const QString path = folder.filePath(S("Scripted.tessinoted"));
    QString error;
    ASSERT_TRUE(note->saveToURLOfTypeForSaveOperation(QUrl::fromLocalFile(path), NoteDocument::documentType(),
                                                      platform::Document::SaveOperation::SaveAs, &error))
        << qPrintable(error);
    QTextDocument back;
    ASSERT_TRUE(platform::richtext::readRtfdPackage(path, back, nullptr));
    EXPECT_EQ(back.toPlainText(), S("made by a script"));

    const QDBusMessage folderMade = call(S("Make"), {S("folder")});
    EXPECT_EQ(folderMade.errorName(), S("org.freedesktop.DBus.Error.NotSupported"));
}

TEST_F(ScriptingTest, MakeAnswersAnEmptySpecifierWhenNoNoteCouldBeMade)
{
    service->startDelivery();
    platform::DocumentController& controller = platform::DocumentController::sharedDocumentController();
    // A note type whose documents cannot be made.
    controller.registerDocumentType({NoteDocument::documentType(), {NoteDocument::fileExtension()}, [] {
                                         return static_cast<platform::Document*>(nullptr);
                                     }});
    const QDBusMessage made = call(S("Make"), {S("note")});
    NoteDocument::registerDocumentType(controller);
    ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage) << qPrintable(made.errorMessage());
    EXPECT_EQ(made.signature(), S("a{sv}"));
    ASSERT_EQ(made.arguments().size(), 1);
    EXPECT_TRUE(qdbus_cast<QVariantMap>(made.arguments().first()).isEmpty());
    EXPECT_TRUE(controller.documents().isEmpty());
}

TEST_F(ScriptingTest, CallsDuringLaunchWaitAndOtherUsersAreRefused)
{
    QDBusPendingCall pending = client.asyncCall(message(S("AllJournals")));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(pending.isFinished());
    delegate->applicationDidFinishLaunching();
    // The answer comes from this thread's event loop.
    for (int i = 0; i < 500 && !pending.isFinished(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(pending.isError()) << qPrintable(pending.error().message());
    EXPECT_EQ(pending.reply().signature(), S("aa{sv}"));

    service->setPeerUidLookup([](const QString&) { return std::optional<uint>(uint(::getuid()) + 1); });
    EXPECT_EQ(call(S("CurrentJournal")).errorName(), S("org.freedesktop.DBus.Error.AccessDenied"));
}

TEST_F(ScriptingTest, TheInterfaceIsDescribed)
{
    QDBusMessage introspect = QDBusMessage::createMethodCall(
        service->serviceName(), ApplicationService::objectPath(), S("org.freedesktop.DBus.Introspectable"),
        S("Introspect"));
    const QDBusMessage reply = client.call(introspect, QDBus::BlockWithGui, 5000);
    const QString xml = reply.arguments().value(0).toString();
    EXPECT_TRUE(xml.contains(S("<interface name=\"com.pelvaro.Tessivar.Scripting\">")));
    EXPECT_TRUE(xml.contains(S("<method name=\"Make\">")));
}

} // namespace
