#include "Tessivar/journal/IndexDocument.h"

#include "Stroven/foundation/MYGlobalContext.h"
#include "Stroven/foundation/NSString_ext_expand.h"
#include "Stroven/foundation/myfileinfo.h"
#include "Stroven/foundation/myfiles.h"
#include "Stroven/foundation/mymacros_cocoa.h"
#include "Stroven/interface/MYSearchField.h"
#include "Stroven/interface/MYWindow.h"
#include "platform/controllers/ArrayController.h"
#include "platform/controllers/ArrayControllerItemModel.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dialogs/DialogEngine.h"
#include "platform/format/Format.h"
#include "platform/store/Model.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/SqliteStore.h"
#include "platform/values/Values.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTableView>
#include <QTimeZone>
#include <QUrl>
#include <QVBoxLayout>

namespace tessivar {

namespace {

Q_LOGGING_CATEGORY(lcIndex, "tessivar.masterindex", QtInfoMsg)

const QString kEntity = QStringLiteral("IndexEntry");
// Rows of journals saved during the run reach the file soon, not only at the end.
constexpr int kSaveDelayMs = 1000;

QDateTime referenceDate()
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
}

QString expanded(const QString& text)
{
    return stroven::NSString_ext::stringByExpandingEnv(text);
}

// Where the journal's window last had its file.
QString journalFileOf(const QString& journalId)
{
    return platform::UserDefaults::standard().stringForKey(platform::format(QStringLiteral("%@_file"), {journalId}));
}

} // namespace

QDateTime indexDay(const QDateTime& date)
{
    if (!date.isValid())
        return {};
    const qint64 seconds = referenceDate().secsTo(date);
    // Floor division: a day before 2001 is its own midnight too, never the next one.
    qint64 days = seconds / 86400;
    if (seconds % 86400 < 0)
        --days;
    return referenceDate().addSecs(days * 86400);
}

QString IndexEntry::journalName() const
{
    const QString path = journalFileOf(ManagedObject::valueForKey(QStringLiteral("journalid")).toString());
    return path.isEmpty() ? QStringLiteral("Unknown") : stroven::path_basename_noext(path);
}

QUrl IndexEntry::previewItemURL() const
{
    const QString url = ManagedObject::valueForKey(QStringLiteral("url_path")).toString();
    if (!url.startsWith(QLatin1String("file://"))) {
        const QString image = platform::format(QStringLiteral("%@/%@.png"),
                                               {expanded(QStringLiteral("${APP_SUPPORT}/Images")),
                                                ManagedObject::valueForKey(QStringLiteral("recid"))});
        if (QFileInfo(image).isFile())
            return QUrl::fromLocalFile(image);
    }
    return QUrl(url);
}

QImage IndexEntry::fileIcon() const
{
    const QString url = ManagedObject::valueForKey(QStringLiteral("url_path")).toString();
    if (url.startsWith(QLatin1String("file://")))
        return stroven::file_icon(url);
    return stroven::app_icon(ManagedObject::valueForKey(QStringLiteral("app_id")).toString());
}

qint64 IndexEntry::duration() const
{
    const QDateTime start = ManagedObject::valueForKey(QStringLiteral("start_date")).toDateTime();
    const QDateTime end = ManagedObject::valueForKey(QStringLiteral("end_date")).toDateTime();
    if (start.isValid() && end.isValid() && end.toSecsSinceEpoch() > 0) {
        const qint64 seconds = start.secsTo(end);
        if (seconds >= 1)
            return seconds * 1000;
    }
    return 6000;
}

QVariant IndexEntry::valueForKey(const QString& key) const
{
    if (key == QLatin1String("journalName"))
        return journalName();
    if (key == QLatin1String("previewItemURL"))
        return previewItemURL();
    if (key == QLatin1String("fileIcon"))
        return fileIcon();
    if (key == QLatin1String("duration"))
        return duration();
    return ManagedObject::valueForKey(key);
}

