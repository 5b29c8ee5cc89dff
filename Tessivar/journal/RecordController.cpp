#include "Tessivar/journal/RecordController.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/NSString_ext.h"
#include "Stroven/foundation/myevents.h"
#include "Stroven/foundation/myfileinfo.h"
#include "Stroven/foundation/myfiles.h"
#include "Stroven/foundation/mymacros.h"
#include "Stroven/services/MYPluginController.h"
#include "Tessivar/journal/JournalEntry.h"
#include "Tessivar/journal/RecorderHost.h"
#include "Tessivar/journal/RecordingRules.h"
#include "Tessivar/journal/ScreenCaptureGuard.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/desktop/ActiveSpaceSource.h"
#include "platform/desktop/Clock.h"
#include "platform/desktop/FrontApplicationSource.h"
#include "platform/desktop/MenuTrackingSource.h"
#include "platform/desktop/ScreenCaptureRunner.h"
#include "platform/format/Format.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"
#include "platform/values/Values.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimeZone>
#include <QWidget>

#include <cmath>

Q_LOGGING_CATEGORY(lcRecorder, "tessivar.recorder", QtInfoMsg)

namespace tessivar {

namespace {

const QString kEntity = QStringLiteral("JournalEntry");
const QString kAppId = QStringLiteral("app_id");
const QString kAppName = QStringLiteral("app_name");
const QString kWinName = QStringLiteral("win_name");
const QString kUrlPath = QStringLiteral("url_path");
const QString kTextContent = QStringLiteral("text_content");
const QString kTimestamp = QStringLiteral("timestamp");
const QString kSkipScreenshot = QStringLiteral("_skip_screenshot");
const QString kTakeSnapshot = QStringLiteral("_take_snapshot");
const QString kCreateNew = QStringLiteral("_create_new");
const QString kRectId = QStringLiteral("_rectid");
const QString kFileMDate = QStringLiteral("file_mdate");
const QString kIsFlagged = QStringLiteral("is_flagged");
const QString kTop10AppId = QStringLiteral("top10_app_id");

QString textOf(const QVariantMap& map, const QString& key)
{
    const QVariant v = map.value(key);
    return platform::isNil(v) || platform::isNullObject(v) ? QString() : v.toString();
}

bool isEmptyName(const QString& name)
{
    return stroven::NSString_ext::trim(name).isEmpty() || name == QLatin1String("(null)");
}

QDateTime dateAt(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)), Qt::UTC);
}

// A missing date on either side never counts as later: an entry without a stored file date is not
// marked changed by the first date seen.
bool isLater(const QDateTime& date, const QVariant& earlier)
{
    const QDateTime before = earlier.toDateTime();
    return date.isValid() && before.isValid() && date > before;
}

} // namespace

RecordController::RecordController(RecorderHost* host, QObject* parent) : QObject(parent), m_host(host) {}

RecordController::~RecordController()
{
    cancelPending();
    if (m_mainTimer)
        clock().cancel(m_mainTimer);
}

void RecordController::setMenuTrackingSource(platform::MenuTrackingSource* source)
{
    m_menuSource = source;
}

void RecordController::setActiveSpaceSource(platform::ActiveSpaceSource* source)
{
    m_spaceSource = source;
}

platform::Clock& RecordController::clock() const
{
    return m_clock ? *m_clock : platform::Clock::shared();
}

double RecordController::now() const
{
    return clock().now();
}

void RecordController::awakeFromNib()
{
    if (m_mainTimer)
        return;
    m_mainTimer = clock().callEvery(this, kTimerInterval, [this] { timerDidTimedout(); });

    auto& defaults = platform::UserDefaults::standard();
    m_dirStack.clear();
    m_fileStack.clear();
    for (const QVariant& v : defaults.arrayForKey(QStringLiteral("recent_directories")))
        m_dirStack << v.toString();
    for (const QVariant& v : defaults.arrayForKey(QStringLiteral("recent_files")))
        m_fileStack << v.toString();

    if (!m_menuSource) {
        m_ownMenuSource = platform::MenuTrackingSource::create();
        m_menuSource = m_ownMenuSource.get();
    }
    connect(m_menuSource, &platform::MenuTrackingSource::menuTrackingBegan, this,
            &RecordController::beginMenuTracking);
    connect(m_menuSource, &platform::MenuTrackingSource::menuTrackingEnded, this,
            &RecordController::endMenuTracking);
    if (!m_menuSource->start())
        qCInfo(lcRecorder, "other programs' menus cannot be seen; only our own defer recording");

    if (!m_spaceSource) {
        m_ownSpaceSource = platform::ActiveSpaceSource::create();
        m_spaceSource = m_ownSpaceSource.get();
    }
    connect(m_spaceSource, &platform::ActiveSpaceSource::activeSpaceDidChange, this,
            &RecordController::activeSpaceDidChange);
    m_spaceSource->start();
}

