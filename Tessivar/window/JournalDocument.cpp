#include "Tessivar/window/JournalDocument.h"

#include "Tessivar/window/WindowObjects_p.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/MYGlobalContext.h"
#include "Stroven/foundation/MyManagedObjectContext_ext.h"
#include "Stroven/foundation/myevents.h"
#include "Stroven/foundation/mymacros.h"
#include "Stroven/interface/MYSplitView.h"
#include "Stroven/interface/MYTabView.h"
#include "Tessivar/journal/AppDelegate.h"
#include "Tessivar/journal/JournalDocumentHost.h"
#include "Tessivar/journal/JournalDocumentStore.h"
#include "Tessivar/window/JournalDragControllers.h"
#include "Tessivar/window/JournalLists.h"
#include "Tessivar/window/JournalMenus.h"
#include "Tessivar/window/JournalSettingsSheet.h"
#include "Tessivar/window/TagWidgets.h"
#include "Tessivar/windows/JournalPictures.h"
#include "Tessivar/windows/VisualizationViews.h"
#include "Stroven/interface/MYSearchField.h"
#include "Tessivar/window/WindowLog_p.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/desktop/WindowManagerRequests.h"
#include "platform/plist/PropertyList.h"
#include "platform/store/ManagedObject.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QWindow>

#include <QButtonGroup>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessivar {

using window::managed;
using window::wrap;

namespace ext = stroven::MyManagedObjectContext_ext;

namespace {

const QString kIsMinimized = QStringLiteral("is_minimized");
const QString kViewMode = QStringLiteral("view_mode");
const QString kDocumentURL = QStringLiteral("DOCUMENT_URL");
const QString kViewID = QStringLiteral("VIEW_ID");
// What the filter bar keeps in the view settings.
const QString kRange = QStringLiteral("range");
const QString kFocus = QStringLiteral("focus");
const QString kZoomLevel = QStringLiteral("zoomLevel");

QPointer<QObject>& inspectorOverride()
{
    static QPointer<QObject> inspector;
    return inspector;
}


// A settings file from elsewhere: only a dictionary counts, and our own keys only with their types.
QVariantMap readSettings(const QString& path)
{
    const QVariant root = platform::plist::read(path);
    if (root.typeId() != QMetaType::QVariantMap)
        return {};
    QVariantMap map = root.toMap();
    for (const QString& key : {kViewMode, kRange, kFocus, kZoomLevel})
        if (map.contains(key) && !platform::isNumber(map.value(key)))
            map.remove(key);
    for (const QString& key : {kDocumentURL, kViewID})
        if (map.contains(key) && !platform::isString(map.value(key)))
            map.remove(key);
    if (map.contains(kIsMinimized) && map.value(kIsMinimized).typeId() != QMetaType::Bool)
        map.remove(kIsMinimized);
    return map;
}

} // namespace

// --- the window

JournalDocumentWindow::JournalDocumentWindow(QWidget* parent) : stroven::MYWindow(parent)
{
    setObjectName(QStringLiteral("JournalDocumentWindow"));
    reconfig();
}

void JournalDocumentWindow::reconfig(QObject*)
{
    setHidesOnDeactivate(platform::UserDefaults::standard().boolForKey(QStringLiteral("hide_on_deactivate")));
}

void JournalDocumentWindow::makeKeyAndActivate(QObject*)
{
    show();
    raise();
    activateWindow();
}

bool JournalDocumentWindow::compositorRunning()
{
    return platform::compositingManagerRunning();
}

void JournalDocumentWindow::setSkipTaskbarAndPager(bool on)
{
    if (windowHandle())
        (void)platform::setWindowSkipsTaskbarAndPager(quint32(winId()), on);
}

