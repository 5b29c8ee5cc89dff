// The application delegate's doors to the outside: files and URLs handed to the program, clicks on
// its notifications, and finding the front window's document.
#include "Tessivar/journal/AppDelegate.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/MYGlobalContext.h"
#include "Stroven/foundation/MYContextDictionary.h"
#include "Stroven/foundation/MyManagedObjectContext_ext.h"
#include "Stroven/foundation/NSURL_ext.h"
#include "Stroven/foundation/mymacros_cocoa.h"
#include "Stroven/services/MYFileQuery.h"
#include "Stroven/services/MYPluginInstaller.h"
#include "platform/metadata/MetadataIndex.h"
#include "Tessivar/journal/JournalDocumentStore.h"
#include "Tessivar/journal/JournalWindows.h"
#include "Tessivar/journal/PasteboardEntries.h"
#include "Tessivar/window/EventSearchController.h"
#include "platform/documents/Document.h"
#include "platform/events/MethodInvoker.h"
#include "platform/format/Format.h"
#include "platform/plist/PropertyList.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/Predicate.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTimer>

namespace tessivar {

Q_LOGGING_CATEGORY(lcOpening, "tessivar.opening", QtInfoMsg)

namespace {

const QString kSearchRecid = QStringLiteral("search_recid");
const QString kSearchString = QStringLiteral("search_string");

void setShared(const QString& key, const QVariant& value)
{
    if (auto* content = stroven::MYGlobalContext::sharedContent())
        (void)content->setValueForKey(key, value);
}

QVariant sharedValue(const QString& key)
{
    auto* content = stroven::MYGlobalContext::sharedContent();
    return content ? content->valueForKey(key) : QVariant();
}

QVariantMap readMap(const QString& path)
{
    QString error;
    const QVariant v = platform::plist::read(path, &error);
    if (v.typeId() != QMetaType::QVariantMap) {
        qCInfo(lcOpening).noquote() << "not a readable property list:" << path << error;
        return {};
    }
    return v.toMap();
}

QString linksFolder()
{
    return stroven::f(QStringLiteral("${APP_SUPPORT}/Links"));
}

JournalWindows& defaultWindows()
{
    static JournalWindows windows;
    return windows;
}

} // namespace

void AppDelegate::setJournalWindows(JournalWindows* windows)
{
    m_journalWindows = windows;
}

JournalWindows* AppDelegate::journalWindows() const
{
    return m_journalWindows ? m_journalWindows : &defaultWindows();
}

QObject* AppDelegate::eventSearch()
{
    if (!eventSearchController) {
        eventSearchController = new EventSearchController(this);
        // The journals known here are indexed besides those below the support folder.
        QStringList journals;
        if (m_documents) {
            for (const QUrl& url : m_documents->recentDocumentURLs())
                journals << url.toLocalFile();
            for (JournalHandle* j : m_documents->openJournals())
                journals << j->fileURL().toLocalFile();
        }
        journals.removeAll(QString());
        stroven::shared_metadata_index().addJournalFiles(journals);
    }
    return eventSearchController;
}

// For the program's own test: TESSIVAR_TEST_EVENT_SEARCH holds words typed into the search window
// once the program has started, as a user would, so the test sees what the window lists.
void AppDelegate::typeTestEventSearch()
{
    const QString words = qEnvironmentVariable("TESSIVAR_TEST_EVENT_SEARCH");
    auto* search = words.isEmpty() ? nullptr : qobject_cast<EventSearchController*>(eventSearch());
    if (!search)
        return;
    search->showWindow();
    search->searchField()->setText(words);
    search->searchText(search->searchField());
}

bool AppDelegate::applicationOpenFile(const QString& path)
{
    if (path.endsWith(QLatin1String(".tessiplugin"))) {
        if (pluginInstaller)
            pluginInstaller->installPluginFile(path);
    } else if (path.endsWith(QLatin1String(".tessiview"))) {
        (void)journalWindows()->openViewFile(path);
    } else if (path.endsWith(QLatin1String(".tessievent"))) {
        openRecordFile(path);
    } else if (path.endsWith(QLatin1String(".vovuzorad"))) {
        openLinkFile(path);
    } else {
        openDocumentFile(path);
    }
    return true;
}

void AppDelegate::openRecordFile(const QString& path)
{
    const QVariantMap record = readMap(path);
    const QString storePath = record.value(QStringLiteral("_store_path")).toString();
    if (storePath.isEmpty() || !storePath.endsWith(QLatin1String(".tessivar")) || !QFileInfo(storePath).isFile()) {
        qCInfo(lcOpening).noquote() << "record file of no known journal:" << path;
        return;
    }
    setShared(kSearchRecid, record.value(QStringLiteral("recid")).toString());
    openDocumentFile(storePath);
}

void AppDelegate::openLinkFile(const QString& path)
{
    const QFileInfo info(path);
    const QVariantMap link = readMap(path);
    const QString urlPath = link.value(QStringLiteral("url_path")).toString();
    if (urlPath.isEmpty())
        return;
    const QString inside = QDir(linksFolder()).canonicalPath();
    const bool ours = !info.isSymLink() && !inside.isEmpty() &&
                      QFileInfo(info.absolutePath()).canonicalFilePath() == inside;
    if (!ours && !stroven::MYDisplayQuestion(platform::format(QStringLiteral("Open %@?\n%@"),
                                                              {urlPath, info.absoluteFilePath()}),
                                             QStringLiteral("Open"), QStringLiteral("Cancel")))
        return;
    const QString key = info.absoluteFilePath();
    QTimer*& timer = m_pendingLinks[key];
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        timer->setInterval(100);
        connect(timer, &QTimer::timeout, this, [this, key] {
            if (QTimer* t = m_pendingLinks.take(key))
                t->deleteLater();
            openLinkNow(key);
        });
    }
    // The same link again within the delay opens once.
    timer->start();
}