IndexDocument::IndexDocument(const QString& storePath, QObject* parent)
    : QObject(parent), m_storePath(storePath)
{
    m_entries = new platform::ArrayController(this);
    m_filter = new JournalFilter(this);
    m_filter->setDocument(this);
    connect(m_filter, &JournalFilter::predicateChanged, m_entries,
            [this](const platform::Predicate& p) { m_entries->setFilterPredicate(p); });
    m_saveSoon.setSingleShot(true);
    m_saveSoon.setInterval(kSaveDelayMs);
    connect(&m_saveSoon, &QTimer::timeout, this, [this] { (void)save(); });
}

IndexDocument::~IndexDocument()
{
    if (m_window) {
        m_window->removeEventFilter(this);
        delete m_window;
    }
}

std::shared_ptr<const platform::Model> IndexDocument::managedObjectModel()
{
    static const std::shared_ptr<const platform::Model> model = [] {
        using platform::AttributeType;
        auto m = std::make_shared<platform::Model>(QStringLiteral("IndexDocument"), 1);
        m->addEntity(kEntity)
            .setObjectClass<IndexEntry>()
            .addAttribute(QStringLiteral("recid"), AttributeType::String, {}, platform::Indexed)
            .addAttribute(QStringLiteral("journalid"), AttributeType::String, {}, platform::Indexed)
            .addAttribute(QStringLiteral("stare_count"), AttributeType::Integer64, 0)
            .addAttribute(QStringLiteral("start_date"), AttributeType::Date)
            .addAttribute(QStringLiteral("end_date"), AttributeType::Date)
            .addAttribute(QStringLiteral("url_path"), AttributeType::String)
            .addAttribute(QStringLiteral("app_name"), AttributeType::String)
            .addAttribute(QStringLiteral("app_id"), AttributeType::String)
            .addAttribute(QStringLiteral("win_name"), AttributeType::String)
            .addAttribute(QStringLiteral("comments"), AttributeType::String)
            .addAttribute(QStringLiteral("mdate"), AttributeType::Date);
        return std::shared_ptr<const platform::Model>(std::move(m));
    }();
    return model;
}

platform::ObjectContext* IndexDocument::managedObjectContext() const
{
    if (m_context)
        return m_context.get();
    m_context = std::make_unique<platform::ObjectContext>(managedObjectModel());
    const QString path =
        m_storePath.isEmpty() ? expanded(QStringLiteral("${APP_SUPPORT}/MasterJournalIndex.tessivarix")) : m_storePath;
    QString error;
    std::unique_ptr<platform::SqliteStore> store;
    if (QDir().mkpath(QFileInfo(path).absolutePath()))
        store = platform::SqliteStore::open(path, managedObjectModel(), &error);
    else
        error = platform::format(QStringLiteral("unable to create dir %@"), {QFileInfo(path).absolutePath()});
    if (store) {
        (void)m_context->setPersistentStore(std::move(store));
    } else {
        // The program runs on with an empty index that cannot be saved.
        stroven::MYDisplayError(error);
        qCWarning(lcIndex).noquote() << platform::format(QStringLiteral("Unresolved error %@, %@"), {error, path});
    }
    return m_context.get();
}

platform::PersistentStore* IndexDocument::persistentStoreCoordinator() const
{
    return managedObjectContext()->persistentStore();
}

void IndexDocument::removeEntriesForJournalID(const QString& journalId, const QDateTime& beforeDate)
{
    platform::ObjectContext* context = managedObjectContext();
    const auto rows = beforeDate.isValid()
                          ? context->fetch(kEntity, QStringLiteral("journalid == %@ && mdate < %@"), {journalId, beforeDate})
                          : context->fetch(kEntity, QStringLiteral("journalid == %@"), {journalId});
    for (platform::ManagedObject* row : rows.value_or(QList<platform::ManagedObject*>()))
        context->deleteObject(row);
}

platform::ManagedObject* IndexDocument::recordEntryRecID(const QString& recid, const QString& journalId,
                                                         const QVariantMap& row)
{
    platform::ManagedObject* entry = managedObjectContext()->insertNewObject(kEntity);
    if (!entry)
        return nullptr;
    entry->setValueForKey(QStringLiteral("recid"), recid);
    entry->setValueForKey(QStringLiteral("journalid"), journalId);
    for (const char* key : {"stare_count", "start_date", "end_date", "url_path", "app_name", "app_id", "win_name",
                            "comments"}) {
        const QString name = QLatin1String(key);
        if (row.contains(name))
            entry->setValueForKey(name, row.value(name));
    }
    entry->setValueForKey(QStringLiteral("mdate"), indexDay(row.value(QStringLiteral("start_date")).toDateTime()));
    return entry;
}

