#pragma once
// What the recorder needs from the rest of the application: the current journal (its object
// context, settings row, window and full-text index), the recording rules, the shared context, the
// notifications and the image functions. The application gives one host that reaches the real pieces;
// tests give one of their own, so the recorder's timing and merge can be driven without a desktop.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

namespace platform {
class ManagedObject;
class ObjectContext;
} // namespace platform

namespace tessivar {

class RecorderHost
{
public:
    virtual ~RecorderHost();

    // The current journal's object context; nullptr when no journal records.
    virtual platform::ObjectContext* journalContext() = 0;
    // The journal's settings row as its window shows it; empty when that window is not loaded.
    virtual QVariantMap journalConfig() = 0;
    // The X11 window of the current journal, 0 when none is shown.
    virtual quint32 journalWindowId() = 0;
    virtual void addStringToIndex(const QString& text, const QUrl& url) = 0;
    virtual void addURLToIndex(const QUrl& url) = 0;
    // The tags a new entry gets (names joined by blanks).
    virtual QString activeTags() = 0;

    // Recording rules.
    virtual bool isSystemApp(const QString& nameOrId) = 0;
    virtual bool isSystemPath(const QString& urlPath) = 0;
    virtual bool isIgnoredPath(const QString& urlPath) = 0;
    virtual QString mkProperPath(const QString& text) = 0;
    virtual QString mkProperURLPath(const QString& text) = 0;
    virtual QString makeRelativePath(const QString& text) = 0;
    virtual qint64 getEventCount() = 0;
    virtual platform::ManagedObject* recordRelation(const QString& fromID, const QString& toID, int flags) = 0;
    virtual void makeLinkDir(QStringList& folders) = 0;
    virtual void makeLinkFiles(QStringList& files) = 0;
    // Whether the context matches a stored ignore rule (an archived predicate or its format text).
    virtual bool matchesRule(const QVariant& rule, const QVariantMap& context);

    // The shared context (front application, front document, Top-10 application).
    virtual QVariant sharedValue(const QString& key) = 0;
    virtual void setSharedValue(const QString& key, const QVariant& value) = 0;

    // Notifications and links.
    virtual void notifyAdded(const QString& title, const QString& description, const QString& recid) = 0;
    virtual void notifyCopied(const QString& title, const QString& description) = 0;
    // Writes the link file of the record and answers its link; empty when none was made.
    virtual QUrl makeVovuzOrad(const QVariantMap& record, const QString& title) = 0;
    virtual void putLinkOnPasteboard(const QUrl& link, const QString& title) = 0;
    virtual void updateStatus() = 0;

    // Images: the copy of a file for a snapshot entry (its path, empty when none was made), the
    // automatic screenshot of the front window, the folder of an entry's own image.
    virtual QString makeFileSnapshot(const QString& urlPath, const QString& recid) = 0;
    virtual void recordScreenShot(const QString& recid, bool full) = 0;
    virtual QString imagesFolderForEntry(platform::ManagedObject* entry) = 0;
};

} // namespace tessivar
