#include "Stroven/SearchEngine/MYSearchEngine.h"

#include "Stroven/foundation/NSString_ext.h"
#include "Stroven/foundation/myfileinfo.h"
#include "Stroven/foundation/myfiles.h"
#include "Stroven/foundation/mymacros_cocoa.h"

#include "platform/format/Format.h"
#include "platform/fulltext/FullTextIndex.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/SqliteStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <fcntl.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSearchEngine, "stroven.searchengine", QtInfoMsg)

namespace stroven {

namespace {

const QLatin1String kKeyPrefix("mysearchengine://internal/path?u=");

QUrl decodeKeyText(const QString& text)
{
    if (!text.startsWith(kKeyPrefix))
        return QUrl(text);
    const auto decoded = NSString_ext::decodeURL(text.mid(kKeyPrefix.size()));
    return decoded ? QUrl(*decoded) : QUrl();
}

// A folder made here is readable by the user only, as the index holds window texts.
QString ensureFolder(const QString& path)
{
    const bool existed = dir_exists(path);
    const QString folder = ensure_dir_exists(path);
    if (!existed)
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

const QString kIndexInfo = QStringLiteral("IndexInfo");
const QString kDataUrl = QStringLiteral("data_url");
const QString kCdate = QStringLiteral("cdate");

// The store keeps dates to the millisecond.
bool sameDate(const QVariant& recorded, const QDateTime& date)
{
    return recorded.typeId() == QMetaType::QDateTime &&
           recorded.toDateTime().toMSecsSinceEpoch() == date.toMSecsSinceEpoch();
}

// Made here, not by SQLite, so that it is never readable by others; an existing file is left as it is.
void createPrivateFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

} // namespace

MYSearchEngine::MYSearchEngine(const QString& indexPath, QObject* parent)
    : QObject(parent), m_indexPath(ensureFolder(indexPath)),
      m_index(std::make_unique<platform::FullTextIndex>())
{
    // A file that is not an index of ours is left as it is, and the engine stays closed.
    if (!m_index->open(QDir(m_indexPath).filePath(QStringLiteral("index.data"))))
        m_index.reset();
}

MYSearchEngine::~MYSearchEngine()
{
    close();
}

bool MYSearchEngine::isOpen() const
{
    return m_index != nullptr;
}

std::shared_ptr<const platform::Model> MYSearchEngine::managedObjectModel()
{
    static const std::shared_ptr<const platform::Model> model = [] {
        auto m = std::make_shared<platform::Model>(QStringLiteral("SearchEngine"), 1);
        m->addEntity(kIndexInfo)
            .addAttribute(kDataUrl, platform::AttributeType::String, {}, platform::Indexed)
            .addAttribute(kCdate, platform::AttributeType::Date);
        return std::shared_ptr<const platform::Model>(std::move(m));
    }();
    return model;
}

platform::ObjectContext* MYSearchEngine::managedObjectContext()
{
    if (!m_context && m_index) {
        m_context = std::make_unique<platform::ObjectContext>(managedObjectModel());
        const QString path = QDir(m_indexPath).filePath(QStringLiteral("index.sqlite"));
        createPrivateFile(path);
        QString error;
        if (auto store = platform::SqliteStore::open(path, managedObjectModel(), &error))
            (void)m_context->setPersistentStore(std::move(store));
        else
            MYDisplayError(error);
    }
    return m_context.get();
}

platform::PersistentStore* MYSearchEngine::persistentStoreCoordinator()
{
    platform::ObjectContext* context = managedObjectContext();
    return context ? context->persistentStore() : nullptr;
}

platform::ManagedObject* MYSearchEngine::indexInfoForURLCreate(const QString& key, bool create)
{
    platform::ObjectContext* context = managedObjectContext();
    if (!context)
        return nullptr;
    platform::FetchRequest request;
    request.entityName = kIndexInfo;
    request.predicate = platform::Predicate::comparison(kDataUrl, platform::Predicate::Operator::Equal, key);
    request.fetchLimit = 1;
    const auto found = context->executeFetchRequest(request);
    if (found && !found->isEmpty())
        return found->first();
    if (!create)
        return nullptr;
    platform::ManagedObject* row = context->insertNewObject(kIndexInfo);
    if (row)
        row->setValueForKey(kDataUrl, key);
    return row;
}

void MYSearchEngine::addURLToIndex(const QUrl& url)
{
    // Only a file URL names something on this disk; another URL's path is no file of its document.
    if (!m_index || !url.isLocalFile())
        return;
    const QString key = encodeURL(url);
    const QString path = url.toLocalFile();
    const QDateTime mdate = file_mdate(path);
    if (!mdate.isValid())
        return;
    platform::ManagedObject* row = indexInfoForURLCreate(key, true);
    if (row && sameDate(row->valueForKey(kCdate), mdate))
        return;

    // The text with its own line breaks: the extractor's escaped form would glue words together.
    const auto text = m_extractor.plainTextOfFileAtPath(path);
    bool written = true;
    if (text)
        written = m_index->setDocument(key, *text);
    else if (!QFileInfo(path).isDir())
        written = m_index->removeDocument(key); // a file without text replaces its earlier version by none
    // Recorded also when a folder gave no text, so it is not tried again until it changes; not when the
    // index could not take the text, so the next add tries again.
    if (!written)
        forgetWhatTheIndexLost();
    else if (row)
        row->setValueForKey(kCdate, mdate);
}

void MYSearchEngine::addURLsToIndex(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls)
        addURLToIndex(url);
}

void MYSearchEngine::addStringToIndexWithURL(const QString& text, const QUrl& url)
{
    if (!m_index)
        return;
    const QString key = encodeURL(url);
    if (!m_index->setDocument(key, text)) {
        forgetWhatTheIndexLost();
        return;
    }
    if (platform::ManagedObject* row = indexInfoForURLCreate(key, true))
        row->setValueForKey(kCdate, QDateTime::currentDateTimeUtc());
}

void MYSearchEngine::removeURLFromIndex(const QUrl& url)
{
    if (!m_index)
        return;
    const QString key = encodeURL(url);
    // By key even when the bookkeeping has no row, so a document can never outlive its row and keep
    // producing hits.
    if (!m_index->removeDocument(key)) {
        forgetWhatTheIndexLost();
        return;
    }
    if (platform::ManagedObject* row = indexInfoForURLCreate(key, false))
        m_context->deleteObject(row);
}

void MYSearchEngine::flush()
{
    if (!m_index)
        return;
    // The bookkeeping is saved only with a committed index: a row saved for a document the index never
    // got would keep its file out of the index until the file changes.
    if (!m_index->flush()) {
        qCWarning(lcSearchEngine, "%s", qUtf8Printable(m_index->lastError()));
        forgetWhatTheIndexLost();
        return;
    }
    saveContentIndex();
}

void MYSearchEngine::forgetWhatTheIndexLost()
{
    // While the index still holds its changes they may yet be committed, and the rows with them.
    if (m_context && !m_index->hasPendingChanges())
        m_context->rollback();
}

void MYSearchEngine::close()
{
    if (!m_index)
        return;
    flush();
    m_index->close();
    m_index.reset();
    m_context.reset();
}

void MYSearchEngine::saveContentIndex()
{
    if (!m_context || !m_context->hasChanges())
        return;
    QString error;
    if (!m_context->save(&error)) {
        const QVariantMap userInfo{
            {QStringLiteral("NSFilePath"), QDir(m_indexPath).filePath(QStringLiteral("index.sqlite"))}};
        qCWarning(
            lcSearchEngine, "%s",
            qUtf8Printable(platform::format(QStringLiteral("Unresolved error %@, %@"), {error, userInfo})));
    }
}

void MYSearchEngine::fulltextSearchWithQueryDelegate(const QString& query, QObject* delegate)
{
    if (!m_index)
        return;
    const platform::FullTextSearchResult result = m_index->search(query, kMaxHits, kSearchTimeLimit);
    QList<MYFoundItem> items;
    items.reserve(result.hits.size());
    for (const platform::FullTextHit& hit : result.hits)
        items.append(MYFoundItem(decodeKeyText(hit.key), float(hit.score)));
    if (auto* receiver = dynamic_cast<MYFileSearchDelegate*>(delegate))
        receiver->fileSearchReturnedResult(this, items);
}

QString MYSearchEngine::encodeURL(const QUrl& url)
{
    QString text = NSString_ext::stringURLEncoded(url.toString(QUrl::FullyEncoded));
    text.replace(QLatin1Char('/'), QLatin1String("%2f"));
    text.replace(QLatin1Char(':'), QLatin1String("%3a"));
    return kKeyPrefix + text;
}

QUrl MYSearchEngine::decodeURL(const QUrl& url)
{
    const QString text = url.toString(QUrl::FullyEncoded);
    return text.startsWith(kKeyPrefix) ? decodeKeyText(text) : url;
}

} // namespace stroven