void IndexDocument::replaceJournalRows(const QString& journalId, const QList<QVariantMap>& rows)
{
    if (journalId.isEmpty())
        return;
    removeEntriesForJournalID(journalId);
    for (const QVariantMap& row : rows)
        (void)recordEntryRecID(journalId, journalId, row);
    // The open index window shows them at once.
    managedObjectContext()->processPendingChanges();
    m_saveSoon.start();
}

bool IndexDocument::save()
{
    m_saveSoon.stop();
    if (!m_context || !m_context->hasChanges())
        return true;
    QString error;
    if (m_context->save(&error))
        return true;
    qCWarning(lcIndex).noquote() << platform::format(QStringLiteral("Unresolved error %@, %@"),
                                                     {error, m_context->persistentStore() ? m_context->persistentStore()->path() : QString()});
    return false;
}

platform::ArrayController* IndexDocument::allJournalEntries()
{
    if (m_entries->managedObjectContext() != managedObjectContext()) {
        m_entries->setEntityName(kEntity);
        m_entries->setSortDescriptors({platform::SortDescriptor(QStringLiteral("start_date"), false)});
        m_entries->setManagedObjectContext(managedObjectContext());
    }
    return m_entries;
}

void IndexDocument::awakeFromNib()
{
    (void)allJournalEntries();
    m_filter->setScope(0);
}

QWidget* IndexDocument::window()
{
    if (!m_window)
        makeWindow();
    return m_window;
}

stroven::MYSearchField* IndexDocument::searchField()
{
    (void)window();
    return m_searchField;
}

