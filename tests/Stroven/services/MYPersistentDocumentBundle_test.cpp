#include "Stroven/services/MYPersistentDocumentBundle.h"

#include "tests/platform/documents/DocumentTesting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;
using namespace tessivar::test;
using stroven::MYPersistentDocumentBundle;

namespace {

const QString kBundleType = QStringLiteral("com.example.notebook-bundle");

// A notebook package with one file of its own, "Cover.txt", and a folder "Pages" it carries along.
class NotebookBundle : public MYPersistentDocumentBundle
{
public:
    std::shared_ptr<const Model> managedObjectModel() const override { return notebookModel(); }

    bool readFromFileWrapperAtPath(const FileWrapper& wrapper, const QString& path, QString* error) override
    {
        ++reads;
        readPath = path;
        cover = QString::fromUtf8(wrapper.fileWrappers().value(QStringLiteral("Cover.txt")).regularFileContents());
        pages = wrapper.fileWrappers().value(QStringLiteral("Pages"));
        return MYPersistentDocumentBundle::readFromFileWrapperAtPath(wrapper, path, error);
    }
    bool updateFileWrapperAtPath(FileWrapper& wrapper, const QString& path, QString* error) override
    {
        if (failUpdate)
            return error && (*error = QStringLiteral("the cover cannot be made"), false);
        wrapper.addFileWrapper(QStringLiteral("Cover.txt"), FileWrapper::regularFile(cover.toUtf8()));
        if (!pages.fileWrappers().isEmpty())
            wrapper.addFileWrapper(QStringLiteral("Pages"), pages);
        else
            wrapper.removeFileWrapper(QStringLiteral("Pages"));
        return MYPersistentDocumentBundle::updateFileWrapperAtPath(wrapper, path, error);
    }

    void add(const QString& name)
    {
        managedObjectContext()->insertNewObject(QStringLiteral("Item"))->setValueForKey(QStringLiteral("name"), name);
    }
    QStringList names()
    {
        FetchRequest all;
        all.entityName = QStringLiteral("Item");
        QStringList out;
        for (ManagedObject* o : managedObjectContext()->executeFetchRequest(all).value_or(QList<ManagedObject*>()))
            out << o->valueForKey(QStringLiteral("name")).toString();
        out.sort();
        return out;
    }

    QString cover;
    FileWrapper pages;
    int reads = 0;
    QString readPath;
    bool failUpdate = false;
};

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class BundleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        controller.registerDocumentType({kBundleType, {QStringLiteral("nbundle")}, [] { return new NotebookBundle; }});
    }
    QString path(const QString& name) const { return dir.path() + u'/' + name; }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }
    QString store(const QString& name) const { return path(name) + QStringLiteral("/DocumentDataStore.sql"); }
    QStringList entries(const QString& folder = {}) const
    {
        return QDir(folder.isEmpty() ? dir.path() : path(folder))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    NotebookBundle* saved(const QString& name, const QString& item, const QString& cover)
    {
        auto* d = static_cast<NotebookBundle*>(controller.openUntitledDocumentAndDisplay(false));
        d->add(item);
        d->cover = cover;
        QString why;
        EXPECT_TRUE(d->saveToURLOfTypeForSaveOperation(url(name), kBundleType, Document::SaveOperation::SaveAs, &why))
            << why.toStdString();
        return d;
    }
    NotebookBundle* reopen(const QString& name, QString* why)
    {
        return static_cast<NotebookBundle*>(other.openDocumentWithContentsOfURLDisplay(url(name), false, why));
    }

    QTemporaryDir dir;
    DocumentController controller;
    DocumentController other; // a second run's, to reopen what was saved
    void registerOther()
    {
        other.registerDocumentType({kBundleType, {QStringLiteral("nbundle")}, [] { return new NotebookBundle; }});
    }
};