void JournalDocumentWindow::doMinimize(QObject*)
{
    if (m_isminimized == 1)
        return;
    if (!compositorRunning()) {
        m_hiddenInsteadOfFaded = true;
        m_isminimized = 1;
        hide();
    } else {
        auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
        fade->setDuration(300);
        fade->setEndValue(0.0);
        connect(fade, &QPropertyAnimation::finished, this, [this] {
            if (QWidget* focused = focusWidget())
                focused->clearFocus();
            setSkipTaskbarAndPager(true);
            // On the window handle: changing the widget's flags would hide the shown window.
            if (windowHandle())
                windowHandle()->setFlag(Qt::WindowTransparentForInput, true);
            m_isminimized = 1;
        });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    if (AppDelegate* delegate = AppDelegate::shared())
        delegate->hideJournalInspector(this);
}

void JournalDocumentWindow::doUnMinimize(QObject*)
{
    if (m_isminimized != 1)
        return;
    if (m_hiddenInsteadOfFaded) {
        m_hiddenInsteadOfFaded = false;
        show();
    } else {
        setSkipTaskbarAndPager(false);
        if (windowHandle())
            windowHandle()->setFlag(Qt::WindowTransparentForInput, false);
        setWindowOpacity(1.0);
    }
    m_isminimized = 0;
}

// --- the controller

QString JournalDocument::splitFramesKey(const QString& autosaveName)
{
    return stroven::MYSplitView::framesKey(autosaveName);
}

void JournalDocument::setInspector(QObject* inspector)
{
    inspectorOverride() = inspector;
}

QObject* JournalDocument::inspector()
{
    if (inspectorOverride())
        return inspectorOverride();
    AppDelegate* delegate = AppDelegate::shared();
    return delegate ? delegate->inspectorController.data() : nullptr;
}

JournalDocument::JournalDocument(QObject* parent) : platform::WindowController(QStringLiteral("JournalDocument"), parent)
{
    m_config = new platform::ObjectController(this);
    m_viewConfig = new platform::ObjectController(this);
    m_viewConfig->setContent(QVariantMap());
    m_entries = new platform::ArrayController(this);
    m_entries->setAvoidsEmptySelection(false);
    m_entries->setSortDescriptors({platform::SortDescriptor(QStringLiteral("end_date"), false)});
    m_tags = new TagItems(this);
    m_tags->setAvoidsEmptySelection(false);
    m_tags->setSortDescriptors({platform::SortDescriptor(QStringLiteral("order"), true)});
    m_filter = new JournalFilter(this);
    m_filter->setTagItems(m_tags);
    m_filter->setDocument(this);
    connect(m_filter, &JournalFilter::predicateChanged, m_entries, &platform::ArrayController::setFilterPredicate);
    connect(this, &platform::WindowController::windowDidBecomeMain, this, &JournalDocument::windowDidBecomeMain);
    connect(m_entries, &platform::ArrayController::selectionChanged, this, &JournalDocument::selectionChanged);
    connect(m_tags, &platform::ArrayController::selectionChanged, this,
            [this] { m_filter->setSelectedTagIndexes(m_tags->selectionIndexes()); });
}

JournalDocument::~JournalDocument()
{
    if (!m_saved && isWindowLoaded())
        saveViewConfig();
    JournalDocumentStore* store = m_journal;
    if (store) {
        const QList<JournalDocument*> others = siblings();
        if (others.isEmpty()) {
            // Only the journal's last window takes it out of recording and out of the front.
            JournalDocumentHost& host = JournalDocumentHost::instance();
            if (host.currentJournal() == store)
                host.setCurrentJournal(nullptr);
            if (host.activeJournal() == store)
                host.setActiveJournal(nullptr);
        } else if (store->allJournalEntries() == m_entries || store->config() == m_config) {
            // The journal keeps the controllers of a window that stays.
            store->setAllJournalEntries(others.constFirst()->allJournalEntries());
            store->setConfig(others.constFirst()->config());
        }
    }
    if (QObject* inspector = JournalDocument::inspector())
        QMetaObject::invokeMethod(inspector, "setSelectedRecords", Qt::DirectConnection, Q_ARG(QVariant, QVariant()));
    if (m_window) {
        m_window->removeEventFilter(this);
        delete m_window.data();
    }
}

QList<JournalDocument*> JournalDocument::siblings() const
{
    QList<JournalDocument*> list;
    if (!m_journal)
        return list;
    for (platform::WindowController* controller : m_journal->windowControllers())
        if (auto* doc = qobject_cast<JournalDocument*>(controller); doc && doc != this)
            list.append(doc);
    return list;
}

JournalDocumentStore* JournalDocument::journal() const
{
    return qobject_cast<JournalDocumentStore*>(document());
}

platform::ObjectContext* JournalDocument::managedObjectContext() const
{
    JournalDocumentStore* store = journal();
    return store ? store->managedObjectContext() : nullptr;
}

stroven::MYSearchEngine* JournalDocument::searchEngine() const
{
    JournalDocumentStore* store = journal();
    return store ? store->searchEngine() : nullptr;
}

QWidget* JournalDocument::makeWindow()
{
    m_journal = journal();
    auto* window = new JournalDocumentWindow;
    m_window = window;
    m_windowObject = window;
    window->setFrameAutosaveName(QStringLiteral("JournalWindow@docid"));
    auto* central = new QWidget(window);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QWidget(central);
    buildFilterBar(bar);
    layout->addWidget(bar);

    m_split = new stroven::MYSplitView(Qt::Horizontal, central);
    m_split->setAutosaveName(QStringLiteral("JournalSplit@docid"));
    m_tagList = new TreeOutlineView(m_split);
    m_tagList->setAutosaveName(QStringLiteral("JournalTags@docid"));
    m_tagList->bindContent(m_tags, {{tr("Tags"), QStringLiteral("tag_name")}});
    m_tagList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tags->setTreeOutlineView(m_tagList);
    auto* tagDrags = new TagDragController(this);
    tagDrags->allEntries = m_entries;
    tagDrags->tagItems = m_tags;
    m_tagList->setDataSource(tagDrags);
    m_tagList->setLocalDragAndDrop(true);
    auto* tagCell = new SingleTokenCell(m_tagList);
    tagCell->willDisplayCell = [tagDrags](SingleTokenCell& cell, const QModelIndex& index) {
        tagDrags->willDisplayCell(cell, index.data(platform::ArrayControllerItemModel::ObjectRole));
    };
    m_tagList->setItemDelegateForColumn(0, tagCell);
    m_tabs = new stroven::MYTabView(m_split);
    m_tabs->setAutosaveName(QStringLiteral("JournalTabs@docid"));
    m_table = new JournalTableView(m_tabs);
    m_table->setAutosaveName(QStringLiteral("JournalEntries@docid"));
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->bindContent(m_entries, {{tr("Title"), QStringLiteral("niceTitle")},
                                     {tr("Application"), QStringLiteral("app_name")},
                                     {tr("Start"), QStringLiteral("start_date")},
                                     {tr("End"), QStringLiteral("end_date")},
                                     {tr("Busy"), QStringLiteral("stare_count")},
                                     {tr("Tags"), QStringLiteral("tags")}});
    auto* entryDrags = new JournalDragController(this);
    entryDrags->allEntries = m_entries;
    entryDrags->setDialogParent(window);
    m_table->setDataSource(entryDrags);
    m_table->setLocalDragAndDrop(true);
    m_tabs->addTab(m_table, tr("List"));
    // The pictures put the thumbnail grid and the report in these tabs as the window loads; the
    // other pictures have windows of their own.
    for (const QString& title : {tr("Thumbnails"), tr("Report")})
        m_tabs->addTab(new QWidget(m_tabs), title);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { setViewMode(index); });
    m_split->addWidget(m_tagList);
    m_split->addWidget(m_tabs);
    m_split->setConstraints(QStringLiteral("0:100:1,1:300:0"));
    layout->addWidget(m_split, 1);
    window->setCentralWidget(central);

    m_configPanel = new JournalSettingsSheet(window, m_config);
    window->resize(900, 600);
    return window;
}

