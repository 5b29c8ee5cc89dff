#pragma once
// A journal on disk with a few entries of known ages, opened in its window under the real document
// controller, store and delegate.

#include "Stroven/foundation/MYGlobalContext.h"
#include "Tessivar/journal/AppDelegate.h"
#include "Tessivar/journal/JournalDocumentStore.h"
#include "Tessivar/journal/JournalFolder.h"
#include "Tessivar/journal/StoreJournals.h"
#include "Tessivar/window/InspectorController.h"
#include "Tessivar/window/JournalDocument.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dialogs/FakeDialogEngine.h"
#include "platform/documents/FilePanelEngine.h"
#include "platform/documents/DocumentController.h"
#include "platform/ipc/ApplicationService.h"
#include "platform/store/ManagedObject.h"

#include "platform/ipc/IpcTestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tessivar {

// The journal "Work" opened in its window; Base runs its own set-up first (a display, a window manager).
// Fake dialogs and file panels for as long as it lives: made before a fixture's SetUp, gone after its
// TearDown.
struct FakeDialogsAndPanels
{
    FakeDialogsAndPanels()
    {
        auto dialogEngine = std::make_unique<platform::dialogs::FakeDialogEngine>();
        dialogs = dialogEngine.get();
        platform::dialogs::DialogEngine::setInstance(std::move(dialogEngine));
        auto panelEngine = std::make_unique<platform::FakeFilePanelEngine>();
        panels = panelEngine.get();
        platform::FilePanelEngine::setInstance(std::move(panelEngine));
    }
    ~FakeDialogsAndPanels()
    {
        platform::dialogs::DialogEngine::setInstance(nullptr);
        platform::FilePanelEngine::setInstance(nullptr);
    }
    FakeDialogsAndPanels(const FakeDialogsAndPanels&) = delete;
    FakeDialogsAndPanels& operator=(const FakeDialogsAndPanels&) = delete;

    platform::dialogs::FakeDialogEngine* dialogs = nullptr;
    platform::FakeFilePanelEngine* panels = nullptr;
};

template <class Base = ::testing::Test>
struct OpenJournalFixture : Base
{
    QTemporaryDir folder;
    QString path;
    platform::DocumentController controller;
    std::unique_ptr<StoreJournals> documents;
    platform::ipc::ApplicationService service{tessivar::test::uniqueServiceName()};
    std::unique_ptr<AppDelegate> delegate;
    InspectorController inspector;
    stroven::MYGlobalContext globalContext;
    JournalDocumentStore* store = nullptr;

    void SetUp() override
    {
        Base::SetUp();
        if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure())
            return;
        globalContext.awakeFromNib();
        QString why;
        path = createJournalAt(folder.filePath(QStringLiteral("Work")), &why);
        ASSERT_FALSE(path.isEmpty()) << why.toStdString();
        documents = std::make_unique<StoreJournals>(controller);
        delegate = std::make_unique<AppDelegate>(service, documents.get());
        documents->setDelegate(delegate.get());
        JournalDocument::setInspector(&inspector);
        JournalHandle* handle = documents->openDocument(QUrl::fromLocalFile(path), true, &why);
        ASSERT_NE(handle, nullptr) << why.toStdString();
        store = qobject_cast<JournalDocumentStore*>(handle->journalObject());
    }
    void TearDown() override
    {
        JournalDocument::setInspector(nullptr);
        Base::TearDown();
    }

    JournalDocument* mainWindow() const { return qobject_cast<JournalDocument*>(store->parentWindowController()); }
};

// The same journal with a few entries of known ages, saved.
template <class Base = ::testing::Test>
struct WindowFixtureOn : OpenJournalFixture<Base>
{
    using OpenJournalFixture<Base>::store;