void RecordController::cancelPending()
{
    if (m_pending) {
        clock().cancel(m_pending);
        m_pending = 0;
    }
}

void RecordController::scheduleRecord(const QString& appId, double seconds)
{
    // A newer request replaces the pending one, so switches in a row make one pass.
    cancelPending();
    m_pending = clock().callAfter(this, seconds, [this, appId] {
        m_pending = 0;
        recordJournal(appId);
    });
}

void RecordController::applicationFocusDidChange(const platform::Notification& notification)
{
    const QString name = textOf(notification.userInfo, platform::kApplicationNameKey);
    const QString bundleId = textOf(notification.userInfo, platform::kApplicationBundleIdentifierKey);
    m_deferRecording = false;
    m_lastEventCount = m_host->getEventCount();

    if (isEmptyName(name) || m_host->isSystemApp(name) || m_host->isSystemApp(bundleId)) {
        m_host->setSharedValue(kAppId, QVariant());
        m_host->setSharedValue(kAppName, QVariant());
        cancelPending();
        return;
    }
    m_host->setSharedValue(kAppId, bundleId);
    m_host->setSharedValue(QStringLiteral("last_app_id"), bundleId);
    m_host->setSharedValue(kTop10AppId, bundleId);
    m_host->setSharedValue(kAppName, name);
    scheduleRecord(bundleId, kSwitchDelay);
}

void RecordController::timerDidTimedout()
{
    if (m_deferRecording || now() - m_lastCheck < kMinimumGap)
        return;
    const std::optional<platform::FrontApplication> front = platform::FrontApplicationSource::shared().current();
    if (!front || isEmptyName(front->name) || front->applicationId.isEmpty() || m_host->isSystemApp(front->name)
        || m_host->isSystemApp(front->applicationId))
        return;
    const qint64 n = m_host->getEventCount();
    if (textOf({{kAppId, m_host->sharedValue(kAppId)}}, kAppId) == front->applicationId)
        m_lastEventCountDelta = n - m_lastEventCount;
    m_lastEventCount = n;
    scheduleRecord(front->applicationId, kTickDelay);
}

void RecordController::beginMenuTracking()
{
    m_deferRecording = true;
}

void RecordController::endMenuTracking()
{
    m_deferRecording = false;
}

void RecordController::activeSpaceDidChange()
{
    cancelPending();
    m_host->updateStatus();
}

void RecordController::recordJournal(const QString& appId)
{
    if (m_deferRecording) {
        scheduleRecord(appId, kMenuRetry);
        return;
    }
    recordJournalAsImportant(appId, false);
    cancelPending();
}

void RecordController::recordJournalAsImportant(const QString& appId, bool important)
{
    recordJournalAsImportantWithFlags(appId, important, Automatic);
}

QVariantMap RecordController::callPlugin(const QString& appId, bool important, bool manual)
{
    const auto find = [this](const QString& name) -> std::shared_ptr<stroven::MYPlugin> {
        if (m_pluginLookup)
            return m_pluginLookup(name);
        return m_pluginController ? m_pluginController->pluginForName(name) : nullptr;
    };
    std::shared_ptr<stroven::MYPlugin> plugin = find(appId);
    if (!plugin)
        plugin = find(QStringLiteral("CurrentCocoaApp"));
    if (!plugin)
        return {};
    const QVariantMap record{{QStringLiteral("IS_IMPORTANT"), important ? 1 : 0},
                             {QStringLiteral("IS_MANUAL"), manual ? 1 : 0}};
    return plugin->executeSubroutineWithArgs(QStringLiteral("selected_files"), record).toMap();
}