void JournalDocument::buildFilterBar(QWidget* bar)
{
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto group = [&](const QStringList& titles, const QString& name) {
        auto* buttons = new QButtonGroup(bar);
        // Non-exclusive: an exclusive group cannot uncheck its checked button.
        buttons->setExclusive(false);
        for (int i = 0; i < titles.size(); ++i) {
            auto* button = new QToolButton(bar);
            button->setText(titles.at(i));
            button->setCheckable(true);
            button->setObjectName(name + QString::number(i));
            buttons->addButton(button, i);
            row->addWidget(button);
        }
        row->addSpacing(12);
        return buttons;
    };
    m_scope = group({tr("Today"), tr("Yesterday"), tr("Week")}, QStringLiteral("scope"));
    m_focus = group({tr("Application"), tr("Item"), tr("Hour"), tr("Day")}, QStringLiteral("focus"));
    connect(m_scope, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton* button) { exclusiveClick(m_scope, button, true); });
    connect(m_focus, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton* button) { exclusiveClick(m_focus, button, false); });
    m_slider = new QSlider(Qt::Horizontal, bar);
    m_slider->setObjectName(QStringLiteral("busyness"));
    m_slider->setRange(0, int(m_maxStareCount));
    m_slider->setMaximumWidth(160);
    m_slider->setToolTip(tr("Minimum busyness"));
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        m_filter->setZoomLevel(value);
        QVariantMap settings = viewSettings();
        settings[kZoomLevel] = qint64(value);
        m_viewConfig->setContent(settings);
    });
    row->addWidget(m_slider);
    m_search = new stroven::MYSearchField(bar);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(tr("Search"));
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textEdited, m_filter, &JournalFilter::setQueryWords);
    connect(m_search, &QLineEdit::editingFinished, this,
            [this] { m_filter->searchTextContent(m_search->text(), m_search->inChange()); });
    row->addWidget(m_search, 1);
}

