#include "Tessivar/journal/JournalDocumentStore.h"
#include "Tessivar/window/JournalDocument.h"

#include "Stroven/SearchEngine/MYSearchEngine.h"
#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/myevents.h"
#include "Stroven/foundation/myfileinfo.h"
#include "Stroven/foundation/myfiles.h"
#include "Stroven/foundation/mymacros.h"
#include "Tessivar/journal/JournalConfig.h"
#include "Tessivar/journal/JournalDocumentHost.h"
#include "Tessivar/journal/JournalEntry.h"
#include "Tessivar/journal/JournalModel.h"
#include "Tessivar/journal/JournalPreview.h"
#include "Tessivar/journal/JournalRecovery.h"
#include "Tessivar/journal/JournalStatistics.h"
#include "Tessivar/journal/JournalStoreLog_p.h"
#include "Tessivar/journal/JournalStoreOptions.h"
#include "platform/dialogs/DialogEngine.h"
#include "platform/files/AtomicWrite.h"
#include "platform/format/Format.h"
#include "platform/plist/PropertyList.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"
#include "platform/values/Values.h"

#include <QFileInfo>

#include <sys/stat.h>

#include <fcntl.h>

namespace tessivar {

namespace {

// The index names a file by its plain local URL, so "file://localhost/" texts and other escapes of the
// same path find the document the recorder added.
QUrl indexURL(const QUrl& url)
{
    if (url.scheme() != QLatin1String("file") ||
        !(url.host().isEmpty() || url.host() == QLatin1String("localhost")))
        return url;
    return QUrl::fromLocalFile(url.path(QUrl::FullyDecoded));
}

const QString kSyncIndexEvent = QStringLiteral("SYNC_INDEX");
const QString kCurrentDocumentID = QStringLiteral("CURRENT_DOCUMENT_ID");
const QString kJournalEntry = QStringLiteral("JournalEntry");

QString folderOf(const QUrl& url)
{
    return url.isEmpty() ? QString() : QFileInfo(url.toLocalFile()).absolutePath();
}

QList<platform::ManagedObject*> entriesSortedBy(platform::ObjectContext* context, const QString& key)
{
    platform::FetchRequest request;
    request.entityName = kJournalEntry;
    request.sortDescriptors = {platform::SortDescriptor(key, true)};
    return context->executeFetchRequest(request).value_or(QList<platform::ManagedObject*>());
}

// The folder takes the modification date of the file.
void copyModificationDate(const QString& file, const QString& folder)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return;
    const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    (void)::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0);
}

} // namespace

void JournalDocumentStore::registerDocumentType(platform::DocumentController& controller)
{
    controller.registerDocumentType(
        {documentType(), {fileExtension()}, [] { return new JournalDocumentStore; }});
}

JournalDocumentStore::JournalDocumentStore(QObject* parent) : platform::PersistentDocument(parent) {}

JournalDocumentStore::~JournalDocumentStore()
{
    stroven::unbind_event(nullptr, kSyncIndexEvent, this);
    stroven::clear_all_notifications(this);
    if (m_searchEngine) {
        m_searchEngine->close();
        delete m_searchEngine;
        m_searchEngine = nullptr;
    }
    cleanupControllers();
}

std::shared_ptr<const platform::Model> JournalDocumentStore::managedObjectModel() const
{
    return journalModel();
}

bool JournalDocumentStore::configurePersistentStoreCoordinatorForURLOfTypeModelConfigurationStoreOptions(
    const QUrl& url, const QString& type, const QString& configuration,
    const platform::PersistentStoreOptions& options, QString* error)
{
    platform::PersistentStoreOptions journalOptions = options;
    journalOptions.externalRecords = journalRecordOptions();
    return platform::PersistentDocument::
        configurePersistentStoreCoordinatorForURLOfTypeModelConfigurationStoreOptions(
            url, type, configuration, journalOptions, error);
}

bool JournalDocumentStore::readFromURLOfType(const QUrl& url, const QString& type, QString* error)
{
    if (!platform::PersistentDocument::readFromURLOfType(url, type, error))
        return false;
    // Unsaved changes left by a run that did not end well come back as unsaved changes.
    if (JournalRecovery* recovery = JournalRecovery::instance())
        recovery->journalDidRead(this, url);
    const QVariant stats = stroven::read_plist(folderOf(url) + QStringLiteral("/.statistics.plist"));
    if (stats.typeId() != QMetaType::QVariantMap) {
        stroven::eval_func_after(this, "refreshStats", 0.1);
        return true;
    }
    const QVariantMap s = stats.toMap();
    m_minDate = s.value(QStringLiteral("min_date")).toDateTime();
    m_maxDate = s.value(QStringLiteral("max_date")).toDateTime();
    m_maxStareCount = s.value(QStringLiteral("max_stare_count")).toLongLong();
    emit statisticsChanged();
    return true;
}