void RecordController::recordJournalAsImportantWithFlags(const QString& appId, bool important, int flags)
{
    auto& defaults = platform::UserDefaults::standard();
    const QVariantMap screenshotIgnore = defaults.dictionaryForKey(QStringLiteral("SCREENSHOT_IGNORE"));
    const bool doRelations = defaults.boolForKey(QStringLiteral("do_record_relations"));
    const bool doRecord = defaults.boolForKey(QStringLiteral("do_record"));
    const bool isPaused = defaults.boolForKey(QStringLiteral("is_paused"));

    if (!important && isPaused) {
        cancelPending();
        return;
    }
    m_lastCheck = now();

    const QVariantMap answer = callPlugin(appId, important, flags == Manual);
    const QVariant top10 = m_host->sharedValue(kTop10AppId);
    if (answer.isEmpty()) {
        m_host->setSharedValue(kUrlPath, QVariant());
        m_host->setSharedValue(kTop10AppId, top10);
        return;
    }
    QVariantMap context = mkcontextName(answer, appId);
    m_host->setSharedValue(kUrlPath, context.value(kUrlPath));
    m_host->setSharedValue(kTop10AppId, top10);
    if (flags == RefreshOnly) {
        pushStacks(textOf(context, kUrlPath));
        return;
    }

    if (screenshotIgnore.contains(appId))
        context.insert(kSkipScreenshot, true);
    if (flags == Snapshot)
        context.insert(kTakeSnapshot, true);
    if (flags == HandMade) {
        context.insert(kCreateNew, true);
        context.insert(kIsFlagged, false);
    }
    // A context that a never-record rule stops leaves no trace, not even in the recent stacks.
    if (flags == Automatic && isToBeIgnored(context))
        return;
    pushStacks(textOf(context, kUrlPath));

    if (doRecord || important) {
        platform::ManagedObject* entry = recordEntryForAppIDWithContext(appId, context);
        const QString recid = entry ? entry->valueForKey(QStringLiteral("recid")).toString() : QString();
        if (entry)
            context.insert(kRectId, recid);
        if (!recid.isEmpty() && doRelations) {
            if (!m_lastRecordID.isEmpty() && m_lastRecordID != recid)
                recordRelationFromIDToIDWithFlags(m_lastRecordID, recid, flags);
            m_lastRecordID = recid;
        }
        if (entry && !doRecord)
            m_host->notifyAdded(platform::format(QStringLiteral("%@ recorded"), {entry->valueForKey(kWinName)}),
                                QStringLiteral("click on this notification to change record's properties"),
                                recid);
        if (entry)
            Q_EMIT entryRecorded(recid);
    }

    m_host->makeLinkDir(m_dirStack);
    QVariantList dirs, files;
    for (const QString& d : std::as_const(m_dirStack))
        dirs << d;
    defaults.setObjectForKey(dirs, QStringLiteral("recent_directories"));
    m_host->makeLinkFiles(m_fileStack);
    for (const QString& f : std::as_const(m_fileStack))
        files << f;
    defaults.setObjectForKey(files, QStringLiteral("recent_files"));

    if (!m_lastRecord.isEmpty() && doRecord) {
        const QDateTime changed = fileDateOf(textOf(m_lastRecord, kUrlPath));
        if (isLater(changed, m_lastRecord.value(kFileMDate)))
            updateRecordIDWithMDate(textOf(m_lastRecord, kRectId), changed);
    }
    const QString urlPath = textOf(context, kUrlPath);
    if (urlPath.startsWith(QLatin1String("file://localhost/"))) {
        const QDateTime date = fileDateOf(urlPath);
        if (date.isValid())
            context.insert(kFileMDate, date);
    }
    m_lastRecord = context;
}