void JournalDocument::exclusiveClick(QButtonGroup* group, QAbstractButton* button, bool scope)
{
    // Clicking the checked button unchecks it: none.
    const int segment = button->isChecked() ? group->id(button) : -1;
    for (QAbstractButton* other : group->buttons())
        if (other != button)
            other->setChecked(false);
    QVariantMap settings = viewSettings();
    if (scope) {
        m_filter->changeScope(segment);
        settings[kRange] = m_filter->range();
    } else {
        m_filter->changeFocus(segment);
        settings[kFocus] = m_filter->focus();
    }
    m_viewConfig->setContent(settings);
}

void JournalDocument::applyViewConfigToControls()
{
    const QVariantMap settings = viewSettings();
    const qint64 range = settings.value(kRange).toLongLong();
    const qint64 focus = settings.value(kFocus).toLongLong();
    for (QAbstractButton* b : m_scope->buttons())
        b->setChecked(m_scope->id(b) == range - 1);
    for (QAbstractButton* b : m_focus->buttons())
        b->setChecked(m_focus->id(b) == focus - 1);
    {
        const QSignalBlocker block(m_slider);
        m_slider->setValue(int(settings.value(kZoomLevel).toLongLong()));
    }
    m_filter->changeFocus(int(focus) - 1);
    m_filter->setZoomLevel(settings.value(kZoomLevel).toLongLong());
    m_filter->changeScope(int(range) - 1);
}

void JournalDocument::windowDidLoad()
{
    JournalDocumentStore* store = journal();
    if (store) {
        m_entries->setManagedObjectContext(store->managedObjectContext());
        m_entries->setEntityName(QStringLiteral("JournalEntry"));
        m_tags->setManagedObjectContext(store->managedObjectContext());
        m_config->setContent(wrap(store->journalConfig()));
        store->setAllJournalEntries(m_entries);
        store->setConfig(m_config);
    }
    m_table->awakeFromNib();
    m_tagList->awakeFromNib();
    m_pictures = new JournalPictures(m_window, m_tabs, m_entries, m_filter, this);
    m_tabs->awakeFromNib();
    loadViewConfig();
    setMaxStareCount(100);
    m_menus = new JournalMenus(this);
}

void JournalDocument::setViewMode(qint64 mode)
{
    // A mode saved for a tab this window does not have (older files had more) shows the list.
    if (m_tabs && (mode < 0 || mode >= m_tabs->count()))
        mode = 0;
    if (mode == m_viewMode && (!m_tabs || m_tabs->currentIndex() == mode))
        return;
    m_viewMode = mode;
    if (m_tabs && m_tabs->currentIndex() != mode && mode >= 0 && mode < m_tabs->count())
        m_tabs->setCurrentIndex(int(mode));
    emit viewModeChanged(mode);
}

void JournalDocument::setMaxStareCount(qint64 count)
{
    m_maxStareCount = count;
    if (m_slider)
        m_slider->setMaximum(int(count));
    emit maxStareCountChanged(count);
}

