#include "platform/preview/PreviewGenerators.h"

#include "platform/bundle/Bundle.h"
#include "platform/plist/PropertyList.h"
#include "platform/workspace/TypeIdentifiers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

namespace {
Q_LOGGING_CATEGORY(lcPreview, "platform.preview", QtInfoMsg)
} // namespace

namespace platform::preview {

bool uuidFromText(const QString& text, PreviewGeneratorUUID* out)
{
    const QUuid uuid = QUuid::fromString(text);
    if (uuid.isNull())
        return false;
    const QByteArray bytes = uuid.toRfc4122();
    std::memcpy(out->bytes, bytes.constData(), sizeof out->bytes);
    return true;
}

QString uuidText(const PreviewGeneratorUUID& uuid)
{
    return QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char*>(uuid.bytes), 16))
        .toString(QUuid::WithoutBraces)
        .toUpper();
}

namespace {

// Everything one call lends the generator. Shared with the worker, so a generator that ignores
// its cancellation can outlive the caller without touching freed memory.
struct HostCall
{
    PreviewGeneratorHost host{};
    PreviewGeneratorRequest request{};
    std::atomic<bool> cancelled{false};
    std::mutex mutex; // done, callbacks
    std::condition_variable finished;
    std::mutex dataMutex; // result, handed
    bool done = false;
    void* callbacks = nullptr; // the queried interface while the preview call runs
    PreviewData result;
    bool handed = false;
    std::function<void(const QString&, int)> countInstance;

    static HostCall* of(void* context) { return static_cast<HostCall*>(context); }
    static HostCall* of(const PreviewGeneratorRequest* request) { return of(request->context); }
};

void hostLog(void* context, const char* message)
{
    const QString text = QString::fromUtf8(message ? message : "");
    qCInfo(lcPreview).noquote() << text;
    HostCall* call = HostCall::of(context);
    std::lock_guard lock(call->dataMutex);
    call->result.messages.append(text);
}

void hostAddInstance(void* context, PreviewGeneratorUUID factoryID)
{
    HostCall::of(context)->countInstance(uuidText(factoryID), 1);
}

void hostRemoveInstance(void* context, PreviewGeneratorUUID factoryID)
{
    HostCall::of(context)->countInstance(uuidText(factoryID), -1);
}

int requestIsCancelled(const PreviewGeneratorRequest* request)
{
    return HostCall::of(request)->cancelled.load() ? 1 : 0;
}

void requestSetData(const PreviewGeneratorRequest* request, const void* data, size_t size,
                    const char* contentType, const char* textEncoding, const char* mimeType, int32_t width,
                    int32_t height)
{
    HostCall* call = HostCall::of(request);
    if (call->cancelled.load() || size > size_t(std::numeric_limits<qsizetype>::max()))
        return;
    std::lock_guard lock(call->dataMutex);
    if (call->handed)
        return;
    call->handed = true;
    PreviewData& r = call->result;
    r.data = size ? QByteArray(static_cast<const char*>(data), qsizetype(size)) : QByteArray("");
    r.contentType = QString::fromUtf8(contentType ? contentType : "");
    r.textEncoding = QString::fromUtf8(textEncoding ? textEncoding : "");
    r.mimeType = QString::fromUtf8(mimeType ? mimeType : "");
    r.size = QSize(width, height);
}

PreviewGeneratorInterface* tableOf(void* instance)
{
    return *static_cast<PreviewGeneratorInterface**>(instance);
}

void runGenerator(const std::shared_ptr<HostCall>& call, PreviewGeneratorFactory factory,
                  const QByteArray& path, const QByteArray& type, PreviewGeneratorOptions options)
{
    static const PreviewGeneratorUUID kType = PREVIEW_GENERATOR_TYPE_ID;
    static const PreviewGeneratorUUID kCallbacks = PREVIEW_GENERATOR_CALLBACKS_ID;
    void* instance = factory(&call->host, kType);
    if (!instance) {
        hostLog(call.get(), "the generator made no instance");
        return;
    }
    void* callbacks = nullptr;
    const int32_t rc = tableOf(instance)->QueryInterface(instance, kCallbacks, &callbacks);
    if (rc == PREVIEW_GENERATOR_OK && callbacks) {
        PreviewGeneratorInterface* table = tableOf(callbacks);
        {
            std::lock_guard lock(call->mutex);
            call->callbacks = callbacks;
        }
        if (table->GeneratePreviewForURL && !call->cancelled.load())
            table->GeneratePreviewForURL(callbacks, &call->request, path.constData(), type.constData(),
                                         &options);
        {
            std::lock_guard lock(call->mutex);
            call->callbacks = nullptr;
        }
        table->Release(callbacks);
    } else {
        hostLog(call.get(), "the generator has no callbacks interface");
    }
    tableOf(instance)->Release(instance);
}

} // namespace

PreviewGenerators& PreviewGenerators::shared()
{
    static PreviewGenerators generators(programFolder());
    return generators;
}

QString PreviewGenerators::programFolder()
{
    return Bundle::main().bundlePath() + QStringLiteral("/lib/tessivar/preview");
}

PreviewGenerators::PreviewGenerators(const QString& folder)
    : m_folder(QDir::cleanPath(folder)), m_live(std::make_shared<LiveCounts>())
{
}

PreviewGenerators::~PreviewGenerators() = default;