QVariantMap RecordController::mkcontextName(const QVariantMap& answer, const QString& appId)
{
    using stroven::NSString_ext::trim;
    QVariantMap context{{kAppId, appId}};
    const QString path = trim(textOf(answer, QStringLiteral("CURRENT_PATH")));
    const bool hasPath = answer.contains(QStringLiteral("CURRENT_PATH")) && !textOf(answer, QStringLiteral("CURRENT_PATH")).isNull();
    QString p = path;
    if (p.startsWith(QLatin1Char('/')) || p.startsWith(QLatin1Char('~'))) {
        if (p == QLatin1String("~") || p.startsWith(QLatin1String("~/")))
            p = QString(QDir::homePath() + p.mid(1));
        p = QUrl::fromLocalFile(p).toString(QUrl::FullyEncoded);
    } else if (p.startsWith(QLatin1String("http")) && p.endsWith(QLatin1Char('#'))) {
        p.chop(1);
    }
    if (p.startsWith(QLatin1String("file:")))
        p = m_host->makeRelativePath(m_host->mkProperPath(p));

    context.insert(kTimestamp, QString::number(qint64(std::floor(now())) * 1000));
    if (hasPath)
        context.insert(kUrlPath, p);
    const struct
    {
        const char* answerKey;
        const QString& key;
        bool trimmed;
    } fields[] = {{"APP_NAME", kAppName, true}, {"WIN_NAME", kWinName, true}, {"TEXT_CONTENT", kTextContent, false}};
    for (const auto& field : fields) {
        const QString answerKey = QString::fromLatin1(field.answerKey);
        const QString value = textOf(answer, answerKey);
        if (!value.isNull())
            context.insert(field.key, field.trimmed ? trim(value) : value);
    }
    return context;
}

void RecordController::pushStacks(const QString& urlPath)
{
    if (urlPath.isEmpty())
        return;
    const QString q = m_host->mkProperURLPath(urlPath);
    if (!q.startsWith(QLatin1String("file://")) || m_host->isSystemPath(q) || m_host->isIgnoredPath(q))
        return;
    const QString path = stroven::f(q);
    if (path.isEmpty())
        return;
    if (!stroven::dir_exists(path) || stroven::is_bundle(path)) {
        if (!m_fileStack.contains(path)) {
            m_fileStack << path;
            if (m_fileStack.size() > kFileStackBound)
                m_fileStack.removeFirst();
        }
        // The folders of files are not bounded here; the next plain folder trims them.
        const QString folder = QFileInfo(path).absolutePath();
        if (!m_dirStack.contains(folder))
            m_dirStack << folder;
    } else if (!m_dirStack.contains(path)) {
        m_dirStack << path;
        if (m_dirStack.size() > kDirStackBound)
            m_dirStack.removeFirst();
    }
}

QVariantMap RecordController::retrieveCurrentContext()
{
    const std::optional<platform::FrontApplication> front = platform::FrontApplicationSource::shared().current();
    if (!front || isEmptyName(front->name) || m_host->isSystemApp(front->name)
        || m_host->isSystemApp(front->applicationId))
        return {};
    const QVariantMap answer = callPlugin(front->applicationId, false, true);
    if (answer.isEmpty()) {
        qCInfo(lcRecorder, "no context...");
        return {};
    }
    QVariantMap context = mkcontextName(answer, front->applicationId);
    pushStacks(textOf(context, kUrlPath));
    return context;
}

QVariantMap RecordController::journalConfig() const
{
    return m_host->journalConfig();
}

bool RecordController::isToBeIgnored(const QVariantMap& context)
{
    const QString urlPath = textOf(context, kUrlPath);
    if (urlPath.startsWith(QLatin1String("file://")) && m_host->isSystemPath(urlPath))
        return true;
    const QVariant rule = platform::UserDefaults::standard().objectForKey(QStringLiteral("ignore_rule"));
    if (!platform::isNil(rule) && m_host->matchesRule(rule, context))
        return true;
    const QVariantMap config = journalConfig();
    const QVariant journalRule = config.value(QStringLiteral("ignore_rule"));
    if (!platform::isNil(journalRule) && !platform::isNullObject(journalRule) && m_host->matchesRule(journalRule, context))
        return true;
    if (platform::integerValue(config.value(QStringLiteral("this_space_only"))) == 1 && m_spaceSource
        && !m_spaceSource->isWindowOnActiveSpace(m_host->journalWindowId()))
        return true;
    return false;
}

platform::ManagedObject* RecordController::recordRelationFromIDToIDWithFlags(const QString& fromID,
                                                                             const QString& toID, int flags)
{
    if (!m_host->journalContext()) {
        qCInfo(lcRecorder, "no default journal");
        return nullptr;
    }
    return m_host->recordRelation(fromID, toID, flags);
}