void JournalDocument::loadViewConfig()
{
    QVariantMap read;
    JournalDocumentStore* store = journal();
    if (m_viewConfigURL.isValid())
        read = readSettings(m_viewConfigURL.toLocalFile());
    else if (store && store->fileURL().isLocalFile())
        read = readSettings(QFileInfo(store->fileURL().toLocalFile()).absolutePath() + QStringLiteral("/Settings.plist"));
    QVariantMap settings = viewSettings();
    for (auto it = read.cbegin(); it != read.cend(); ++it)
        settings.insert(it.key(), it.value());
    m_viewConfig->setContent(settings);
    setViewMode(read.value(kViewMode).toLongLong());
    if (m_window) {
        applyViewConfigToControls();
        // The tag pane stays hidden until the user has arranged the panes once.
        if (platform::UserDefaults::standard().objectForKey(splitFramesKey(m_split->autosaveName())).isNull()) {
            if (m_window->isVisible())
                m_split->collapseSubview(this);
            else
                m_collapseOnShow = true;
        }
    }
}

void JournalDocument::saveViewConfig()
{
    saveViewConfigTo(m_viewConfigURL, m_viewID);
}

void JournalDocument::saveViewConfigTo(const QUrl& url, const QString& viewID)
{
    m_saved = true;
    QVariantMap settings = viewSettings();
    settings[kIsMinimized] = m_window ? (m_window->isMinimized() || m_window->isminimized() != 0) : false;
    settings[kViewMode] = m_viewMode;
    JournalDocumentStore* store = m_journal ? m_journal.data() : journal();
    const QUrl fileURL = store ? store->fileURL() : QUrl();
    QString path;
    if (url.isValid() && fileURL.isValid()) {
        settings[kDocumentURL] = fileURL.toString();
        if (viewID.isEmpty())
            settings.remove(kViewID);
        else
            settings[kViewID] = viewID;
        path = url.toLocalFile();
    } else if (fileURL.isLocalFile()) {
        path = QFileInfo(fileURL.toLocalFile()).absolutePath() + QStringLiteral("/Settings.plist");
    }
    m_viewConfig->setContent(settings);
    if (path.isEmpty())
        return;
    QString why;
    if (!platform::plist::write(settings, path, platform::plist::Format::Xml, &why))
        qCInfo(lcJournalWindow).noquote() << "view settings not written:" << path << why;
}

bool JournalDocument::containsRecordID(const QString& recid)
{
    platform::ObjectContext* context = managedObjectContext();
    return context && ext::containsEntityMatching(context, QStringLiteral("JournalEntry"),
                                                  platform::Predicate::fromFormat(QStringLiteral("recid == %@"), {recid}));
}

bool JournalDocument::revealRecordID(const QString& recid)
{
    if (m_window)
        m_window->makeKeyAndActivate(this);
    return inspectRecordID(recid);
}

bool JournalDocument::inspectRecordID(const QString& recid)
{
    platform::ObjectContext* context = managedObjectContext();
    if (!context || recid.isEmpty())
        return false;
    const auto found = ext::entitiesMatching(context, QStringLiteral("JournalEntry"),
                                             platform::Predicate::fromFormat(QStringLiteral("recid == %@"), {recid}));
    if (!found || found->isEmpty())
        return false;
    QVariantList rows;
    for (platform::ManagedObject* o : *found)
        rows.append(wrap(o));
    // The controller selects only listed entries: a filtered-out entry needs the filter gone first.
    const QVariantList arranged = m_entries->arrangedObjects();
    const bool hidden = std::any_of(rows.cbegin(), rows.cend(), [&](const QVariant& v) {
        return std::none_of(arranged.cbegin(), arranged.cend(),
                            [&](const QVariant& a) { return a.value<QObject*>() == v.value<QObject*>(); });
    });
    if (hidden) {
        QVariantMap settings = viewSettings();
        settings[kRange] = qint64(0);
        settings[kFocus] = qint64(0);
        settings[kZoomLevel] = qint64(0);
        m_viewConfig->setContent(settings);
        if (m_search)
            m_search->clear();
        clearFilter();
        if (m_window)
            applyViewConfigToControls();
    }
    m_entries->setSelectedObjects(rows);
    if (m_table && m_entries->selectionIndex() >= 0 && m_table->itemModel())
        m_table->scrollTo(m_table->itemModel()->index(m_entries->selectionIndex(), 0));
    if (QObject* inspector = JournalDocument::inspector())
        QMetaObject::invokeMethod(inspector, "setSelectedRecords", Qt::DirectConnection, Q_ARG(QVariant, QVariant(rows)));
    return true;
}

