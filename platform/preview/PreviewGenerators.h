#pragma once
// The host of preview generators: NAME.so beside NAME.plist in the program's own
// lib/tessivar/preview/ (never a folder the user can write to). A preview asks the generator that is
// registered for the file's type identifier: factory, interface query, the preview call, release, all
// on a worker thread; a call still running after the time-out is cancelled and its data dropped.

#include "platform/preview/PreviewGeneratorABI.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace platform::preview {

// What a generator handed back; null data means no preview.
struct PreviewData
{
    QByteArray data;
    QString contentType; // "public.html" for HTML
    QString textEncoding;
    QString mimeType;
    QSize size;
    QStringList messages; // what the generator logged during the call

    bool isNull() const { return data.isNull(); }
    bool isHtml() const { return contentType == QLatin1String(PREVIEW_GENERATOR_HTML_TYPE); }
};

struct PreviewOptions
{
    quint32 rowsAtMost = 0; // 0: every row
    int timeoutMs = 5000;
};

// One registered generator.
struct PreviewGenerator
{
    QString modulePath;
    QString bundleIdentifier;
    QString factoryId; // upper-case UUID text
    QString factoryFunction;
    QStringList contentTypes;
    PreviewGeneratorFactory factory = nullptr;
    std::unique_ptr<QLibrary> library;
};

class PreviewGenerators
{
public:
    // The program's own generators; loaded at the first use.
    static PreviewGenerators& shared();
    static QString programFolder();

    // The generators of one folder (the program's, or a test's own).
    explicit PreviewGenerators(const QString& folder);
    ~PreviewGenerators();
    PreviewGenerators(const PreviewGenerators&) = delete;
    PreviewGenerators& operator=(const PreviewGenerators&) = delete;

    QString folder() const { return m_folder; }
    // The generator registered for the type identifier; null when none.
    const PreviewGenerator* generatorFor(const QString& typeIdentifier);
    // A symbol of the generator's module (tests call the entry points through it).
    QFunctionPointer resolve(const PreviewGenerator& generator, const char* symbol) const;

    // The preview of the file, its type from TypeIdentifiers::forFile.
    PreviewData preview(const QString& path, const PreviewOptions& options = {});
    PreviewData previewWithType(const QString& path, const QString& typeIdentifier,
                                const PreviewOptions& options = {});
    // The same, answered later; the caller's thread stays free.
    QFuture<PreviewData> previewLater(const QString& path, const PreviewOptions& options = {});

    // Instances alive per factory id (as the generators report them).
    int liveInstances(const QString& factoryId) const;

private:
    void loadOnce();
    struct LiveCounts
    {
        QMutex mutex;
        QHash<QString, int> counts;
    };

    QString m_folder;
    bool m_loaded = false;
    mutable QMutex m_mutex;
    std::vector<std::unique_ptr<PreviewGenerator>> m_generators;
    // Shared with running calls, which may outlive this object.
    std::shared_ptr<LiveCounts> m_live;
};

// UUID text ("798BDB90-…") to bytes and back; false for a malformed text.
bool uuidFromText(const QString& text, PreviewGeneratorUUID* out);
QString uuidText(const PreviewGeneratorUUID& uuid);

} // namespace platform::preview