bool RecordController::takeScreenshotForURL(const QString& urlPath) const
{
    const QVariantMap config = journalConfig();
    const auto on = [&config](const char* key) { return platform::boolValue(config.value(QString::fromLatin1(key))); };
    if (!on("take_screenshots"))
        return false;
    return urlPath.startsWith(QLatin1String("file://")) ? on("take_screenshots_files") : on("take_screenshots_web");
}

bool RecordController::takeFullScreenshotForURL(const QString& urlPath) const
{
    const QVariantMap config = journalConfig();
    const char* key = urlPath.startsWith(QLatin1String("file://")) ? "take_screenshots_files_full"
                                                                   : "take_screenshots_web_full";
    return platform::boolValue(config.value(QString::fromLatin1(key)));
}

QList<platform::ManagedObject*> RecordController::filterRequestByApplication(
    const QList<platform::ManagedObject*>& entries, const QString& appName) const
{
    for (platform::ManagedObject* e : entries)
        if (e->valueForKey(kAppName).toString() == appName)
            return {e};
    for (platform::ManagedObject* e : entries) {
        const QString name = e->valueForKey(kAppName).toString();
        if (name == QLatin1String("Finder") || name == QLatin1String("Record"))
            return {e};
    }
    return {};
}

QDateTime RecordController::fileDateOf(const QString& urlPath) const
{
    if (!urlPath.startsWith(QLatin1String("file:")))
        return {};
    const QString path = stroven::f(urlPath);
    return path.isEmpty() ? QDateTime() : stroven::file_mdate(path);
}

void RecordController::feedIndex(const QVariantMap& context)
{
    const QString urlPath = textOf(context, kUrlPath);
    // The index keeps one text per URL: texts without one would all replace each other.
    if (urlPath.isEmpty())
        return;
    const QString text = textOf(context, kTextContent);
    // The index reads files by their local path: "file://localhost/" texts become plain file URLs.
    const bool isFile = urlPath.startsWith(QLatin1String("file:"));
    const QUrl url = isFile ? QUrl::fromLocalFile(stroven::f(urlPath)) : QUrl(urlPath);
    if (context.contains(kTextContent) && !text.isNull())
        m_host->addStringToIndex(text, url);
    else if (isFile)
        m_host->addURLToIndex(url);
}