void JournalDocument::clearFilter()
{
    // Each setter rebuilds, which also drops a full-text result.
    if (m_tags)
        m_tags->setSelectionIndexes({});
    m_filter->setQueryWords(QString());
    m_filter->changeFocus(-1);
    m_filter->setZoomLevel(0);
    m_filter->changeScope(-1);
}

ReportPrinter* JournalDocument::reportPrinter() const
{
    return m_pictures ? m_pictures->reportPrinter() : nullptr;
}

TimelineController* JournalDocument::timelineController() const
{
    return m_pictures ? m_pictures->timelineController() : nullptr;
}

CalController* JournalDocument::calController() const
{
    return m_pictures ? m_pictures->calController() : nullptr;
}

MapController* JournalDocument::mapController() const
{
    return m_pictures ? m_pictures->mapController() : nullptr;
}

void JournalDocument::selectionChanged()
{
    const QVariantList selected = m_entries->selectedObjects();
    m_filter->changeSelection(selected);
    if (selected.isEmpty())
        return;
    if (QObject* inspector = JournalDocument::inspector())
        QMetaObject::invokeMethod(inspector, "setSelectedRecords", Qt::DirectConnection,
                                  Q_ARG(QVariant, QVariant(selected)));
}

void JournalDocument::refreshStats()
{
    JournalDocumentStore* store = journal();
    if (!store)
        return;
    QDateTime last = store->maxDate();
    if (!last.isValid()) {
        for (const QVariant& v : m_entries->arrangedObjects()) {
            auto* o = qobject_cast<platform::ManagedObject*>(v.value<QObject*>());
            const QDateTime end = o ? o->valueForKey(QStringLiteral("end_date")).toDateTime() : QDateTime();
            if (end.isValid() && (!last.isValid() || end > last))
                last = end;
        }
    }
    if (last.isValid())
        m_filter->setLastDate(get_last_datev(last));
    setMaxStareCount(store->maxStareCount() == 0 ? 100 : store->maxStareCount() + 2);
}

// --- actions

void JournalDocument::addNewWindow(QObject*)
{
    if (JournalDocumentStore* store = journal())
        store->addNewWindowWithViewID(QUrl(), QString());
}

