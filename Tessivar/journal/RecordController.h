#pragma once
// The recorder: turns what the user looks at into journal entries. A front-application switch (4 s
// later, each newer switch restarting the wait), a 30 s timer (only when no pass ran in the last 10 s
// and no menu is open) and the user's commands start a recording pass: the plug-in of the front
// application answers what its window shows, the answer becomes the recording context and the shared
// context's front document, the never-record rules may stop the pass, and the context is merged into
// the current journal (a busier, later entry of the same document, or a new one).
//
// Pass flags: 0 manual, 1 manual into a new snapshot entry, 2 automatic (also the screenshot and note
// commands), 3 only refresh the shared context, 4 manual into a new hand-made entry.

#include "Stroven/services/MYPluginController.h"
#include "platform/events/Notification.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace platform {
class ActiveSpaceSource;
class Clock;
class ManagedObject;
class MenuTrackingSource;
class ScreenCaptureRunner;
} // namespace platform

namespace tessivar {

class RecorderHost;

class RecordController : public QObject
{
    Q_OBJECT
public:
    enum Flags { Manual = 0, Snapshot = 1, Automatic = 2, RefreshOnly = 3, HandMade = 4 };

    static constexpr double kTimerInterval = 30.0;
    static constexpr double kSwitchDelay = 4.0;
    static constexpr double kTickDelay = 0.1;
    static constexpr double kMenuRetry = 7.0;
    static constexpr double kMinimumGap = 10.0;
    static constexpr double kMergeWindow = 7200.0;
    static constexpr int kFileStackBound = 16;
    static constexpr int kDirStackBound = 24;

    // The host is not owned and outlives the recorder.
    explicit RecordController(RecorderHost* host, QObject* parent = nullptr);
    ~RecordController() override;

    // Wiring, before awakeFromNib. Without a clock the shared clock is used; without sources the
    // platform's are made; without a capture runner one is made when first needed.
    void setPluginController(stroven::MYPluginController* controller) { m_pluginController = controller; }
    // Finds a plug-in by name in place of the registry (native plug-ins, tests).
    using PluginLookup = std::function<std::shared_ptr<stroven::MYPlugin>(const QString& name)>;
    void setPluginLookup(PluginLookup lookup) { m_pluginLookup = std::move(lookup); }
    stroven::MYPluginController* pluginController() const { return m_pluginController; }
    void setClock(platform::Clock* clock) { m_clock = clock; }
    void setMenuTrackingSource(platform::MenuTrackingSource* source);
    void setActiveSpaceSource(platform::ActiveSpaceSource* source);
    void setScreenCaptureRunner(platform::ScreenCaptureRunner* runner) { m_captureRunner = runner; }

    // Start-up: the timer, the stacks from the user defaults, the menu and space notices. Once.
    void awakeFromNib();

    Q_INVOKABLE void applicationFocusDidChange(const platform::Notification& notification);
    Q_INVOKABLE void timerDidTimedout();
    Q_INVOKABLE void beginMenuTracking();
    Q_INVOKABLE void endMenuTracking();
    Q_INVOKABLE void activeSpaceDidChange();

    // The debounced entry: waits while a menu is open, else an automatic pass.
    Q_INVOKABLE void recordJournal(const QString& appId);
    void recordJournalAsImportant(const QString& appId, bool important);
    void recordJournalAsImportantWithFlags(const QString& appId, bool important, int flags);

    // The recording context of the front window, without recording; empty when there is none.
    QVariantMap retrieveCurrentContext();
    bool isToBeIgnored(const QVariantMap& context);
    QVariantMap journalConfig() const;
    platform::ManagedObject* recordRelationFromIDToIDWithFlags(const QString& fromID, const QString& toID,
                                                               int flags);
    // The merge: the entry recorded into, nullptr without a current journal.
    platform::ManagedObject* recordEntryForAppIDWithContext(const QString& appId, const QVariantMap& context);
    bool takeScreenshotForURL(const QString& urlPath) const;
    bool takeFullScreenshotForURL(const QString& urlPath) const;

    // Commands.
    Q_INVOKABLE void recordJournalNow(QObject* sender = nullptr);
    Q_INVOKABLE void recordJournalAndSnapshotNow(QObject* sender = nullptr);
    Q_INVOKABLE void refreshJournalContext(QObject* sender = nullptr);
    Q_INVOKABLE void addToJournalNow(QObject* sender = nullptr);
    Q_INVOKABLE void recordScreenShot(QObject* sender = nullptr);
    Q_INVOKABLE void recordNote(QObject* sender = nullptr);
    // Answers whether a link was made.
    Q_INVOKABLE bool recordAsVovuzorad(QObject* sender = nullptr);

    // The entry's own image (<recid>_mine.png in its images folder).
    bool resetScreenShotForItem(platform::ManagedObject* entry);
    // Runs the interactive capture into the entry's own image; the error text for the user when it
    // could not (empty on success).
    QString recordScreenShotForItem(platform::ManagedObject* entry);
    QString ownImagePath(platform::ManagedObject* entry) const;

    // State, for the journal windows and tests.
    bool deferRecording() const { return m_deferRecording; }
    qint64 lastEventCountDelta() const { return m_lastEventCountDelta; }
    void setLastEventCountDelta(qint64 delta) { m_lastEventCountDelta = delta; }
    double lastCheck() const { return m_lastCheck; }
    QVariantMap lastRecord() const { return m_lastRecord; }
    QString lastRecordID() const { return m_lastRecordID; }
    const QStringList& dirStack() const { return m_dirStack; }
    const QStringList& fileStack() const { return m_fileStack; }
    bool hasPendingRecording() const { return m_pending != 0; }

Q_SIGNALS:
    // Each time a pass reached the merge (for observers that want to know without watching the store).
    void entryRecorded(const QString& recid);

private:
    platform::Clock& clock() const;
    double now() const;
    void cancelPending();
    void scheduleRecord(const QString& appId, double seconds);
    void recordFlags(int flags);
    QVariantMap mkcontextName(const QVariantMap& answer, const QString& appId);
    QVariantMap callPlugin(const QString& appId, bool important, bool manual);
    void pushStacks(const QString& urlPath);
    QList<platform::ManagedObject*> filterRequestByApplication(const QList<platform::ManagedObject*>& entries,
                                                                const QString& appName) const;
    void feedIndex(const QVariantMap& context);
    void updateRecordIDWithMDate(const QString& recid, const QDateTime& date);
    QDateTime fileDateOf(const QString& urlPath) const;

    RecorderHost* m_host;
    QPointer<stroven::MYPluginController> m_pluginController;
    PluginLookup m_pluginLookup;
    platform::Clock* m_clock = nullptr;
    platform::MenuTrackingSource* m_menuSource = nullptr;
    platform::ActiveSpaceSource* m_spaceSource = nullptr;
    std::unique_ptr<platform::MenuTrackingSource> m_ownMenuSource;
    std::unique_ptr<platform::ActiveSpaceSource> m_ownSpaceSource;
    platform::ScreenCaptureRunner* m_captureRunner = nullptr;
    std::unique_ptr<platform::ScreenCaptureRunner> m_ownCaptureRunner;

    quint64 m_mainTimer = 0;
    quint64 m_pending = 0;
    bool m_deferRecording = false;
    qint64 m_lastEventCount = 0;
    qint64 m_lastEventCountDelta = 0;
    double m_lastCheck = 0;
    QVariantMap m_lastRecord;
    QString m_lastRecordID;
    QStringList m_dirStack;
    QStringList m_fileStack;
};

} // namespace tessivar