void IndexDocument::makeWindow()
{
    m_window = new stroven::MYWindow;
    m_window->setWindowTitle(QStringLiteral("Journals"));
    m_window->setFrameAutosaveName(QStringLiteral("IndexDocument"));
    auto* central = new QWidget(m_window);
    m_searchField = new stroven::MYSearchField(central);
    m_searchField->setPlaceholderText(QStringLiteral("Search"));
    m_searchField->setResults(allJournalEntries());
    connect(m_searchField, &QLineEdit::textChanged, m_filter, &JournalFilter::setQueryWords);
    m_table = new QTableView(central);
    auto* model = new platform::ArrayControllerItemModel(allJournalEntries(), m_table);
    model->setColumns({{QStringLiteral("Journal"), QStringLiteral("journalName")},
                       {QStringLiteral("Start"), QStringLiteral("start_date")},
                       {QStringLiteral("End"), QStringLiteral("end_date")},
                       {QStringLiteral("Duration (ms)"), QStringLiteral("duration")},
                       {QStringLiteral("Activity"), QStringLiteral("stare_count")},
                       {QStringLiteral("Comments"), QStringLiteral("comments")}});
    m_table->setModel(model);
    model->bindSelectionModel(m_table->selectionModel());
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    connect(m_table, &QTableView::doubleClicked, this, [this] { revealSelectedRecord(); });
    connect(allJournalEntries(), &platform::ArrayController::selectionChanged, this,
            [this] { m_filter->changeSelection(m_entries->selectedObjects()); });
    auto* reveal = new QPushButton(QStringLiteral("Open"), central);
    auto* remove = new QPushButton(QStringLiteral("Delete…"), central);
    auto* create = new QPushButton(QStringLiteral("New Journal…"), central);
    connect(reveal, &QPushButton::clicked, this, [this] { revealSelectedRecord(); });
    connect(remove, &QPushButton::clicked, this, [this] { deleteSelection(); });
    connect(create, &QPushButton::clicked, this, [this] { createJournal(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(create);
    buttons->addStretch();
    buttons->addWidget(remove);
    buttons->addWidget(reveal);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(m_searchField);
    layout->addWidget(m_table);
    layout->addLayout(buttons);
    m_window->setCentralWidget(central);
    m_window->resize(760, 420);
    m_window->installEventFilter(this);
    reconfig();
    connect(&platform::UserDefaults::standard(), &platform::UserDefaults::changed, this, [this] { reconfig(); });
}

void IndexDocument::reconfig()
{
    if (m_window)
        m_window->setHidesOnDeactivate(platform::UserDefaults::standard().boolForKey(QStringLiteral("hide_on_deactivate")));
}

bool IndexDocument::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && m_window && watched == static_cast<QObject*>(m_window.data()))
        windowDidBecomeMain();
    return QObject::eventFilter(watched, event);
}

void IndexDocument::showWindows(QObject* /*sender*/)
{
    QWidget* w = window();
    w->show();
    w->raise();
    w->activateWindow();
}

void IndexDocument::windowDidBecomeMain()
{
    if (hooks.clearActiveJournal)
        hooks.clearActiveJournal();
    stroven::MYGlobalContext* shared = stroven::MYGlobalContext::sharedInstance();
    const QString search = shared ? shared->get(QStringLiteral("search_string")).toString() : QString();
    if (!search.isEmpty()) {
        searchField()->setText(search);
        m_filter->setScope(0);
        // Taken once.
        shared->setTo(QStringLiteral("search_string"), QVariant());
    }
    m_filter->setLastDate(get_last_date(allJournalEntries()->arrangedObjects()));
}

void IndexDocument::revealSelectedRecord(QObject* /*sender*/)
{
    const QVariant row = allJournalEntries()->selection();
    if (!row.isValid())
        return;
    (void)revealRecordIDInJournalID(platform::valueForKey(row, QStringLiteral("recid")).toString(),
                                    platform::valueForKey(row, QStringLiteral("journalid")).toString());
}

bool IndexDocument::revealRecordIDInJournalID(const QString& recid, const QString& journalId)
{
    if (hooks.revealInOpenJournal && hooks.revealInOpenJournal(journalId, recid))
        return true;
    return openClosedJournal(journalId, recid);
}

bool IndexDocument::openClosedJournal(const QString& journalId, const QString& recid)
{
    const QString path = journalFileOf(journalId);
    if (path.isEmpty())
        return false;
    // The journal's window reveals the entry when it becomes main.
    if (stroven::MYGlobalContext* shared = stroven::MYGlobalContext::sharedInstance())
        shared->setTo(QStringLiteral("search_recid"), recid);
    if (hooks.openJournalFile)
        hooks.openJournalFile(path);
    return true;
}

bool IndexDocument::revealRecordID(const QString& recid)
{
    const auto rows = managedObjectContext()->fetch(kEntity, QStringLiteral("recid == %@"), {recid});
    if (!rows || rows->isEmpty())
        return false;
    return openClosedJournal(rows->first()->valueForKey(QStringLiteral("journalid")).toString(), recid);
}

void IndexDocument::deleteSelection(QObject* /*sender*/)
{
    platform::dialogs::DialogRequest request;
    request.style = platform::dialogs::AlertStyle::Warning;
    request.title = QStringLiteral("You are about to delete the entire journal");
    request.informativeText = QStringLiteral("Are you sure you want to delete it from the file system?");
    request.buttons = {QStringLiteral("Remove from the overview"), QStringLiteral("Delete journal"), QStringLiteral("Cancel")};
    const int button = platform::dialogs::DialogEngine::instance().runModal(request).button;
    if (button != 0 && button != 1)
        return;
    const QVariantList rows = allJournalEntries()->selectedObjects();
    if (button == 1) {
        for (const QVariant& row : rows) {
            // Exactly the file the row names: a path is never a pattern here.
            const QUrl url(platform::valueForKey(row, QStringLiteral("url_path")).toString());
            if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile())
                continue;
            const bool trashed = hooks.trashFile ? hooks.trashFile(url.toLocalFile()) : false;
            if (!trashed)
                qCWarning(lcIndex).noquote() << "could not move to the trash:" << url.toLocalFile();
        }
    }
    allJournalEntries()->removeObjects(rows);
    m_filter->changeSelection({});
    m_saveSoon.start();
}

void IndexDocument::createJournal(QObject* sender)
{
    if (hooks.createJournal)
        hooks.createJournal(sender);
}

} // namespace tessivar