platform::ManagedObject* RecordController::recordEntryForAppIDWithContext(const QString& /*appId*/,
                                                                          const QVariantMap& context)
{
    platform::ObjectContext* moc = m_host->journalContext();
    if (!moc) {
        qCInfo(lcRecorder, "no default journal");
        return nullptr;
    }
    const QString urlPath = textOf(context, kUrlPath);
    const bool hasUrl = context.contains(kUrlPath) && !urlPath.isNull();
    const bool full = takeFullScreenshotForURL(urlPath);
    bool shot = takeScreenshotForURL(urlPath);
    if (platform::boolValue(context.value(kSkipScreenshot)))
        shot = false;

    const double t = now();
    const QDateTime nowDate = dateAt(t);
    QString error;
    std::optional<QList<platform::ManagedObject*>> found;
    {
        platform::FetchRequest request;
        request.entityName = kEntity;
        request.predicate = hasUrl
            ? platform::Predicate::fromFormat(QStringLiteral("end_date >= %@ && url_path == %@ && type != 20"),
                                              {dateAt(t - kMergeWindow), urlPath})
            : platform::Predicate::fromFormat(QStringLiteral("end_date >= %@ && url_path == nil && type != 20"),
                                              {dateAt(t - kMergeWindow)});
        found = moc->executeFetchRequest(request, &error);
    }
    if (!found)
        qCWarning(lcRecorder, "%s", qUtf8Printable(platform::format(QStringLiteral("error:%@"), {error})));
    const QList<platform::ManagedObject*> candidate =
        found ? filterRequestByApplication(*found, textOf(context, kAppName)) : QList<platform::ManagedObject*>();

    const bool snapshot = platform::boolValue(context.value(kTakeSnapshot));
    const bool createNew = platform::boolValue(context.value(kCreateNew));
    if (candidate.isEmpty() || snapshot || createNew) {
        platform::ManagedObject* entry = moc->insertNewObject(kEntity);
        // A journal whose entries cannot be read takes nothing.
        if (!entry) {
            qCWarning(lcRecorder, "the journal takes no new entry: its entries cannot be read");
            return nullptr;
        }
        const QString recid = stroven::mk_uuid();
        entry->setValueForKey(QStringLiteral("stare_count"), 1);
        entry->setValueForKey(QStringLiteral("recid"), recid);
        entry->setValueForKey(QStringLiteral("start_date"), nowDate);
        entry->setValueForKey(QStringLiteral("end_date"), nowDate);
        if (hasUrl)
            entry->setValueForKey(kUrlPath, urlPath);
        for (const QString& key : {kAppName, kAppId, kWinName})
            if (context.contains(key))
                entry->setValueForKey(key, context.value(key));
        entry->setValueForKey(QStringLiteral("tags"), m_host->activeTags());
        if (platform::boolValue(context.value(kIsFlagged)))
            entry->setValueForKey(kIsFlagged, true);
        if (createNew)
            entry->setValueForKey(QStringLiteral("type"), JournalEntry::kHandMadeType);
        if (urlPath.startsWith(QLatin1String("file://"))) {
            const QDateTime m = fileDateOf(urlPath);
            if (m.isValid())
                entry->setValueForKey(QStringLiteral("url_mdate"), m);
        }
        if (snapshot) {
            const QString copy = m_host->makeFileSnapshot(urlPath, recid);
            if (!copy.isEmpty()) {
                entry->setValueForKey(kAppName, QStringLiteral("Snapshot"));
                entry->setValueForKey(kWinName, QFileInfo(stroven::f(urlPath)).fileName());
                entry->setValueForKey(QStringLiteral("url_shapshotpath"), urlPath);
                entry->setValueForKey(kUrlPath, fileURLTextForPath(copy));
            } else {
                qCWarning(lcRecorder, "no snapshot copy of %s: the entry keeps the observed document",
                          qUtf8Printable(urlPath));
            }
        } else if (shot) {
            m_host->recordScreenShot(recid, full);
        }
        feedIndex(context);
        qCDebug(lcRecorder, "new entry %s", qUtf8Printable(entry->valueForKey(kUrlPath).toString()));
        return entry;
    }

    platform::ManagedObject* e = candidate.first();
    const qint64 old = platform::integerValue(e->valueForKey(QStringLiteral("stare_count")));
    // Busyness only grows: a long idle stretch must not make an entry less busy than it was.
    const qint64 n = std::max(old, old + 1 + m_lastEventCountDelta / 10000);
    const QString entryApp = e->valueForKey(kAppName).toString();
    const QString contextApp = textOf(context, kAppName);
    const auto generic = [](const QString& name) {
        return name == QLatin1String("Record") || name == QLatin1String("Finder");
    };
    if (generic(entryApp) && !generic(contextApp) && !textOf(context, kAppId).isEmpty()) {
        e->setValueForKey(kAppName, context.value(kAppName));
        e->setValueForKey(kAppId, context.value(kAppId));
    }
    e->setValueForKey(QStringLiteral("stare_count"), n);
    e->setValueForKey(QStringLiteral("end_date"), nowDate);
    if (stroven::NSString_ext::trim(e->valueForKey(kWinName).toString()).isEmpty() && context.contains(kWinName))
        e->setValueForKey(kWinName, context.value(kWinName));
    const QDateTime m = fileDateOf(urlPath);
    if (isLater(m, e->valueForKey(QStringLiteral("url_mdate")))) {
        e->setValueForKey(QStringLiteral("url_modified"), true);
        e->setValueForKey(QStringLiteral("url_mdate"), m);
    }
    feedIndex(context);
    if (shot)
        m_host->recordScreenShot(e->valueForKey(QStringLiteral("recid")).toString(), full);
    qCDebug(lcRecorder, "merged into entry %s", qUtf8Printable(urlPath));
    return e;
}

void RecordController::updateRecordIDWithMDate(const QString& recid, const QDateTime& date)
{
    platform::ObjectContext* moc = m_host->journalContext();
    if (!moc) {
        qCInfo(lcRecorder, "no default journal");
        return;
    }
    const auto found = moc->fetch(kEntity, QStringLiteral("recid == %@"), {recid});
    if (!found || found->isEmpty())
        return;
    found->first()->setValueForKey(QStringLiteral("url_modified"), true);
    found->first()->setValueForKey(QStringLiteral("url_mdate"), date);
}