void JournalDocumentStore::setFileURL(const QUrl& url)
{
    QUrl taken = url;
    if (!m_newurl.isEmpty()) {
        taken = m_newurl;
        m_newurl.clear();
    }
    platform::PersistentDocument::setFileURL(taken);
    const QString path = taken.isEmpty() ? QString() : taken.toLocalFile();
    updateJournalSupport(path);
    // The index stays where it was first opened, also after Save As elsewhere.
    if (!path.isEmpty() && !m_searchEngine) {
        try {
            m_searchEngine =
                new stroven::MYSearchEngine(folderOf(taken) + QStringLiteral("/.fulltext"), this);
        } catch (const stroven::DirectoryError& e) {
            qCWarning(detail::lcJournalStore).noquote()
                << "no full-text index for" << path << ":" << e.reason();
        }
    }
    scheduleTitlePoke();
}

void JournalDocumentStore::updateJournalSupport(const QString& path)
{
    platform::ObjectContext* context = managedObjectContext();
    if (path.isEmpty()) {
        // A journal without a file keeps its support files in the program's folder until its first save.
        if (stroven::str_isNullOrEmpty(context->userInfoValue(kJournalSupportKey)))
            context->setUserInfoValue(kJournalSupportKey, stroven::f(QStringLiteral("${APP_SUPPORT}")));
        return;
    }
    const QString folder = QFileInfo(path).absolutePath();
    const bool isJournalFolder = stroven::dir_exists(platform::format(QStringLiteral("%@/Images"), {folder}));
    context->setUserInfoValue(kJournalSupportKey,
                              isJournalFolder ? folder : stroven::f(QStringLiteral("${APP_SUPPORT}")));
}

QString JournalDocumentStore::journalSupport() const
{
    return const_cast<JournalDocumentStore*>(this)
        ->managedObjectContext()
        ->userInfoValue(kJournalSupportKey)
        .toString();
}

QString JournalDocumentStore::JOURNAL_SUPPORT_PATH_NOTES() const
{
    return journalSupport() + QStringLiteral("/Notes");
}

QString JournalDocumentStore::JOURNAL_SUPPORT_PATH_SCRAPS() const
{
    return journalSupport() + QStringLiteral("/Scraps");
}

QString JournalDocumentStore::JOURNAL_SUPPORT_PATH_DOCUMENTS() const
{
    return journalSupport() + QStringLiteral("/Documents");
}

void JournalDocumentStore::scheduleTitlePoke()
{
    stroven::eval_func_after(this, "pokeTitle", 0.3);
}

void JournalDocumentStore::pokeTitle()
{
    setAutoRecording(m_autoRecording);
}

void JournalDocumentStore::setAutoRecording(bool on)
{
    m_autoRecording = on;
    emit autoRecordingChanged(on);
}

platform::ManagedObject* JournalDocumentStore::journalConfig()
{
    return tessivar::journalConfig(managedObjectContext());
}

QString JournalDocumentStore::journalID()
{
    platform::ManagedObject* config = journalConfig();
    return config ? config->valueForKey(QStringLiteral("journalid")).toString() : QString();
}

platform::WindowController* JournalDocumentStore::parentWindowController() const
{
    const QList<platform::WindowController*> controllers = windowControllers();
    return controllers.isEmpty() ? nullptr : controllers.first();
}

QWidget* JournalDocumentStore::parentWindow() const
{
    platform::WindowController* controller = parentWindowController();
    return controller ? controller->window() : nullptr;
}

quint32 JournalDocumentStore::parentWindowId() const
{
    QWidget* window = parentWindow();
    return window && window->isVisible() ? quint32(window->winId()) : 0;
}

void JournalDocumentStore::makeWindowControllers()
{
    // Before the window is built, so that its per-document autosave names use this journal's id.
    stroven::GlobalEnv::setValue(kCurrentDocumentID, journalID());
    auto* controller = new JournalDocument;
    controller->setShouldCascadeWindows(fileURL().isEmpty());
    windowControllerDidLoadNib(controller);
    controller->setShouldCloseDocument(false);
    addWindowController(controller);
}

