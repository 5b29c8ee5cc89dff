#include "Stroven/services/MYDataStore.h"

#include "Stroven/foundation/DirectoryError.h"
#include "Stroven/foundation/myfileinfo.h"
#include "Stroven/foundation/myfiles.h"
#include "Stroven/foundation/mymacros_cocoa.h"
#include "Stroven/services/DataStoreLog_p.h"
#include "Stroven/services/mymodels.h"
#include "platform/bundle/Bundle.h"
#include "platform/format/Format.h"
#include "platform/store/InMemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "platform/values/Values.h"

#include <QFile>
#include <QStandardPaths>

namespace stroven {

namespace detail {
Q_LOGGING_CATEGORY(lcDataStore, "stroven.datastore", QtInfoMsg)
}

namespace {

// Main thread only; made once, never freed.
detail::MYDataStore* g_shared = nullptr;

QString textOf(const QVariant& v)
{
    return platform::isNilOrNull(v) ? QString() : platform::description(v);
}

} // namespace

detail::MYDataStore* MYDataStore::sharedInstance()
{
    if (g_shared)
        return g_shared;
    const QVariantMap info = platform::Bundle::main().infoDictionary();
    const QString name = textOf(info.value(QStringLiteral("MYDataStoreName")));
    if (name.isEmpty()) {
        qCWarning(detail::lcDataStore).noquote() << "MYDataStoreName is nil !!!";
        return nullptr;
    }
    QString type = textOf(info.value(QStringLiteral("MYDataStoreType")));
    if (type.isEmpty())
        type = QStringLiteral("NSInMemoryStoreType");
    g_shared = new detail::MYDataStore(name, type);
    g_shared->setAppName(textOf(info.value(QStringLiteral("CFBundleName"))));
    return g_shared;
}

detail::MYDataStore* MYDataStore::existingSharedInstance()
{
    return g_shared;
}

void MYDataStore::awakeFromNib()
{
    sharedInstance();
}

platform::ObjectContext* MYDataStore::managedObjectContext() const
{
    detail::MYDataStore* store = sharedInstance();
    return store ? store->managedObjectContext() : nullptr;
}

void MYDataStore::save(QObject* sender)
{
    Q_UNUSED(sender);
    if (detail::MYDataStore* store = existingSharedInstance())
        store->save();
}

namespace detail {

MYDataStore::MYDataStore(const QString& name, const QString& type) : m_dataName(name), m_dataType(type) {}

MYDataStore::~MYDataStore() = default;

std::shared_ptr<const platform::Model> MYDataStore::managedObjectModel()
{
    if (!m_model) {
        m_model = managed_object_model(m_dataName);
        if (!m_model)
            m_model = generic_data_model(m_dataName);
    }
    return m_model;
}

QString MYDataStore::applicationDocumentsDirectory()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    try {
        return ensure_dir_exists(platform::formatv(QStringLiteral("%@/%@"), base, m_appName));
    } catch (const DirectoryError& e) {
        qCWarning(lcDataStore).noquote() << e.reason();
        return {};
    }
}

bool MYDataStore::persistentStoreCoordinator()
{
    if (m_hasCoordinator)
        return true;
    QString error;
    if (m_dataType == QLatin1StringView("NSSQLiteStoreType")) {
        const QString folder = applicationDocumentsDirectory();
        if (folder.isNull()) {
            error = platform::formatv(QStringLiteral("unable to create dir %@"), m_appName);
        } else {
            m_dataPath = platform::formatv(QStringLiteral("%@/%@.sqlite"), folder, m_dataName);
            m_store = platform::SqliteStore::open(m_dataPath, managedObjectModel(), &error);
        }
        m_hasCoordinator = true;
        if (!m_store)
            MYDisplayError(error);
        const FileStamp stamp = stampOf(m_dataPath);
        m_lastmdate = stamp.mdate;
        m_lastChangeCounter = stamp.changeCounter;
        return true;
    }
    if (m_dataType == QLatin1StringView("NSInMemoryStoreType")) {
        m_store = std::make_unique<platform::InMemoryStore>(managedObjectModel());
        m_hasCoordinator = true;
        return true;
    }
    qCWarning(lcDataStore).noquote() << platform::formatv(QStringLiteral("data type: %@ not supported"),
                                                          m_dataType);
    return false;
}

platform::ObjectContext* MYDataStore::managedObjectContext()
{
    if (m_context)
        return m_context.get();
    if (!persistentStoreCoordinator())
        return nullptr;
    m_context = std::make_unique<platform::ObjectContext>(managedObjectModel());
    if (m_store)
        (void)m_context->setPersistentStore(std::move(m_store));
    return m_context.get();
}

MYDataStore::FileStamp MYDataStore::stampOf(const QString& path)
{
    FileStamp stamp;
    const QDateTime mdate = file_mdate(path);
    if (!mdate.isValid())
        return stamp;
    stamp.mdate = double(mdate.toMSecsSinceEpoch()) / 1000.0;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.seek(24)) {
        const QByteArray b = file.read(4);
        if (b.size() == 4)
            stamp.changeCounter = (quint32(quint8(b[0])) << 24) | (quint32(quint8(b[1])) << 16) |
                                  (quint32(quint8(b[2])) << 8) | quint32(quint8(b[3]));
    }
    return stamp;
}

void MYDataStore::save()
{
    if (!m_context || !m_context->hasChanges())
        return;
    const FileStamp now = stampOf(m_dataPath);
    if (m_lastmdate != 0 && (now.mdate != m_lastmdate || now.changeCounter != m_lastChangeCounter)) {
        MYDisplayAlert(platform::formatv(QStringLiteral("The storage file %@ has been externally modified"),
                                         m_dataPath));
        return;
    }
    QString error;
    if (!m_context->save(&error)) {
        QVariantMap userInfo;
        if (!m_dataPath.isEmpty())
            userInfo.insert(QStringLiteral("path"), m_dataPath);
        qCWarning(lcDataStore).noquote()
            << platform::formatv(QStringLiteral("Unresolved error %@, %@"), error, userInfo);
        return;
    }
    const FileStamp saved = stampOf(m_dataPath);
    m_lastmdate = saved.mdate;
    m_lastChangeCounter = saved.changeCounter;
}

} // namespace detail

} // namespace stroven