void JournalDocument::saveAsView(QObject*)
{
    QString path;
    if (m_savePanel) {
        path = m_savePanel(m_window);
    } else {
        QFileDialog dialog(m_window, tr("Save View"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setWindowModality(Qt::WindowModal);
        dialog.setNameFilter(tr("Journal views (*.tessiview)"));
        dialog.setDefaultSuffix(QStringLiteral("tessiview"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().constFirst();
    }
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().compare(QLatin1String("tessiview"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".tessiview");
    saveViewConfigTo(QUrl::fromLocalFile(path), stroven::mk_uuid().toUpper());
    openViewFile(path);
}

void JournalDocument::toggleTagsView(QObject* sender)
{
    m_split->toggleCollapsedSplitFromSender(sender);
}

void JournalDocument::toggleViewMode(QObject* sender)
{
    setViewMode(sender ? sender->property("tag").toLongLong() : 0);
}

void JournalDocument::configureJournal(QObject* sender)
{
    m_configPanel->setWindow(m_window);
    m_configPanel->beginSheet(sender);
}

void JournalDocument::makeDefaultJournal(QObject*)
{
    JournalDocumentHost::instance().setCurrentJournal(journal());
}

void JournalDocument::syncIndex(QObject*)
{
    updateIndex();
}

void JournalDocument::updateIndex()
{
    if (JournalDocumentStore* store = journal())
        QMetaObject::invokeMethod(store, "updateIndex", Qt::DirectConnection);
}

void JournalDocument::performFindPanelAction(QObject*) {}

// --- main window changes

void JournalDocument::windowDidBecomeMain()
{
    if (QObject* inspector = JournalDocument::inspector())
        QMetaObject::invokeMethod(inspector, "setHidesOnDeactivate", Qt::DirectConnection, Q_ARG(bool, true));
    JournalDocumentStore* store = journal();
    JournalDocumentHost& host = JournalDocumentHost::instance();
    if (store && host.activeJournal() != store)
        host.setActiveJournal(store);
    if (stroven::MYGlobalContext* context = stroven::MYGlobalContext::sharedInstance()) {
        const QString recid = context->get(QStringLiteral("search_recid")).toString();
        if (!recid.isEmpty()) {
            m_pendingRecord = recid;
            context->setTo(QStringLiteral("search_recid"), QVariant());
            stroven::eval_single_func_after(this, "revealPendingRecord", 0.1);
        }
        QString words = context->get(QStringLiteral("search_string")).toString();
        if (!words.isEmpty()) {
            context->setTo(QStringLiteral("search_string"), QVariant());
            words.remove(QRegularExpression(QStringLiteral("kind:\\w+")));
            m_search->setText(words);
            m_filter->setQueryWords(words);
            m_filter->searchTextContent(words);
        }
    }
    if (store && !host.currentJournal())
        host.setCurrentJournal(store);
    stroven::eval_single_func_after(this, "refreshStats", 0.1);
    stroven::eval_single_func_after(this, "updateIndex", 0.1);
}

void JournalDocument::revealPendingRecord()
{
    const QString recid = m_pendingRecord;
    m_pendingRecord.clear();
    if (!recid.isEmpty())
        revealRecordID(recid);
}

void JournalDocument::windowDidResignMain()
{
    JournalDocumentStore* store = journal();
    if (!store || !store->fileURL().isLocalFile())
        return;
    const QString id = store->journalID();
    if (!id.isEmpty())
        platform::UserDefaults::standard().setObjectForKey(store->fileURL().toLocalFile(), id + QStringLiteral("_file"));
}

void JournalDocument::windowWillClose()
{
    saveViewConfig();
}

bool JournalDocument::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_windowObject) {
        if (event->type() == QEvent::Close)
            windowWillClose();
        else if (event->type() == QEvent::WindowDeactivate)
            windowDidResignMain();
        else if (event->type() == QEvent::Show && m_collapseOnShow) {
            // Panes can be collapsed once the split view has laid them out.
            m_collapseOnShow = false;
            QMetaObject::invokeMethod(this, [this] { m_split->collapseSubview(this); }, Qt::QueuedConnection);
        }
    }
    return platform::WindowController::eventFilter(watched, event);
}

// --- view files

bool openViewFile(const QString& path)
{
    const QVariantMap settings = readSettings(path);
    const QUrl journalURL(settings.value(kDocumentURL).toString());
    // A view names its journal: only a journal file is opened from it.
    if (!journalURL.isLocalFile() ||
        QFileInfo(journalURL.toLocalFile()).suffix().compare(JournalDocumentStore::fileExtension(), Qt::CaseInsensitive) != 0) {
        qCWarning(lcJournalWindow).noquote() << "not a journal's view:" << path;
        return false;
    }
    AppDelegate* delegate = AppDelegate::shared();
    if (!delegate || !delegate->documents())
        return false;
    QString why;
    JournalHandle* handle = delegate->documents()->openDocument(journalURL, false, &why);
    auto* store = handle ? qobject_cast<JournalDocumentStore*>(handle->journalObject()) : nullptr;
    if (!store) {
        qCWarning(lcJournalWindow).noquote() << "the view's journal did not open:" << journalURL.toString() << why;
        return false;
    }
    const QUrl viewURL = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    for (platform::WindowController* controller : store->windowControllers()) {
        auto* doc = qobject_cast<JournalDocument*>(controller);
        if (doc && doc->viewConfigURL() == viewURL) {
            doc->showWindow();
            return true;
        }
    }
    store->addNewWindowWithViewID(viewURL, settings.value(kViewID).toString());
    return true;
}

} // namespace tessivar