TEST_F(BundleTest, UntitledSavedAsBecomesAPackageThatSavesInPlaceAndReopens)
{
    NotebookBundle* d = saved(QStringLiteral("A.nbundle"), QStringLiteral("one"), QStringLiteral("first cover"));
    EXPECT_EQ(d->storePath(), store(QStringLiteral("A.nbundle")));
    EXPECT_EQ(MYPersistentDocumentBundle::storeURLFromPath(path(QStringLiteral("A.nbundle"))),
              QUrl::fromLocalFile(store(QStringLiteral("A.nbundle"))));
    EXPECT_TRUE(MYPersistentDocumentBundle::storeURLFromPath({}).isEmpty());
    EXPECT_EQ(entries(QStringLiteral("A.nbundle")),
              (QStringList{QStringLiteral("Cover.txt"), QStringLiteral("DocumentDataStore.sql")}));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("A.nbundle")}) << "nothing is left beside it";
    EXPECT_EQ(QFileInfo(path(QStringLiteral("A.nbundle"))).permissions() & 0x0077, 0) << "a new package is the user's";

    // Save writes into it: the store in place, the subclass's files beside and renamed in.
    d->add(QStringLiteral("two"));
    d->cover = QStringLiteral("second cover");
    d->pages = FileWrapper::directory({{QStringLiteral("p1"), FileWrapper::regularFile("page one")},
                                       {QStringLiteral("sub"), FileWrapper::directory()}});
    QString why;
    ASSERT_TRUE(d->saveDocument(&why)) << why.toStdString();
    EXPECT_EQ(namesInFile(store(QStringLiteral("A.nbundle"))), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(readAll(path(QStringLiteral("A.nbundle/Cover.txt"))), "second cover");
    EXPECT_EQ(readAll(path(QStringLiteral("A.nbundle/Pages/p1"))), "page one");
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("A.nbundle/Pages/sub"))).isDir());
    EXPECT_EQ(entries(QStringLiteral("A.nbundle")),
              (QStringList{QStringLiteral("Cover.txt"), QStringLiteral("DocumentDataStore.sql"), QStringLiteral("Pages")}));

    // A file the hook drops goes from the package.
    d->pages = FileWrapper::directory();
    ASSERT_TRUE(d->saveDocument(&why)) << why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("A.nbundle/Pages"))));

    registerOther();
    NotebookBundle* back = reopen(QStringLiteral("A.nbundle"), &why);
    ASSERT_NE(back, nullptr) << why.toStdString();
    EXPECT_EQ(back->reads, 1);
    EXPECT_EQ(back->readPath, path(QStringLiteral("A.nbundle")));
    EXPECT_EQ(back->cover, QStringLiteral("second cover"));
    EXPECT_EQ(back->names(), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));

    // Revert drops unsaved objects and reads the package's files again.
    back->add(QStringLiteral("unsaved"));
    back->cover = QStringLiteral("changed");
    ASSERT_TRUE(back->revertDocumentToSaved(&why)) << why.toStdString();
    EXPECT_EQ(back->names(), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(back->cover, QStringLiteral("second cover"));
    EXPECT_EQ(back->reads, 2);
    EXPECT_FALSE(back->isDocumentEdited());
}

