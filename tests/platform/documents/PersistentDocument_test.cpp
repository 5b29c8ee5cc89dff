#include "DocumentTesting.h"

#include "platform/documents/ExternalRecords.h"
#include "platform/plist/PropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace platform;
using namespace tessivar::test;

namespace {

class PersistentDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        registerNotebook(controller);
    }

    Notebook* untitled()
    {
        auto* d = static_cast<Notebook*>(controller.openUntitledDocumentAndDisplay(false));
        EXPECT_NE(d, nullptr);
        return d;
    }
    Notebook* saved(const QString& name, const QStringList& items)
    {
        Notebook* d = untitled();
        for (const QString& i : items)
            d->add(i);
        QString why;
        EXPECT_TRUE(d->saveToURLOfTypeForSaveOperation(url(name), kNotebookType,
                                                       Document::SaveOperation::SaveAs, &why))
            << why.toStdString();
        return d;
    }
    QString path(const QString& name) const { return dir.path() + u'/' + name; }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }
    QStringList folderEntries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir;
    DocumentController controller;
};

TEST_F(PersistentDocumentTest, UntitledDocumentSavedAsMovesToTheFileKeepingObjectIds)
{
    Notebook* d = untitled();
    ASSERT_FALSE(d->storePath().isEmpty());
    const QString temporary = d->storePath();
    ManagedObject* item = d->add(QStringLiteral("alpha"));
    const QString idBefore = item->objectIDString();
    EXPECT_TRUE(d->isDocumentEdited());

    QString why;
    ASSERT_TRUE(d->saveToURLOfTypeForSaveOperation(url(QStringLiteral("a.nbk")), kNotebookType,
                                                   Document::SaveOperation::SaveAs, &why))
        << why.toStdString();
    EXPECT_EQ(d->fileURL(), url(QStringLiteral("a.nbk")));
    EXPECT_EQ(d->storePath(), path(QStringLiteral("a.nbk")));
    EXPECT_FALSE(d->isDocumentEdited());
    EXPECT_EQ(d->displayName(), QStringLiteral("a.nbk"));
    EXPECT_EQ(item->objectIDString(), idBefore);
    EXPECT_EQ(namesInFile(path(QStringLiteral("a.nbk"))), QStringList{QStringLiteral("alpha")});
    EXPECT_FALSE(QFileInfo::exists(temporary)) << "the untitled store goes once the document has a file";
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("a.nbk")}) << "no temporary copy is left behind";

    // Objects inserted after the move get numbers the moved store has not used.
    d->add(QStringLiteral("beta"));
    ASSERT_TRUE(d->saveDocument(&why)) << why.toStdString();
    EXPECT_EQ(namesInFile(path(QStringLiteral("a.nbk"))),
              (QStringList{QStringLiteral("alpha"), QStringLiteral("beta")}));
}

