#pragma once
// The recorder's host in the application: the recording rules, link folders, relation counting and
// input count of the journal core, the shared context (MYGlobalContext), the desktop notifications,
// the link files, the general pasteboard and the automatic screenshot. The current journal and the
// services of the journal windows and the document store are reached through hooks that those parts
// set when they start; an unset hook means "no journal" or "nothing to do" (the notification and link
// hooks replace the journal core's own functions, for tests).

#include "Tessivar/journal/RecorderHost.h"

#include <functional>

namespace tessivar {

class JournalRecorderHost : public RecorderHost
{
public:
    struct Hooks
    {
        std::function<platform::ObjectContext*()> journalContext;
        // Whether the current journal's window (and so its settings) is loaded.
        std::function<bool()> journalWindowLoaded;
        std::function<quint32()> journalWindowId;
        std::function<void(const QString& text, const QUrl& url)> addStringToIndex;
        std::function<void(const QUrl& url)> addURLToIndex;
        std::function<void(const QString& title, const QString& description, const QString& recid)> notifyAdded;
        std::function<void(const QString& title, const QString& description)> notifyCopied;
        std::function<QUrl(const QVariantMap& record, const QString& title)> makeVovuzOrad;
        std::function<QString(const QString& urlPath, const QString& recid)> makeFileSnapshot;
        std::function<void()> updateStatus;
    };

    Hooks hooks;

    platform::ObjectContext* journalContext() override;
    QVariantMap journalConfig() override;
    quint32 journalWindowId() override;
    void addStringToIndex(const QString& text, const QUrl& url) override;
    void addURLToIndex(const QUrl& url) override;
    QString activeTags() override;

    bool isSystemApp(const QString& nameOrId) override;
    bool isSystemPath(const QString& urlPath) override;
    bool isIgnoredPath(const QString& urlPath) override;
    QString mkProperPath(const QString& text) override;
    QString mkProperURLPath(const QString& text) override;
    QString makeRelativePath(const QString& text) override;
    qint64 getEventCount() override;
    platform::ManagedObject* recordRelation(const QString& fromID, const QString& toID, int flags) override;
    void makeLinkDir(QStringList& folders) override;
    void makeLinkFiles(QStringList& files) override;

    QVariant sharedValue(const QString& key) override;
    void setSharedValue(const QString& key, const QVariant& value) override;

    void notifyAdded(const QString& title, const QString& description, const QString& recid) override;
    void notifyCopied(const QString& title, const QString& description) override;
    QUrl makeVovuzOrad(const QVariantMap& record, const QString& title) override;
    void putLinkOnPasteboard(const QUrl& link, const QString& title) override;
    void updateStatus() override;

    QString makeFileSnapshot(const QString& urlPath, const QString& recid) override;
    void recordScreenShot(const QString& recid, bool full) override;
    QString imagesFolderForEntry(platform::ManagedObject* entry) override;
};

} // namespace tessivar