void AppDelegate::openLinkNow(const QString& path)
{
    const QVariantMap link = readMap(path);
    const QString urlPath = link.value(QStringLiteral("url_path")).toString();
    if (urlPath.isEmpty())
        return;
    (void)forward(appExecutor, "opener", "openURL", {urlPath, link.value(QStringLiteral("app_id"))});
}

void AppDelegate::openDocumentFile(const QString& path)
{
    if (!m_documents)
        return;
    QString error;
    // Journals get their windows here; any other document the document controller opens shows its own.
    if (!m_documents->isJournalFile(path)) {
        if (!m_documents->openOtherDocument(path, &error))
            qCWarning(lcOpening).noquote() << "could not open" << path << error;
        return;
    }
    const QString searchText = requestedSearchString();
    setShared(kSearchString, searchText.isEmpty() ? QVariant() : QVariant(searchText));
    JournalHandle* journal = m_documents->openDocument(QUrl::fromLocalFile(path), true, &error);
    // The document controller has shown why, where there is something to show.
    if (!journal) {
        qCWarning(lcOpening).noquote() << "could not open" << path << error;
        return;
    }
    JournalWindows* windows = journalWindows();
    if (!windows->bringMainWindowForward(journal)) {
        // The new window reads the shared keys when it becomes main.
        QString id;
        if (auto* store = qobject_cast<JournalDocumentStore*>(journal->journalObject()))
            id = store->journalID();
        windows->addNewWindowWithViewID(journal, QUrl(), id);
        return;
    }
    // Already main: the window will not read the keys again, so they are applied now.
    const QString recid = sharedValue(kSearchRecid).toString();
    if (!recid.isEmpty()) {
        windows->revealRecordID(journal, recid);
        setShared(kSearchRecid, QVariant());
    }
    const QString text = sharedValue(kSearchString).toString();
    if (!text.isEmpty()) {
        windows->searchString(journal, text);
        setShared(kSearchString, QVariant());
    }
}