platform::WindowController* JournalDocumentStore::addNewWindowWithViewID(const QUrl& viewConfigURL,
                                                                         const QString& viewID)
{
    stroven::GlobalEnv::setValue(kCurrentDocumentID, viewID.isEmpty() ? QVariant() : QVariant(viewID));
    auto* controller = new JournalDocument;
    if (viewConfigURL.isValid())
        controller->setViewConfigURL(viewConfigURL);
    if (!viewID.isEmpty())
        controller->setViewID(viewID);
    controller->setShouldCascadeWindows(viewID.isEmpty());
    controller->setShouldCloseDocument(false);
    addWindowController(controller);
    controller->showWindow();
    scheduleTitlePoke();
    return controller;
}

void JournalDocumentStore::windowControllerDidLoadNib(platform::WindowController* controller)
{
    platform::PersistentDocument::windowControllerDidLoadNib(controller);
    journalConfig();
    JournalDocumentHost& host = JournalDocumentHost::instance();
    if (!host.activeJournal())
        host.setActiveJournal(this);
    updateJournalSupport(QString());
    // Any sender: the event comes from whichever object the journal core sends it with.
    stroven::bind_event(nullptr, kSyncIndexEvent, this, "indexUpdateRequested");
}

void JournalDocumentStore::indexUpdateRequested()
{
    stroven::eval_single_func_after(this, "updateIndex", 0.0);
}

void JournalDocumentStore::updateIndex()
{
    if (!m_searchEngine)
        return;
    for (platform::ManagedObject* o : entriesSortedBy(managedObjectContext(), QStringLiteral("start_date"))) {
        auto* entry = qobject_cast<JournalEntry*>(o);
        const QString text = entry ? entry->resolvedURL() : QString();
        if (text.isEmpty())
            continue;
        const QUrl url(text, QUrl::StrictMode);
        if (url.scheme() != QStringLiteral("file"))
            continue;
        m_searchEngine->addURLToIndex(indexURL(url));
    }
    m_searchEngine->flush();
}

void JournalDocumentStore::addURLToIndex(const QUrl& url)
{
    if (!m_searchEngine)
        return;
    m_searchEngine->addURLToIndex(indexURL(url));
    m_searchEngine->flush();
}

void JournalDocumentStore::removeURLFromIndex(const QUrl& url)
{
    if (!m_searchEngine)
        return;
    m_searchEngine->removeURLFromIndex(indexURL(url));
    m_searchEngine->flush();
}

void JournalDocumentStore::addStringToIndexWithURL(const QString& text, const QUrl& url)
{
    if (!m_searchEngine)
        return;
    m_searchEngine->addStringToIndexWithURL(text, indexURL(url));
    m_searchEngine->flush();
}

void JournalDocumentStore::refreshStats()
{
    QList<EntryTimes> times;
    for (platform::ManagedObject* o : entriesSortedBy(managedObjectContext(), QStringLiteral("start_date")))
        times.append({o->valueForKey(QStringLiteral("start_date")).toDateTime(),
                      o->valueForKey(QStringLiteral("end_date")).toDateTime(),
                      o->valueForKey(QStringLiteral("stare_count")).toLongLong()});
    const JournalStatistics s = JournalStatistics::compute(times);
    m_touchedDates = s.touchedDates;
    m_maxStareCount = s.maxStareCount;
    m_countScore = s.countScore;
    m_maxDate = s.maxDate;
    m_minDate = s.minDate;
    emit statisticsChanged();
}

bool JournalDocumentStore::writeStats()
{
    if (fileURL().isEmpty())
        return false;
    JournalStatistics s;
    s.countScore = m_countScore;
    s.maxStareCount = m_maxStareCount;
    s.minDate = m_minDate;
    s.maxDate = m_maxDate;
    const QByteArray bytes = platform::plist::toData(s.statisticsDictionary(), platform::plist::Format::Xml);
    return !bytes.isEmpty() &&
           platform::writeFileAtomically(
               platform::format(QStringLiteral("%@/.statistics.plist"), {folderOf(fileURL())}), bytes,
               nullptr, platform::NewFileMode::OwnerOnly);
}

bool JournalDocumentStore::generatePreview()
{
    if (fileURL().isEmpty())
        return false;
    QList<PreviewRow> rows;
    for (platform::ManagedObject* o : entriesSortedBy(managedObjectContext(), QStringLiteral("end_date")))
        rows.append({o->valueForKey(QStringLiteral("app_name")), o->valueForKey(QStringLiteral("win_name"))});
    return platform::writeFileAtomically(
        platform::format(QStringLiteral("%@/.preview.html"), {folderOf(fileURL())}),
        journalPreviewHtml(rows).toUtf8(), nullptr, platform::NewFileMode::OwnerOnly);
}

