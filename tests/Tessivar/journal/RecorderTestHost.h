#pragma once
// A recorder host for tests: an in-memory journal of the journal model, the journal's own url_path
// rules, recording rules simple enough to read in a test, and logs of everything the recorder asks for.

#include "Stroven/services/MYPlugin.h"
#include "Tessivar/journal/JournalModel.h"
#include "Tessivar/journal/RecorderHost.h"
#include "Tessivar/journal/RecordingRules.h"
#include "platform/store/InMemoryStore.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/Model.h"
#include "platform/store/ObjectContext.h"

#include <QDir>
#include <QList>
#include <QPair>

#include <functional>
#include <memory>

namespace tessivar::test {

inline std::shared_ptr<const platform::Model> journalEntryModel()
{
    return journalModel();
}

// A plug-in that answers what the test says and remembers each call.
class FakePlugin : public stroven::MYPlugin
{
public:
    explicit FakePlugin(std::function<double()> clock = {})
        : stroven::MYPlugin(QStringLiteral("/fake/CurrentCocoaApp.js")), m_clock(std::move(clock))
    {
    }
    QVariant executeSubroutineWithArgs(const QString& name, const QVariant& argument) override
    {
        calls << QPair<QString, QVariantMap>(name, argument.toMap());
        if (m_clock)
            times << m_clock();
        return answer.isEmpty() ? QVariant() : QVariant(answer);
    }
    QVariantMap answer;
    QList<QPair<QString, QVariantMap>> calls;
    QList<double> times;

private:
    std::function<double()> m_clock;
};

class TestHost : public RecorderHost
{
public:
    TestHost() { reset(); }
    void reset()
    {
        context = std::make_unique<platform::ObjectContext>(journalEntryModel());
        (void)context->setPersistentStore(std::make_unique<platform::InMemoryStore>(context->sharedModel()));
    }

    platform::ObjectContext* journalContext() override { return hasJournal ? context.get() : nullptr; }
    QVariantMap journalConfig() override { return config; }
    quint32 journalWindowId() override { return windowId; }
    void addStringToIndex(const QString& text, const QUrl& url) override { indexedTexts << QPair<QString, QUrl>(text, url); }
    void addURLToIndex(const QUrl& url) override { indexedUrls << url; }
    QString activeTags() override { return tags; }

    bool isSystemApp(const QString& nameOrId) override
    {
        return nameOrId == QLatin1String("Desktop") || nameOrId == QLatin1String("org.system.desktop");
    }
    bool isSystemPath(const QString& urlPath) override
    {
        return urlPath.startsWith(QLatin1String("file://localhost/usr/"));
    }
    bool isIgnoredPath(const QString& urlPath) override { return urlPath.contains(QLatin1String("/.cache/")); }
    bool ignoredPathSeen = false;
    // The journal's own url_path rules, so a context holds the form the entry's setter stores.
    QString mkProperPath(const QString& text) override { return tessivar::mkProperPath(text); }
    QString mkProperURLPath(const QString& text) override { return tessivar::mkProperURLPath(text); }
    QString makeRelativePath(const QString& text) override
    {
        return tessivar::makeRelativePath(journalContext(), text);
    }
    qint64 getEventCount() override { return eventCount; }
    platform::ManagedObject* recordRelation(const QString& fromID, const QString& toID, int flags) override
    {
        relations << QStringLiteral("%1>%2:%3").arg(fromID, toID).arg(flags);
        return nullptr;
    }
    void makeLinkDir(QStringList&) override { ++linkDirCalls; }
    void makeLinkFiles(QStringList&) override { ++linkFileCalls; }

    QVariant sharedValue(const QString& key) override { return shared.value(key); }
    void setSharedValue(const QString& key, const QVariant& value) override
    {
        sharedWrites << key;
        if (value.isValid())
            shared.insert(key, value);
        else
            shared.remove(key);
    }
    void notifyAdded(const QString& title, const QString& description, const QString& recid) override
    {
        notices << QStringList{title, description, recid};
    }
    void notifyCopied(const QString& title, const QString& description) override
    {
        notices << QStringList{title, description};
    }
    QUrl makeVovuzOrad(const QVariantMap& record, const QString&) override
    {
        links << record;
        return QUrl(QStringLiteral("vovuzorad://x"));
    }
    void putLinkOnPasteboard(const QUrl&, const QString&) override {}
    void updateStatus() override { ++statusUpdates; }
    QString makeFileSnapshot(const QString& urlPath, const QString& recid) override
    {
        snapshots << urlPath;
        return snapshotCopy.isEmpty() ? QString() : QString(snapshotCopy + QLatin1Char('/') + recid);
    }
    void recordScreenShot(const QString& recid, bool full) override
    {
        screenshots << QStringLiteral("%1:%2").arg(recid, full ? QStringLiteral("full") : QStringLiteral("square"));
    }
    QString imagesFolderForEntry(platform::ManagedObject*) override { return imagesFolder; }

    QList<platform::ManagedObject*> entries()
    {
        return context->fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE")).value_or(QList<platform::ManagedObject*>());
    }

    std::unique_ptr<platform::ObjectContext> context;
    bool hasJournal = true;
    QVariantMap config;
    quint32 windowId = 0;
    QString tags;
    qint64 eventCount = 0;
    QString snapshotCopy;
    QString imagesFolder;
    QVariantMap shared;
    QStringList sharedWrites;
    QList<QPair<QString, QUrl>> indexedTexts;
    QList<QUrl> indexedUrls;
    QStringList relations;
    QList<QStringList> notices;
    QList<QVariantMap> links;
    QStringList snapshots;
    QStringList screenshots;
    int linkDirCalls = 0;
    int linkFileCalls = 0;
    int statusUpdates = 0;
};

} // namespace tessivar::test