TEST_F(PersistentDocumentTest, SaveCommitsInPlaceAndSaveAsLeavesTheOldFileAsItWas)
{
    Notebook* d = saved(QStringLiteral("a.nbk"), {QStringLiteral("one")});
    d->add(QStringLiteral("two"));
    QString why;
    ASSERT_TRUE(d->saveDocument(&why)) << why.toStdString();
    EXPECT_EQ(namesInFile(path(QStringLiteral("a.nbk"))),
              (QStringList{QStringLiteral("one"), QStringLiteral("two")}));

    d->add(QStringLiteral("three"));
    ASSERT_TRUE(d->saveToURLOfTypeForSaveOperation(url(QStringLiteral("b.nbk")), kNotebookType,
                                                   Document::SaveOperation::SaveAs, &why))
        << why.toStdString();
    EXPECT_EQ(d->fileURL(), url(QStringLiteral("b.nbk")));
    EXPECT_EQ(namesInFile(path(QStringLiteral("a.nbk"))),
              (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(namesInFile(path(QStringLiteral("b.nbk"))),
              (QStringList{QStringLiteral("one"), QStringLiteral("three"), QStringLiteral("two")}));

    // From now on saves go to the new file only.
    d->add(QStringLiteral("four"));
    ASSERT_TRUE(d->saveDocument(&why));
    EXPECT_EQ(namesInFile(path(QStringLiteral("a.nbk"))).size(), 2);
    EXPECT_EQ(namesInFile(path(QStringLiteral("b.nbk"))).size(), 4);
    EXPECT_EQ(controller.recentDocumentURLs().value(0), url(QStringLiteral("b.nbk")));
}

TEST_F(PersistentDocumentTest, SaveWithoutChangesLeavesTheFileDateAlone)
{
    Notebook* d = saved(QStringLiteral("a.nbk"), {QStringLiteral("one")});
    const QDateTime before = QFileInfo(path(QStringLiteral("a.nbk"))).lastModified();
    QThread::msleep(20);
    ASSERT_TRUE(d->saveDocument());
    EXPECT_EQ(QFileInfo(path(QStringLiteral("a.nbk"))).lastModified(), before);
}

TEST_F(PersistentDocumentTest, FailedSavesLeaveThePreviousFileAndKeepTheChanges)
{
    Notebook* d = saved(QStringLiteral("a.nbk"), {QStringLiteral("one")});
    const QByteArray before = [&] {
        QFile f(path(QStringLiteral("a.nbk")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    d->add(QStringLiteral("two"));
    QString why;
    {
        FileSizeLimit limit(1);
        EXPECT_FALSE(d->saveDocument(&why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_FALSE(d->saveToURLOfTypeForSaveOperation(url(QStringLiteral("b.nbk")), kNotebookType,
                                                        Document::SaveOperation::SaveAs, &why));
    }
    QFile f(path(QStringLiteral("a.nbk")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before) << "the last good file is untouched";
    EXPECT_EQ(d->fileURL(), url(QStringLiteral("a.nbk")));
    EXPECT_TRUE(d->isDocumentEdited());
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("a.nbk")}) << "no copy, journal or target is left";

    // Once writing works again, the kept changes are saved.
    ASSERT_TRUE(d->saveDocument(&why)) << why.toStdString();
    EXPECT_EQ(namesInFile(path(QStringLiteral("a.nbk"))),
              (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
}

TEST_F(PersistentDocumentTest, SaveAsRefusesTargetsThatAreNoRegularFiles)
{
    Notebook* d = saved(QStringLiteral("a.nbk"), {QStringLiteral("one")});
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.nbk")));
    QString why;
    EXPECT_FALSE(d->saveToURLOfTypeForSaveOperation(url(QStringLiteral("folder.nbk")), kNotebookType,
                                                    Document::SaveOperation::SaveAs, &why));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder.nbk"))).isDir());
    EXPECT_FALSE(d->saveToURLOfTypeForSaveOperation(QUrl::fromLocalFile(QStringLiteral("/dev/full")),
                                                    kNotebookType, Document::SaveOperation::SaveAs, &why));
    EXPECT_EQ(d->fileURL(), url(QStringLiteral("a.nbk")));
}

TEST_F(PersistentDocumentTest, SavingOverAnotherOpenDocumentIsRefused)
{
    saved(QStringLiteral("a.nbk"), {QStringLiteral("one")});
    Notebook* other = saved(QStringLiteral("b.nbk"), {QStringLiteral("two")});
    QString why;
    EXPECT_FALSE(other->saveToURLOfTypeForSaveOperation(url(QStringLiteral("a.nbk")), kNotebookType,
                                                        Document::SaveOperation::SaveAs, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("“a.nbk”")));
    EXPECT_EQ(namesInFile(path(QStringLiteral("a.nbk"))), QStringList{QStringLiteral("one")});
}

TEST_F(PersistentDocumentTest, RevertUndoesUnsavedChanges)
{
    Notebook* d = saved(QStringLiteral("a.nbk"), {QStringLiteral("one")});
    d->add(QStringLiteral("two"));
    ASSERT_TRUE(d->revertDocumentToSaved());
    EXPECT_FALSE(d->isDocumentEdited());
    EXPECT_EQ(d->names(), QStringList{QStringLiteral("one")});

    Notebook* fresh = untitled();
    fresh->add(QStringLiteral("x"));
    QString why;
    EXPECT_FALSE(fresh->revertDocumentToSaved(&why)) << "an untitled document has nothing to go back to";
    EXPECT_TRUE(fresh->isDocumentEdited());
}

TEST_F(PersistentDocumentTest, RecordFilesFollowSavedInsertsChangesAndDeletions)
{
    ExternalRecordOptions records;
    records.directory = path(QStringLiteral("records"));
    records.extension = QStringLiteral("rec");
    records.entities = {QStringLiteral("Item")};

    class RecordingNotebook : public Notebook
    {
    public:
        ExternalRecordOptions records;
        bool configurePersistentStoreCoordinatorForURLOfTypeModelConfigurationStoreOptions(
            const QUrl& url, const QString& type, const QString& configuration,
            const PersistentStoreOptions& options, QString* error) override
        {
            PersistentStoreOptions withRecords = options;
            withRecords.externalRecords = records;
            return Notebook::configurePersistentStoreCoordinatorForURLOfTypeModelConfigurationStoreOptions(
                url, type, configuration, withRecords, error);
        }
    };
    auto* d = new RecordingNotebook;
    d->records = records;
    ASSERT_TRUE(d->initWithType(kNotebookType, nullptr));
    controller.addDocument(d);
    ManagedObject* kept = d->add(QStringLiteral("kept"), 1);
    ManagedObject* gone = d->add(QStringLiteral("gone"));
    ASSERT_TRUE(d->saveToURLOfTypeForSaveOperation(url(QStringLiteral("a.nbk")), kNotebookType,
                                                   Document::SaveOperation::SaveAs, nullptr));
    const QString storeId = d->managedObjectContext()->storeIdentifier();
    const QString keptRecord =
        ExternalRecords::recordPath(records, storeId, QStringLiteral("Item"), kept->primaryKey());
    const QString goneRecord =
        ExternalRecords::recordPath(records, storeId, QStringLiteral("Item"), gone->primaryKey());
    EXPECT_TRUE(keptRecord.contains(QStringLiteral("/Item/_records/")));
    const QVariantMap record = plist::read(keptRecord).toMap();
    EXPECT_EQ(record.value(QStringLiteral("name")).toString(), QStringLiteral("kept"));
    EXPECT_EQ(record.value(QStringLiteral("count")).toLongLong(), 1);
    EXPECT_EQ(record.value(ExternalRecords::storePathKey).toString(), path(QStringLiteral("a.nbk")));
    EXPECT_EQ(record.value(ExternalRecords::objectIDKey).toString(), kept->objectIDString());
    EXPECT_TRUE(QFileInfo::exists(goneRecord));

    kept->setValueForKey(QStringLiteral("count"), 5);
    d->managedObjectContext()->deleteObject(gone);
    ASSERT_TRUE(d->saveDocument());
    EXPECT_EQ(plist::read(keptRecord).toMap().value(QStringLiteral("count")).toLongLong(), 5);
    EXPECT_FALSE(QFileInfo::exists(goneRecord));
}

} // namespace

namespace {

// Writes the document's recovery copy and waits until its completion has run.
bool writeCopy(PersistentDocument* d, const QString& target, QString* why = nullptr)
{
    bool finished = false, ok = false;
    if (!d->writeRecoveryCopy(target, [&](bool success, const QString& error) {
            finished = true;
            ok = success;
            if (why)
                *why = error;
        }))
        return false;
    for (int i = 0; i < 500 && !finished; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return finished && ok;
}

// Takes a recovery copy while it reads its file, as a journal does.
class RecoveringNotebook : public Notebook
{
public:
    bool readFromURLOfType(const QUrl& url, const QString& type, QString* error) override
    {
        return Notebook::readFromURLOfType(url, type, error) && (copy.isEmpty() || takeContentsOfRecoveryCopy(copy, error));
    }
    QString copy;
};

} // namespace

TEST_F(PersistentDocumentTest, RecoveryCopyHoldsTheUnsavedChangesAndLeavesTheDocumentAsItWas)
{
    Notebook* d = saved(QStringLiteral("a.nbk"), {QStringLiteral("kept"), QStringLiteral("renamed"),
                                                  QStringLiteral("deleted")});
    const QFileInfo before(path(QStringLiteral("a.nbk")));
    d->add(QStringLiteral("new"));
    platform::FetchRequest all;
    all.entityName = QStringLiteral("Item");
    const QList<ManagedObject*> items = d->managedObjectContext()->executeFetchRequest(all).value();
    for (ManagedObject* o : items) {
        if (o->valueForKey(QStringLiteral("name")) == QStringLiteral("renamed"))
            o->setValueForKey(QStringLiteral("name"), QStringLiteral("changed"));
        else if (o->valueForKey(QStringLiteral("name")) == QStringLiteral("deleted"))
            d->managedObjectContext()->deleteObject(o);
    }
    const QStringList shown = d->names();
    const QString copy = path(QStringLiteral("copy.nbk"));
    QString why;
    ASSERT_TRUE(writeCopy(d, copy, &why)) << why.toStdString();

    EXPECT_EQ(namesInFile(copy), shown);
    EXPECT_EQ(QFileInfo(copy).permissions() & 0x0077, 0) << "only its owner reads a recovery copy";
    EXPECT_EQ(PersistentDocument::documentURLOfRecoveryCopy(copy), d->fileURL());
    EXPECT_FALSE(PersistentDocument::documentURLOfRecoveryCopy(path(QStringLiteral("a.nbk"))))
        << "a plain store is no recovery copy";
    EXPECT_EQ(namesInFile(path(QStringLiteral("a.nbk"))),
              (QStringList{QStringLiteral("deleted"), QStringLiteral("kept"), QStringLiteral("renamed")}));
    EXPECT_EQ(QFileInfo(path(QStringLiteral("a.nbk"))).lastModified(), before.lastModified());
    EXPECT_TRUE(d->isDocumentEdited());
    EXPECT_EQ(d->fileURL(), url(QStringLiteral("a.nbk")));
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("a.nbk"), QStringLiteral("copy.nbk")}))
        << "nothing is left beside the copy";

    // A later copy replaces the earlier one; the save afterwards commits the same changes in place.
    d->add(QStringLiteral("later"));
    ASSERT_TRUE(writeCopy(d, copy));
    EXPECT_EQ(namesInFile(copy), d->names());
    ASSERT_TRUE(d->saveDocument(&why)) << why.toStdString();
    EXPECT_EQ(namesInFile(path(QStringLiteral("a.nbk"))), d->names());
}

TEST_F(PersistentDocumentTest, FileOpenedWithItsRecoveryCopyShowsTheChangesUnsavedUntilTheNextSave)
{
    Notebook* d = saved(QStringLiteral("a.nbk"), {QStringLiteral("one")});
    d->add(QStringLiteral("two"));
    const QString copy = path(QStringLiteral("copy.nbk"));
    ASSERT_TRUE(writeCopy(d, copy));
    // The other notebook's copy names another store.
    Notebook* other = saved(QStringLiteral("b.nbk"), {QStringLiteral("x")});
    other->add(QStringLiteral("y"));
    const QString otherCopy = path(QStringLiteral("other.nbk"));
    ASSERT_TRUE(writeCopy(other, otherCopy));
    d->close();
    other->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto open = [&](const QString& copyToTake = QString()) {
        auto* n = new RecoveringNotebook;
        n->copy = copyToTake;
        QString why;
        EXPECT_TRUE(n->initWithContentsOfURLOfType(url(QStringLiteral("a.nbk")), kNotebookType, &why));
        return std::unique_ptr<Notebook>(n);
    };
    std::unique_ptr<Notebook> refused = open();
    QString why;
    EXPECT_FALSE(refused->takeContentsOfRecoveryCopy(otherCopy, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(refused->names(), QStringList{QStringLiteral("one")});
    EXPECT_FALSE(refused->isDocumentEdited());
    refused.reset();

    std::unique_ptr<Notebook> n = open(copy);
    EXPECT_TRUE(n->isDocumentEdited());
    EXPECT_EQ(n->names(), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(namesInFile(path(QStringLiteral("a.nbk"))), QStringList{QStringLiteral("one")});
    n->add(QStringLiteral("three"));
    ASSERT_TRUE(n->saveDocument(&why)) << why.toStdString();
    EXPECT_FALSE(n->isDocumentEdited());
    EXPECT_EQ(namesInFile(path(QStringLiteral("a.nbk"))),
              (QStringList{QStringLiteral("one"), QStringLiteral("three"), QStringLiteral("two")}));
    EXPECT_FALSE(PersistentDocument::documentURLOfRecoveryCopy(path(QStringLiteral("a.nbk"))))
        << "the saved file is a plain store again";
    EXPECT_EQ(n->storePath(), path(QStringLiteral("a.nbk")));
}

TEST_F(PersistentDocumentTest, UntitledRecoveryCopyBecomesANewDocument)
{
    Notebook* d = untitled();
    d->add(QStringLiteral("draft"));
    const QString copy = path(QStringLiteral("copy.nbk"));
    ASSERT_TRUE(writeCopy(d, copy));
    EXPECT_EQ(PersistentDocument::documentURLOfRecoveryCopy(copy), QUrl());
    // One copy at a time: a second request while one is written is refused, and a save waits for it.
    d->add(QStringLiteral("more"));
    bool done = false;
    ASSERT_TRUE(d->writeRecoveryCopy(copy, [&](bool, const QString&) { done = true; }));
    EXPECT_FALSE(d->writeRecoveryCopy(copy, [](bool, const QString&) {}));
    QString why;
    ASSERT_TRUE(d->saveToURLOfTypeForSaveOperation(url(QStringLiteral("d.nbk")), kNotebookType,
                                                   Document::SaveOperation::SaveAs, &why))
        << why.toStdString();
    EXPECT_EQ(namesInFile(copy), d->names());

    Notebook n;
    ASSERT_TRUE(n.initWithRecoveryCopy(copy, kNotebookType, &why)) << why.toStdString();
    EXPECT_TRUE(n.fileURL().isEmpty());
    EXPECT_TRUE(n.isDocumentEdited());
    EXPECT_EQ(n.names(), (QStringList{QStringLiteral("draft"), QStringLiteral("more")}));
    ASSERT_TRUE(n.saveToURLOfTypeForSaveOperation(url(QStringLiteral("n.nbk")), kNotebookType,
                                                  Document::SaveOperation::SaveAs, &why))
        << why.toStdString();
    EXPECT_EQ(namesInFile(path(QStringLiteral("n.nbk"))), n.names());
    QCoreApplication::processEvents();
    EXPECT_TRUE(done);
}
