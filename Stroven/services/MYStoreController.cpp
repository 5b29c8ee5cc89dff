#include "Stroven/services/MYStoreController.h"

#include "Stroven/foundation/DirectoryError.h"
#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/myfiles.h"
#include "Stroven/services/DataStoreLog_p.h"
#include "Stroven/services/mymodels.h"
#include "platform/format/Format.h"
#include "platform/store/InMemoryStore.h"
#include "platform/store/SqliteStore.h"

namespace stroven {

namespace {

enum class Kind { InMemory, SQLite, Unsupported };

Kind kindOf(const QString& type)
{
    if (type == QLatin1StringView("NSSQLiteStoreType"))
        return Kind::SQLite;
    if (type == QLatin1StringView("NSXMLStoreType") || type == QLatin1StringView("NSBinaryStoreType"))
        return Kind::Unsupported;
    return Kind::InMemory;
}

} // namespace

MYStoreController::MYStoreController(QObject* parent) : QObject(parent) {}

void MYStoreController::awakeFromNib()
{
    if (m_entityName.isEmpty()) {
        qCWarning(detail::lcDataStore).noquote() << "WARNING: the mode name is not set, cannot initialize";
        return;
    }
    const auto logError = [](const QString& error) {
        qCWarning(detail::lcDataStore).noquote()
            << platform::formatv(QStringLiteral("MYStoreController %@"), error);
    };
    const std::shared_ptr<const platform::Model> model = managed_object_model(m_entityName);
    if (!model) {
        logError(platform::formatv(QStringLiteral("no model named %@"), m_entityName));
        return;
    }
    if (!m_context)
        m_context = new platform::ObjectContext(model, this);
    else if (m_context->model().name() != model->name()) {
        logError(platform::formatv(QStringLiteral("the context's model is not %@"), m_entityName));
        return;
    }

    const Kind kind = kindOf(m_storeType);
    std::unique_ptr<platform::PersistentStore> store;
    QString error;
    if (kind == Kind::InMemory) {
        store = std::make_unique<platform::InMemoryStore>(model);
    } else {
        QString path;
        try {
            path = ensure_dirname_exists(f(m_dataPath));
        } catch (const DirectoryError& e) {
            error = e.reason();
        }
        if (kind == Kind::Unsupported)
            error = platform::formatv(QStringLiteral("data type: %@ not supported"), m_storeType);
        else if (error.isEmpty())
            store = platform::SqliteStore::open(path, model, &error);
    }
    if (store && !m_context->setPersistentStore(std::move(store)))
        error = QStringLiteral("the context already holds objects");
    if (!error.isEmpty())
        logError(error);
}

void MYStoreController::save(QObject* sender)
{
    Q_UNUSED(sender);
    if (m_context)
        (void)m_context->save();
}

} // namespace stroven