void PreviewGenerators::loadOnce()
{
    // Called with the mutex held. Libraries stay loaded for the life of the process: a call that
    // outlived its time-out may still run their code.
    if (m_loaded)
        return;
    m_loaded = true;
    const QDir dir(m_folder);
    const QStringList lists = dir.entryList({QStringLiteral("*.plist")}, QDir::Files, QDir::Name);
    for (const QString& name : lists) {
        const QString base = name.chopped(6);
        if (base.contains(u'.'))
            continue; // a resource beside a module (NAME.model.plist), not a registration
        const QString module = dir.filePath(base + QStringLiteral(".so"));
        if (!QFileInfo(module).isFile())
            continue;
        QString error;
        const QVariantMap info = plist::read(dir.filePath(name), &error).toMap();
        const QVariantMap factories = info.value(QStringLiteral("Factories")).toMap();
        auto generator = std::make_unique<PreviewGenerator>();
        generator->modulePath = module;
        generator->bundleIdentifier = info.value(QStringLiteral("BundleIdentifier")).toString();
        generator->contentTypes = info.value(QStringLiteral("ContentTypes")).toStringList();
        for (auto it = factories.cbegin(); it != factories.cend(); ++it) {
            PreviewGeneratorUUID id;
            if (uuidFromText(it.key(), &id) && !it.value().toString().isEmpty()) {
                generator->factoryId = uuidText(id);
                generator->factoryFunction = it.value().toString();
                break;
            }
        }
        if (generator->factoryId.isEmpty() || generator->contentTypes.isEmpty()) {
            qCWarning(lcPreview).noquote() << "no factory or content types in" << dir.filePath(name) << error;
            continue;
        }
        generator->library = std::make_unique<QLibrary>(module);
        if (!generator->library->load()) {
            qCWarning(lcPreview).noquote() << "cannot load" << module << generator->library->errorString();
            continue;
        }
        generator->factory = reinterpret_cast<PreviewGeneratorFactory>(
            generator->library->resolve(generator->factoryFunction.toUtf8().constData()));
        if (!generator->factory) {
            qCWarning(lcPreview).noquote() << "no factory" << generator->factoryFunction << "in" << module;
            continue;
        }
        m_generators.push_back(std::move(generator));
    }
}

const PreviewGenerator* PreviewGenerators::generatorFor(const QString& typeIdentifier)
{
    QMutexLocker lock(&m_mutex);
    loadOnce();
    for (const auto& g : m_generators)
        if (g->contentTypes.contains(typeIdentifier))
            return g.get();
    return nullptr;
}

QFunctionPointer PreviewGenerators::resolve(const PreviewGenerator& generator, const char* symbol) const
{
    return generator.library ? generator.library->resolve(symbol) : nullptr;
}

PreviewData PreviewGenerators::preview(const QString& path, const PreviewOptions& options)
{
    return previewWithType(path, workspace::TypeIdentifiers::forFile(path), options);
}

PreviewData PreviewGenerators::previewWithType(const QString& path, const QString& typeIdentifier,
                                               const PreviewOptions& options)
{
    const PreviewGenerator* generator = typeIdentifier.isEmpty() ? nullptr : generatorFor(typeIdentifier);
    if (!generator) {
        PreviewData none;
        none.messages.append(QStringLiteral("no preview generator for the type \"%1\"").arg(typeIdentifier));
        return none;
    }
    auto call = std::make_shared<HostCall>();
    call->host.context = call.get();
    call->host.log = hostLog;
    call->host.addFactoryInstance = hostAddInstance;
    call->host.removeFactoryInstance = hostRemoveInstance;
    call->request.context = call.get();
    call->request.isCancelled = requestIsCancelled;
    call->request.setDataRepresentation = requestSetData;
    std::shared_ptr<LiveCounts> live = m_live;
    call->countInstance = [live](const QString& id, int delta) {
        QMutexLocker lock(&live->mutex);
        live->counts[id] += delta;
    };

    const PreviewGeneratorFactory factory = generator->factory;
    const QByteArray pathBytes = QFile::encodeName(path);
    const QByteArray typeBytes = typeIdentifier.toUtf8();
    const PreviewGeneratorOptions generatorOptions{options.rowsAtMost};
    std::thread worker([call, factory, pathBytes, typeBytes, generatorOptions] {
        runGenerator(call, factory, pathBytes, typeBytes, generatorOptions);
        std::lock_guard lock(call->mutex);
        call->done = true;
        call->finished.notify_all();
    });

    std::unique_lock lock(call->mutex);
    const auto timeout = std::chrono::milliseconds(qMax(0, options.timeoutMs));
    if (!call->finished.wait_for(lock, timeout, [&] { return call->done; })) {
        call->cancelled = true;
        if (call->callbacks) {
            PreviewGeneratorInterface* table = tableOf(call->callbacks);
            if (table->CancelPreviewGeneration)
                table->CancelPreviewGeneration(call->callbacks, &call->request);
        }
        qCWarning(lcPreview).noquote()
            << "preview of" << path << "cancelled after" << options.timeoutMs << "ms";
        // A generator that heeds the cancellation ends soon; one that does not is left to finish
        // on its own with its share of the call.
        if (!call->finished.wait_for(lock, timeout, [&] { return call->done; })) {
            lock.unlock();
            worker.detach();
            PreviewData none;
            none.messages.append(QStringLiteral("the preview did not end after its cancellation"));
            return none;
        }
    }
    lock.unlock();
    worker.join();
    PreviewData result = call->cancelled ? PreviewData{} : call->result;
    if (call->cancelled)
        result.messages = call->result.messages + QStringList{QStringLiteral("the preview was cancelled")};
    return result;
}

QFuture<PreviewData> PreviewGenerators::previewLater(const QString& path, const PreviewOptions& options)
{
    return QtConcurrent::run([this, path, options] { return preview(path, options); });
}

int PreviewGenerators::liveInstances(const QString& factoryId) const
{
    QMutexLocker lock(&m_live->mutex);
    return m_live->counts.value(factoryId.toUpper());
}

} // namespace platform::preview