TEST_F(BundleTest, SaveAsTakesTheStoreAlongAndLeavesTheOldPackageAsItWas)
{
    NotebookBundle* d = saved(QStringLiteral("A.nbundle"), QStringLiteral("one"), QStringLiteral("cover A"));
    const QByteArray oldStore = readAll(store(QStringLiteral("A.nbundle")));
    d->add(QStringLiteral("two"));
    d->cover = QStringLiteral("cover B");
    QString why;
    ASSERT_TRUE(d->saveToURLOfTypeForSaveOperation(url(QStringLiteral("B.nbundle")), kBundleType,
                                                   Document::SaveOperation::SaveAs, &why))
        << why.toStdString();
    EXPECT_EQ(d->fileURL(), url(QStringLiteral("B.nbundle")));
    EXPECT_EQ(d->storePath(), store(QStringLiteral("B.nbundle")));
    EXPECT_EQ(readAll(store(QStringLiteral("A.nbundle"))), oldStore);
    EXPECT_EQ(readAll(path(QStringLiteral("A.nbundle/Cover.txt"))), "cover A");
    EXPECT_EQ(namesInFile(store(QStringLiteral("B.nbundle"))), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(readAll(path(QStringLiteral("B.nbundle/Cover.txt"))), "cover B");

    // Later saves go to the new package only.
    d->add(QStringLiteral("three"));
    ASSERT_TRUE(d->saveDocument(&why)) << why.toStdString();
    EXPECT_EQ(namesInFile(store(QStringLiteral("A.nbundle"))), QStringList{QStringLiteral("one")});
    EXPECT_EQ(namesInFile(store(QStringLiteral("B.nbundle"))).size(), 3);

    // Save As over another package of this kind replaces it whole.
    NotebookBundle* c = saved(QStringLiteral("C.nbundle"), QStringLiteral("c"), QStringLiteral("cover C"));
    c->close();
    processDeletes();
    ASSERT_TRUE(d->saveToURLOfTypeForSaveOperation(url(QStringLiteral("C.nbundle")), kBundleType,
                                                   Document::SaveOperation::SaveAs, &why))
        << why.toStdString();
    EXPECT_EQ(namesInFile(store(QStringLiteral("C.nbundle"))).size(), 3);
    EXPECT_EQ(readAll(path(QStringLiteral("C.nbundle/Cover.txt"))), "cover B");
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("A.nbundle"), QStringLiteral("B.nbundle"), QStringLiteral("C.nbundle")}));
}