QList<QVariantMap> JournalDocumentStore::masterIndexRows()
{
    const QString id = journalID();
    if (id.isEmpty())
        return {};
    platform::ManagedObject* config = journalConfig();
    const QString comments = config ? config->valueForKey(QStringLiteral("comments")).toString() : QString();
    const QString file =
        fileURL().isEmpty() ? QString() : stroven::path_basename_noext(fileURL().toLocalFile());
    return tessivar::masterIndexRows(m_touchedDates, fileURL().isEmpty() ? QString() : fileURL().toString(),
                                     file, comments);
}

void JournalDocumentStore::syncWithIndex()
{
    refreshStats();
    // Asking for the rows also makes sure the settings row, and so the journal id, is in the store
    // being written.
    const QList<QVariantMap> rows = masterIndexRows();
    JournalDocumentHost::instance().replaceMasterIndexRows(journalID(), rows);
}

bool JournalDocumentStore::writeSafelyToURLOfTypeForSaveOperation(const QUrl& url, const QString& type,
                                                                  SaveOperation operation, QString* error)
{
    const QString target = url.toLocalFile();
    const QString folder = QFileInfo(target).absolutePath();
    const QString name = stroven::path_basename_noext(target);
    const QString journalFolder = platform::format(QStringLiteral("%@/%@"), {folder, name});
    const QString notes = platform::format(QStringLiteral("%@/Notes"), {folder});
    const QString images = platform::format(QStringLiteral("%@/Images"), {folder});
    const QString scraps = platform::format(QStringLiteral("%@/Scraps"), {folder});

    syncWithIndex();

    bool ok = false;
    bool datesFolder = false;
    if (stroven::file_exists(target) || stroven::dir_exists(journalFolder) || stroven::dir_exists(notes) ||
        stroven::dir_exists(images) || stroven::dir_exists(scraps)) {
        ok =
            platform::PersistentDocument::writeSafelyToURLOfTypeForSaveOperation(url, type, operation, error);
        datesFolder = ok && stroven::dir_exists(images);
    } else {
        const QString newTarget = journalFolder + u'/' + QFileInfo(target).fileName();
        try {
            for (const QString& sub :
                 {QString(), QStringLiteral("/Notes"), QStringLiteral("/Images"), QStringLiteral("/Scraps")})
                stroven::ensure_private_dir_exists(QString(journalFolder + sub));
        } catch (const stroven::DirectoryError& e) {
            if (error)
                *error = e.reason();
            return false;
        }
        m_newurl = QUrl::fromLocalFile(newTarget);
        ok = platform::PersistentDocument::writeSafelyToURLOfTypeForSaveOperation(
            QUrl::fromLocalFile(newTarget), type, operation, error);
        if (ok) {
            for (platform::ManagedObject* o :
                 entriesSortedBy(managedObjectContext(), QStringLiteral("start_date")))
                if (auto* entry = qobject_cast<JournalEntry*>(o))
                    entry->migrateSupportFilesTo(journalFolder);
        } else {
            m_newurl.clear();
        }
    }
    (void)generatePreview();
    (void)writeStats();
    // After the side files, whose writing moves the folder's date again.
    if (datesFolder)
        copyModificationDate(target, folder);
    return ok;
}

bool JournalDocumentStore::canCloseDocument()
{
    if (isDocumentEdited() && !isAllowedToCloseDocument())
        return false;
    cleanupControllers();
    return platform::PersistentDocument::canCloseDocument();
}

bool JournalDocumentStore::isAllowedToCloseDocument()
{
    if (JournalDocumentHost::instance().currentJournal() != this || !m_autoRecording)
        return true;
    platform::dialogs::DialogEngine& dialogs = platform::dialogs::DialogEngine::instance();
    dialogs.requestUserAttention(platform::dialogs::Attention::Critical);
    platform::dialogs::DialogRequest request;
    request.style = platform::dialogs::AlertStyle::Warning;
    request.title = QStringLiteral("The Tessivar records events to this document");
    request.informativeText = QStringLiteral("Are you sure you want to close it?");
    request.buttons = {QStringLiteral("No - minimize it instead"), QStringLiteral("Yes - close the document"),
                       QStringLiteral("Cancel")};
    switch (dialogs.runModal(request).button) {
    case 0:
        if (QWidget* window = parentWindow())
            window->showMinimized();
        return false;
    case 1:
        return true;
    default:
        return false;
    }
}

void JournalDocumentStore::cleanupControllers()
{
    JournalDocumentHost& host = JournalDocumentHost::instance();
    if (host.currentJournal() == this) {
        host.setCurrentJournal(nullptr);
        host.clearEntryFilterSelection(this);
    }
    if (host.activeJournal() == this)
        host.setActiveJournal(nullptr);
    host.clearInspectorSelection();
}

} // namespace tessivar