void RecordController::recordFlags(int flags)
{
    cancelPending();
    const std::optional<platform::FrontApplication> front = platform::FrontApplicationSource::shared().current();
    if (!front || isEmptyName(front->name) || m_host->isSystemApp(front->name)
        || m_host->isSystemApp(front->applicationId))
        return;
    recordJournalAsImportantWithFlags(front->applicationId, true, flags);
}

void RecordController::recordJournalNow(QObject*)
{
    recordFlags(Manual);
}

void RecordController::recordJournalAndSnapshotNow(QObject*)
{
    recordFlags(Snapshot);
}

void RecordController::refreshJournalContext(QObject*)
{
    recordFlags(RefreshOnly);
}

void RecordController::addToJournalNow(QObject*)
{
    recordFlags(HandMade);
}

void RecordController::recordScreenShot(QObject*)
{
    cancelPending();
    recordJournalAsImportant(QStringLiteral("TakeScreenShot"), true);
}

void RecordController::recordNote(QObject*)
{
    cancelPending();
    recordJournalAsImportant(QStringLiteral("TakeNote"), true);
}

bool RecordController::recordAsVovuzorad(QObject*)
{
    cancelPending();
    const QVariantMap context = retrieveCurrentContext();
    // Without a front window there is nothing to link to.
    if (context.isEmpty())
        return false;
    QVariantMap record;
    for (const QString& key : {kAppId, kAppName, kUrlPath, kWinName})
        if (context.contains(key))
            record.insert(key, context.value(key));
    record.insert(QStringLiteral("recid"), stroven::mk_uuid());
    const QUrl link = m_host->makeVovuzOrad(record, textOf(context, kWinName));
    if (link.isEmpty())
        return false;
    m_host->putLinkOnPasteboard(link, textOf(context, kWinName));
    m_host->notifyCopied(QStringLiteral("VovuzOrad add to clipboard"), textOf(context, kWinName));
    return true;
}

QString RecordController::ownImagePath(platform::ManagedObject* entry) const
{
    if (!entry)
        return {};
    const QString recid = entry->valueForKey(QStringLiteral("recid")).toString();
    const QString folder = m_host->imagesFolderForEntry(entry);
    if (recid.isEmpty() || folder.isEmpty())
        return {};
    return QDir(folder).filePath(QString(recid + QStringLiteral("_mine.png")));
}

bool RecordController::resetScreenShotForItem(platform::ManagedObject* entry)
{
    const QString path = ownImagePath(entry);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    const bool removed = QFile::remove(path);
    entry->notifyKeyChanged(QStringLiteral("journalImage"));
    entry->notifyKeyChanged(QStringLiteral("journalImageURL"));
    return removed;
}

QString RecordController::recordScreenShotForItem(platform::ManagedObject* entry)
{
    const QString path = ownImagePath(entry);
    if (path.isEmpty())
        return QStringLiteral("The entry has no images folder.");
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QStringLiteral("The images folder could not be made.");
    // The entry panel may be capturing: its windows are away and its own capture is on the way.
    if (!beginScreenCapture()) {
        qCInfo(lcRecorder) << "entry image refused: a capture is running";
        return QStringLiteral("A screen capture is already running.");
    }
    if (!m_captureRunner) {
        m_ownCaptureRunner = platform::ScreenCaptureRunner::create();
        m_captureRunner = m_ownCaptureRunner.get();
    }
    // Our own windows step aside so the user can pick what lies under them.
    QList<QPointer<QWidget>> hidden;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) {
                hidden << w;
                w->hide();
            }
        if (!hidden.isEmpty())
            stroven::sleep_main_loop(0.3);
    }
    const platform::ScreenCaptureRunner::Result result = m_captureRunner->capture(path);
    entry->notifyKeyChanged(QStringLiteral("journalImage"));
    entry->notifyKeyChanged(QStringLiteral("journalImageURL"));
    for (const QPointer<QWidget>& w : std::as_const(hidden))
        if (w) {
            w->show();
            w->activateWindow();
        }
    endScreenCapture();
    if (!result.ok)
        qCWarning(lcRecorder, "%s", qUtf8Printable(result.error));
    return result.ok ? QString() : result.error;
}

} // namespace tessivar