TEST_F(BundleTest, ANewURLMovesTheStoreToThePackageThere)
{
    NotebookBundle* d = saved(QStringLiteral("A.nbundle"), QStringLiteral("one"), QStringLiteral("cover"));
    ASSERT_TRUE(QDir(dir.path()).rename(QStringLiteral("A.nbundle"), QStringLiteral("Moved.nbundle")));
    d->setFileURL(url(QStringLiteral("Moved.nbundle")));
    EXPECT_EQ(d->storePath(), store(QStringLiteral("Moved.nbundle")));
    d->add(QStringLiteral("two"));
    QString why;
    ASSERT_TRUE(d->saveDocument(&why)) << why.toStdString();
    EXPECT_EQ(namesInFile(store(QStringLiteral("Moved.nbundle"))), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Moved.nbundle")});

    // The single-file road keeps the store where it is.
    d->simpleSetFileURL(url(QStringLiteral("Elsewhere.nbundle")));
    EXPECT_EQ(d->storePath(), store(QStringLiteral("Moved.nbundle")));
}

TEST_F(BundleTest, WhatIsNoReadablePackageIsRefusedWithAClearErrorAndLeftAsItWas)
{
    registerOther();
    QDir(dir.path()).mkdir(QStringLiteral("NoStore.nbundle"));
    QFile::copy(QStringLiteral(TESSIVAR_FIXTURES "/richtext/cp1251.rtf"), path(QStringLiteral("NoStore.nbundle/x")));
    QDir(dir.path()).mkdir(QStringLiteral("Damaged.nbundle"));
    {
        QFile f(store(QStringLiteral("Damaged.nbundle")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x5a'));
    }
    QDir(dir.path()).mkdir(QStringLiteral("Linked.nbundle"));
    saved(QStringLiteral("Real.nbundle"), QStringLiteral("one"), QStringLiteral("c"));
    ASSERT_TRUE(QFile::link(store(QStringLiteral("Real.nbundle")), store(QStringLiteral("Linked.nbundle"))));
    {
        QFile f(path(QStringLiteral("Plain.nbundle")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a folder");
    }
    const struct
    {
        const char* name;
        const char* says;
    } cases[] = {{"NoStore.nbundle", "holds no DocumentDataStore.sql"},
                 {"Damaged.nbundle", "The document store in"},
                 {"Linked.nbundle", "holds no DocumentDataStore.sql"},
                 {"Plain.nbundle", "is not a document package"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const QByteArray before = readAll(QFileInfo(path(name)).isDir() ? store(name) : path(name));
        const QStringList inside = entries(name);
        QString why;
        EXPECT_EQ(reopen(name, &why), nullptr);
        EXPECT_TRUE(why.contains(QLatin1String(c.says))) << why.toStdString();
        EXPECT_EQ(readAll(QFileInfo(path(name)).isDir() ? store(name) : path(name)), before);
        EXPECT_EQ(entries(name), inside);
    }
}

TEST_F(BundleTest, FailedSavesLeaveEveryPackageWholeAndKeepTheChanges)
{
    NotebookBundle* d = saved(QStringLiteral("A.nbundle"), QStringLiteral("one"), QStringLiteral("cover A"));
    const QByteArray oldStore = readAll(store(QStringLiteral("A.nbundle")));
    QDir(dir.path()).mkdir(QStringLiteral("Folder.nbundle"));
    QFile::copy(QStringLiteral(TESSIVAR_FIXTURES "/richtext/cp1251.rtf"), path(QStringLiteral("Folder.nbundle/mine")));
    d->add(QStringLiteral("two"));
    d->cover = QStringLiteral("a much longer cover that does not fit");
    QString why;

    // The hook fails; the disk is full; the target is some other folder.
    d->failUpdate = true;
    EXPECT_FALSE(d->saveDocument(&why));
    EXPECT_EQ(why, QStringLiteral("the cover cannot be made"));
    EXPECT_FALSE(d->saveToURLOfTypeForSaveOperation(url(QStringLiteral("B.nbundle")), kBundleType,
                                                    Document::SaveOperation::SaveAs, &why));
    d->failUpdate = false;
    {
        FileSizeLimit limit(1);
        EXPECT_FALSE(d->saveDocument(&why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_FALSE(d->saveToURLOfTypeForSaveOperation(url(QStringLiteral("B.nbundle")), kBundleType,
                                                        Document::SaveOperation::SaveAs, &why));
    }
    EXPECT_FALSE(d->saveToURLOfTypeForSaveOperation(url(QStringLiteral("Folder.nbundle")), kBundleType,
                                                    Document::SaveOperation::SaveAs, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("is not a document package"))) << why.toStdString();
    EXPECT_EQ(entries(QStringLiteral("Folder.nbundle")), QStringList{QStringLiteral("mine")});

    EXPECT_EQ(readAll(store(QStringLiteral("A.nbundle"))), oldStore);
    EXPECT_EQ(readAll(path(QStringLiteral("A.nbundle/Cover.txt"))), "cover A");
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("A.nbundle"), QStringLiteral("Folder.nbundle")}))
        << "no half-made package is left";
    EXPECT_EQ(entries(QStringLiteral("A.nbundle")),
              (QStringList{QStringLiteral("Cover.txt"), QStringLiteral("DocumentDataStore.sql")}));
    EXPECT_TRUE(d->isDocumentEdited());
    EXPECT_EQ(d->fileURL(), url(QStringLiteral("A.nbundle")));

    // The package's store gone from under the document: Save As would make a package that never opens.
    ASSERT_TRUE(QDir(dir.path()).rename(QStringLiteral("A.nbundle"), QStringLiteral("Gone.nbundle")));
    EXPECT_FALSE(d->saveToURLOfTypeForSaveOperation(url(QStringLiteral("B.nbundle")), kBundleType,
                                                    Document::SaveOperation::SaveAs, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("cannot be found"))) << why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("B.nbundle"))));
    ASSERT_TRUE(QDir(dir.path()).rename(QStringLiteral("Gone.nbundle"), QStringLiteral("A.nbundle")));

    // Once writing works, the kept changes are saved.
    ASSERT_TRUE(d->saveDocument(&why)) << why.toStdString();
    EXPECT_EQ(namesInFile(store(QStringLiteral("A.nbundle"))), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(readAll(path(QStringLiteral("A.nbundle/Cover.txt"))), "a much longer cover that does not fit");
}

} // namespace