bool AppDelegate::applicationOpenLocation(const QUrl& url)
{
    if (url.scheme().compare(QLatin1String("vovuzorad"), Qt::CaseInsensitive) != 0 || url.host().isEmpty())
        return false;
    const QString host = url.host();
    if (host.compare(QLatin1String("add-journal"), Qt::CaseInsensitive) == 0) {
        const QVariantMap query = stroven::NSURL_ext::queryAsDictionary(url).toMap();
        const QString urlPath = query.value(QStringLiteral("url_path")).toString();
        if (urlPath.isEmpty())
            return false;
        const QUrl location = QUrl::fromLocalFile(urlPath);
        QString title = query.value(QStringLiteral("win_name")).toString();
        if (title.isEmpty())
            title = location.toString();
        QString application = query.value(QStringLiteral("app_name")).toString();
        if (application.isEmpty())
            application = QStringLiteral("Record");
        qCInfo(lcOpening).noquote() << "entry from outside:" << application << "|" << title << "|" << urlPath;
        (void)createJournalItemMC(activeJournalManagedObjectContext(), application, title, location);
        return true;
    }
    if (host.compare(QLatin1String("record-journal"), Qt::CaseInsensitive) == 0)
        return false;
    if (host.contains(u'/') || host == u"." || host == u"..")
        return false;
    // Link files are named by the upper-case recid; hosts arrive in lower case.
    const QString wanted = host + QStringLiteral(".vovuzorad");
    const QDir links(linksFolder());
    const QStringList names = links.entryList({QStringLiteral("*.vovuzorad")}, QDir::Files | QDir::System);
    for (const QString& name : names) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0) {
            openLinkFile(links.filePath(name));
            return true;
        }
    }
    return false;
}

void AppDelegate::notificationWasClicked(const QString& recid)
{
    if (recid.isEmpty())
        return;
    if (m_documents) {
        for (JournalHandle* j : m_documents->openJournals())
            if (journalWindows()->inspectRecordID(j, recid))
                break;
    }
    if (inspectorController && platform::findMethod(inspectorController, "setHidesOnDeactivate").isValid())
        (void)platform::invokeMethod(inspectorController, "setHidesOnDeactivate", {false});
    (void)forward(inspectorController, "inspector", "showJournalInspector", {QVariant::fromValue<QObject*>(this)});
}

void AppDelegate::searchRelevant(QObject*)
{
    QVariant answer;
    if (recordController)
        (void)platform::invokeMethod(recordController, "retrieveCurrentContext", {}, &answer);
    const QVariantMap context = answer.toMap();
    QString u = context.value(QStringLiteral("url_path")).toString();
    static const QRegularExpression query(QStringLiteral("\\?.*$"));
    static const QRegularExpression fragment(QStringLiteral("#.*$"));
    u.remove(query);
    u.remove(fragment);
    // Texts no entry holds stand in for what is missing.
    if (context.value(QStringLiteral("url_path")).toString().isEmpty())
        u = QStringLiteral("ASWQERERS");
    QString t = context.value(QStringLiteral("win_name")).toString();
    if (t.isEmpty())
        t = QStringLiteral("DFDGERER");
    if (m_documents) {
        for (JournalHandle* j : m_documents->openJournals()) {
            if (platform::ManagedObject* entry = relevantEntry(j->managedObjectContext(), u, t)) {
                journalWindows()->revealRecordID(j, entry->valueForKey(QStringLiteral("recid")).toString());
                return;
            }
        }
    }
    if (auto* search = qobject_cast<EventSearchController*>(eventSearch()))
        search->searchForEventsWithURLOrTitle(u, t);
    else
        (void)forward(eventSearchController, "search window", "searchForEventsWithURLOrTitle", {u, t});
}

platform::ManagedObject* relevantEntry(platform::ObjectContext* context, const QString& url, const QString& title)
{
    if (!context)
        return nullptr;
    // Either half of "url_path == u || win_name contains[cd] t" will do: the address through the
    // journal's index of addresses, and only without such an entry a look at every title.
    const QString entity = QStringLiteral("JournalEntry");
    if (platform::ManagedObject* entry = stroven::MyManagedObjectContext_ext::firstEntityMatching(
            context, entity, platform::Predicate::fromFormat(QStringLiteral("url_path == %@"), {url})))
        return entry;
    return stroven::MyManagedObjectContext_ext::firstEntityMatching(
        context, entity, platform::Predicate::fromFormat(QStringLiteral("win_name contains[cd] %@"), {title}));
}

} // namespace tessivar