    void SetUp() override
    {
        OpenJournalFixture<Base>::SetUp();
        if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure())
            return;
        const QDateTime now = QDateTime::currentDateTime();
        entry(QStringLiteral("T1"), QStringLiteral("Editor"), QStringLiteral("report draft"), now.addSecs(-60), 3);
        entry(QStringLiteral("T2"), QStringLiteral("Browser"), QStringLiteral("news page"), now.addSecs(-120), 12);
        entry(QStringLiteral("Y1"), QStringLiteral("Editor"), QStringLiteral("report final"),
              QDateTime(now.date().addDays(-1), QTime(12, 0)), 5);
        entry(QStringLiteral("W1"), QStringLiteral("Mail"), QStringLiteral("letter"),
              QDateTime(now.date().addDays(-4), QTime(9, 0)), 1);
        entry(QStringLiteral("Z0"), QStringLiteral("Mail"), QStringLiteral("idle"), now.addSecs(-30), 0);
        // Saved, so closing the last window asks nothing.
        QString why;
        JournalHandle* handle = this->documents->handleFor(store);
        ASSERT_NE(handle, nullptr);
        ASSERT_TRUE(handle->save(&why)) << why.toStdString();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        for (const QString& key : platform::UserDefaults::standard().dictionaryRepresentation().keys())
            if (key.startsWith(QStringLiteral("NSSplitView")) || key.endsWith(QStringLiteral("_file")))
                platform::UserDefaults::standard().removeObjectForKey(key);
        OpenJournalFixture<Base>::TearDown();
    }

    platform::ManagedObject* entry(const QString& recid, const QString& app, const QString& title,
                                   const QDateTime& end, qint64 busy)
    {
        platform::ManagedObject* e = store->managedObjectContext()->insertNewObject(QStringLiteral("JournalEntry"));
        e->setValueForKey(QStringLiteral("recid"), recid);
        e->setValueForKey(QStringLiteral("app_name"), app);
        e->setValueForKey(QStringLiteral("app_id"), app);
        e->setValueForKey(QStringLiteral("win_name"), title);
        e->setValueForKey(QStringLiteral("url_path"), QString(QStringLiteral("file://localhost/tmp/") + recid));
        e->setValueForKey(QStringLiteral("start_date"), end.addSecs(-30));
        e->setValueForKey(QStringLiteral("end_date"), end);
        e->setValueForKey(QStringLiteral("stare_count"), busy);
        return e;
    }

    // A group heading "Projects" and the tag "work" in the tag list.
    void addTags()
    {
        for (const auto& [name, group] : {std::pair{QStringLiteral("Projects"), true}, std::pair{QStringLiteral("work"), false}}) {
            platform::ManagedObject* tag = store->managedObjectContext()->insertNewObject(QStringLiteral("TagItem"));
            tag->setValueForKey(QStringLiteral("tag_name"), name);
            tag->setValueForKey(QStringLiteral("is_group"), group);
        }
        store->managedObjectContext()->processPendingChanges();
        QCoreApplication::processEvents();
    }

    static QStringList listed(JournalDocument* doc)
    {
        QStringList ids;
        for (const QVariant& v : doc->allJournalEntries()->arrangedObjects())
            ids << v.value<QObject*>()->property("recid").toString();
        if (ids.join(QString()).isEmpty()) {
            ids.clear();
            for (const QVariant& v : doc->allJournalEntries()->arrangedObjects())
                ids << platform::valueForKey(v, QStringLiteral("recid")).toString();
        }
        ids.sort();
        return ids;
    }
};

using WindowFixture = WindowFixtureOn<>;

} // namespace tessivar

#include "Stroven/SearchEngine/MYFileSearchDelegate.h"

namespace tessivar {

// The hits of a full-text search of a journal's index.
class IndexHits : public QObject, public stroven::MYFileSearchDelegate
{
public:
    void fileSearchReturnedResult(QObject*, const QList<stroven::MYFoundItem>& result) override
    {
        for (const stroven::MYFoundItem& item : result)
            urls << item.url().toString();
    }
    QStringList urls;
};

} // namespace tessivar
