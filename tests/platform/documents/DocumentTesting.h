#pragma once
// A small persistent document for the document tests: one entity "Item" (name, count) in the model
// "Notebook", files with the extension "nbk".

#include "platform/dialogs/FakeDialogEngine.h"
#include "platform/documents/DocumentController.h"
#include "platform/documents/FilePanelEngine.h"
#include "platform/documents/PersistentDocument.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/SqliteStore.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>

#include <sys/resource.h>

#include <csignal>

namespace tessivar::test {

inline std::shared_ptr<const platform::Model> notebookModel()
{
    static std::shared_ptr<const platform::Model> model = [] {
        auto m = std::make_shared<platform::Model>(QStringLiteral("Notebook"), 1);
        m->addEntity(QStringLiteral("Item"))
            .addAttribute(QStringLiteral("name"), platform::AttributeType::String, {}, platform::Indexed)
            .addAttribute(QStringLiteral("count"), platform::AttributeType::Integer64, qint64(0));
        return std::shared_ptr<const platform::Model>(m);
    }();
    return model;
}

class Notebook : public platform::PersistentDocument
{
public:
    std::shared_ptr<const platform::Model> managedObjectModel() const override { return notebookModel(); }

    platform::ManagedObject* add(const QString& name, qint64 count = 0)
    {
        platform::ManagedObject* o = managedObjectContext()->insertNewObject(QStringLiteral("Item"));
        o->setValueForKey(QStringLiteral("name"), name);
        o->setValueForKey(QStringLiteral("count"), count);
        return o;
    }
    QStringList names()
    {
        QStringList out;
        platform::FetchRequest all;
        all.entityName = QStringLiteral("Item");
        for (platform::ManagedObject* o :
             managedObjectContext()->executeFetchRequest(all).value_or(QList<platform::ManagedObject*>()))
            out << o->valueForKey(QStringLiteral("name")).toString();
        out.sort();
        return out;
    }
};

inline const QString kNotebookType = QStringLiteral("com.example.notebook");

inline void registerNotebook(platform::DocumentController& controller)
{
    controller.registerDocumentType({kNotebookType, {QStringLiteral("nbk")}, [] { return new Notebook; }});
}

// The item names of a store file as a fresh reader sees them.
inline QStringList namesInFile(const QString& path)
{
    QStringList out;
    platform::SqliteStore::Options options;
    options.readOnly = true;
    auto store = platform::SqliteStore::open(path, notebookModel(), options);
    if (!store)
        return {QStringLiteral("<unreadable>")};
    const platform::EntityDescription* item = notebookModel()->entity(QStringLiteral("Item"));
    (void)store->loadRows(
        *item, [&](qint64, platform::SlotValues values) { out << values[0].toString(); }, nullptr);
    out.sort();
    return out;
}

inline platform::dialogs::FakeDialogEngine& fakeDialogs()
{
    static platform::dialogs::FakeDialogEngine* engine = [] {
        auto e = std::make_unique<platform::dialogs::FakeDialogEngine>();
        auto* raw = e.get();
        platform::dialogs::DialogEngine::setInstance(std::move(e));
        return raw;
    }();
    return *engine;
}

inline platform::FakeFilePanelEngine& fakePanels()
{
    static platform::FakeFilePanelEngine* engine = [] {
        auto e = std::make_unique<platform::FakeFilePanelEngine>();
        auto* raw = e.get();
        platform::FilePanelEngine::setInstance(std::move(e));
        return raw;
    }();
    return *engine;
}

inline void processDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Files may not grow past their current size while it lives (writes fail with EFBIG, as root too).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace tessivar::test
