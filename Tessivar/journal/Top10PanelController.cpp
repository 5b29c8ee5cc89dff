#include "Tessivar/journal/Top10PanelController.h"

#include "Stroven/foundation/MYGlobalContext.h"
#include "Stroven/foundation/ValueArchive.h"
#include "Stroven/interface/MYWindow.h"
#include "Stroven/interface/NSWindow_ext.h"
#include "Tessivar/journal/AppDelegate.h"
#include "Tessivar/journal/OtherJournalProxy.h"
#include "Tessivar/window/EntryPropertiesPopover.h"
#include "Tessivar/window/JournalLists.h"
#include "Tessivar/windows/VisualizationViews.h"
#include "platform/controllers/ArrayController.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/events/MethodInvoker.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"
#include "platform/values/Values.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tessivar {

namespace {

const QString kTop10AppId = QStringLiteral("top10_app_id");

QVariantList asList(const QList<platform::ManagedObject*>& objects)
{
    QVariantList list;
    for (platform::ManagedObject* object : objects)
        list << QVariant::fromValue<QObject*>(object);
    return list;
}

} // namespace

Top10Window::Top10Window(QWidget* parent) : stroven::MYPanel(parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Top 10"));
}

void Top10Window::showEvent(QShowEvent* event)
{
    // The saved frame comes back the first time the panel shows; a frame off every screen is dropped.
    if (!m_restored) {
        m_restored = true;
        const QStringList parts = platform::UserDefaults::standard()
                                      .stringForKey(stroven::MYWindow::frameKey(QString::fromLatin1(kFrameAutosaveName)))
                                      .split(u' ', Qt::SkipEmptyParts);
        QList<int> values;
        for (const QString& part : parts) {
            bool ok = false;
            values << part.toInt(&ok);
            if (!ok)
                values.clear();
        }
        if (values.size() == 4 && values[2] > 0 && values[3] > 0) {
            const QRect frame(values[0], values[1], values[2], values[3]);
            resize(frame.size());
            if (QGuiApplication::screenAt(frame.center()))
                move(frame.topLeft());
        }
    }
    stroven::MYPanel::showEvent(event);
}

void Top10Window::moveEvent(QMoveEvent* event)
{
    stroven::MYPanel::moveEvent(event);
    saveFrame();
}

void Top10Window::resizeEvent(QResizeEvent* event)
{
    stroven::MYPanel::resizeEvent(event);
    saveFrame();
}

void Top10Window::saveFrame()
{
    if (!m_restored || !isVisible())
        return;
    const QRect r = geometry();
    platform::UserDefaults::standard().setObjectForKey(
        QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()),
        stroven::MYWindow::frameKey(QString::fromLatin1(kFrameAutosaveName)));
}

void Top10Window::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        emit cancelOperation();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Top10Window::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        emit becameKey();
    else if (event->type() == QEvent::WindowDeactivate)
        emit resignedKey();
    return QWidget::event(event);
}

Top10ArrayController::Top10ArrayController(const QString& descriptorsKey, QObject* parent)
    : QObject(parent), m_descriptorsKey(descriptorsKey), m_content(new platform::ArrayController(this))
{
}

void Top10ArrayController::setSelectionIndex(int index)
{
    const QVariantList arranged = m_content->arrangedObjects();
    m_content->setSelectedObjects(index >= 0 && index < arranged.size() ? QVariantList{arranged.at(index)}
                                                                        : QVariantList());
}

QList<platform::SortDescriptor> Top10ArrayController::sortDescriptors() const
{
    QList<platform::SortDescriptor> descriptors;
    const QVariant stored = platform::UserDefaults::standard().objectForKey(m_descriptorsKey);
    const QVariantList list = stroven::ValueArchive::unarchive(stored.toByteArray()).toList();
    for (const QVariant& d : list) {
        const QVariantMap map = d.toMap();
        if (!map.value(QStringLiteral("key")).toString().isEmpty())
            descriptors << platform::SortDescriptor(map.value(QStringLiteral("key")).toString(),
                                                    map.value(QStringLiteral("ascending"), true).toBool());
    }
    return descriptors;
}

void Top10ArrayController::fetch(platform::ObjectContext* context, const platform::Predicate& predicate)
{
    m_objects.clear();
    m_context = context;
    disconnect(m_contextGone);
    for (const QMetaObject::Connection& watch : std::as_const(m_objectWatches))
        disconnect(watch);
    m_objectWatches.clear();
    QVariantList shown;
    if (context) {
        // The entries die with their context: the lists empty before anything can reach them.
        m_contextGone = connect(context, &QObject::destroyed, this, [this] {
            m_objects.clear();
            m_content->setContent({});
            emit contentChanged();
        });
        // Newest first before anything else, so one entry per document is the newest of it.
        platform::FetchRequest request{QStringLiteral("JournalEntry"), predicate,
                                       {platform::SortDescriptor(QStringLiteral("end_date"), false)}, 0};
        const QList<platform::ManagedObject*> fetched =
            context->executeFetchRequest(request).value_or(QList<platform::ManagedObject*>());
        // Entries that never ended go last.
        QList<platform::ManagedObject*> ordered = fetched;
        std::stable_partition(ordered.begin(), ordered.end(), [](platform::ManagedObject* e) {
            return e->valueForKey(QStringLiteral("end_date")).toDateTime().isValid();
        });
        const QVariantList unique = UniquePathTransformer().transformedValue(asList(ordered)).toList();
        QVariantList cut = Top10ValuesTransformer().transformedValue(unique).toList();
        const QList<platform::SortDescriptor> descriptors = sortDescriptors();
        std::stable_sort(cut.begin(), cut.end(), [&](const QVariant& a, const QVariant& b) {
            for (const platform::SortDescriptor& d : descriptors)
                if (const int c = d.compareObjects(a, b))
                    return c < 0;
            return false;
        });
        for (const QVariant& entry : std::as_const(cut)) {
            auto* object = qobject_cast<platform::ManagedObject*>(entry.value<QObject*>());
            m_objects << object;
            // An entry deleted on its own leaves the list before the table can reach it.
            m_objectWatches << connect(object, &QObject::destroyed, m_content, [this, entry] {
                m_content->removeObjects({entry});
                emit contentChanged();
            });
        }
        shown = cut;
    }
    m_content->setContent(shown);
    emit contentChanged();
}

QList<platform::ManagedObject*> Top10ArrayController::arrangedObjects() const
{
    QList<platform::ManagedObject*> objects;
    // A journal that closed leaves nothing to show.
    if (!m_context)
        return objects;
    for (const QPointer<platform::ManagedObject>& object : m_objects)
        if (object)
            objects << object.data();
    return objects;
}

platform::ManagedObject* Top10ArrayController::selection() const
{
    if (!m_context)
        return nullptr;
    return qobject_cast<platform::ManagedObject*>(m_content->selection().value<QObject*>());
}

Top10PanelController::Top10PanelController(QObject* parent) : QObject(parent)
{
    context = []() -> platform::ObjectContext* {
        AppDelegate* delegate = AppDelegate::shared();
        return delegate ? delegate->sharedManagedObjectContext() : nullptr;
    };
    m_relatedPredicate.context = [this] { return context ? context() : nullptr; };
}

Top10PanelController::~Top10PanelController()
{
    delete m_popover;
    delete m_panel;
}

void Top10PanelController::awakeFromNib()
{
    if (!m_panel)
        build();
    disconnect(m_appIdWatch);
    if (stroven::MYContextDictionary* shared = stroven::MYGlobalContext::sharedContent())
        m_appIdWatch = connect(shared, &stroven::MYContextDictionary::keyChanged, this, [this](const QString& key) {
            if (key == kTop10AppId)
                refresh();
        });
    refresh();
}

void Top10PanelController::build()
{
    m_panel = new Top10Window;
    m_panel->setObjectName(QStringLiteral("Top10Panel"));
    connect(m_panel, &Top10Window::cancelOperation, this, [this] { cancelOperation(); });
    connect(m_panel, &Top10Window::resignedKey, this, &Top10PanelController::windowDidResignKey);
    m_top10Entries = new Top10ArrayController(QStringLiteral("top10_table_descriptors"), this);
    m_relatedEntries = new Top10ArrayController(QStringLiteral("related_table_descriptors"), this);

    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_mainTab = new QTabWidget(m_panel);
    layout->addWidget(m_mainTab);
    auto makeList = [this](QStackedWidget** modes, Top10TableView** table, Top10ThumbnailView** thumbnails,
                           Top10ArrayController* entries, const QString& title, const QString& id) {
        *modes = new QStackedWidget;
        *table = new Top10TableView;
        (*table)->setObjectName(id == QLatin1String("1") ? QStringLiteral("top10TableView")
                                                         : QStringLiteral("related10TableView"));
        (*table)->bindContent(entries->content(),
                              {{QStringLiteral("Title"), QStringLiteral("win_name")},
                               {QStringLiteral("Application"), QStringLiteral("app_name")},
                               {QStringLiteral("Last Seen"), QStringLiteral("end_date")}});
        (*table)->awakeFromNib();
        (*table)->header()->setStretchLastSection(true);
        connect(*table, &QAbstractItemView::activated, this,
                [this, entries](const QModelIndex& index) { openItem(entries, index); });
        // The selected entry's properties, from the list's context menu or its key.
        auto* properties = new QAction(tr("Properties…"), *table);
        properties->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
        properties->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(properties, &QAction::triggered, this, [this] { showProperties(); });
        (*table)->addAction(properties);
        (*table)->setContextMenuPolicy(Qt::ActionsContextMenu);
        (*modes)->addWidget(*table);
        *thumbnails = new Top10ThumbnailView;
        (*thumbnails)->setContent(entries->content());
        (*modes)->addWidget(*thumbnails);
        const int index = m_mainTab->addTab(*modes, title);
        m_mainTab->widget(index)->setProperty("identifier", id);
    };
    makeList(&m_top10ModeTabs, &m_top10Table, &m_top10Thumbnails, m_top10Entries, QStringLiteral("Top 10"),
             QStringLiteral("1"));
    makeList(&m_relatedModeTabs, &m_relatedTable, &m_relatedThumbnails, m_relatedEntries, QStringLiteral("Related"),
             QStringLiteral("2"));
    m_top10Thumbnails->awakeFromNib();
    m_relatedThumbnails->awakeFromNib();
    m_panel->resize(460, 300);
}

void Top10PanelController::refresh()
{
    if (!m_panel)
        return;
    platform::ObjectContext* ctx = context ? context() : nullptr;
    stroven::MYGlobalContext* shared = stroven::MYGlobalContext::sharedInstance();
    const QVariant appId = shared ? shared->get(kTop10AppId) : QVariant();
    const platform::Predicate top10 = platform::isNilOrNull(appId)
                                          ? platform::Predicate::falsePredicate()
                                          : platform::Predicate::fromFormat(QStringLiteral("app_id == %@"), {appId.toString()});
    m_top10Entries->fetch(ctx, top10);
    m_relatedEntries->fetch(ctx, m_relatedPredicate.transformedValue(appId).value<platform::Predicate>());
}

void Top10PanelController::openItem(Top10ArrayController* entries, const QModelIndex& index)
{
    const QVariantList arranged = entries->content()->arrangedObjects();
    if (!appExecutor || !index.isValid() || index.row() >= arranged.size())
        return;
    auto* entry = qobject_cast<platform::ManagedObject*>(arranged.at(index.row()).value<QObject*>());
    if (!entry)
        return;
    const QString url = entry->valueForKey(QStringLiteral("url_path")).toString();
    const QString appId = entry->valueForKey(QStringLiteral("app_id")).toString();
    if (!url.isEmpty())
        (void)platform::invokeMethod(appExecutor, "openURL", {url, appId});
}

bool Top10PanelController::isTop10PanelVisible() const
{
    return m_panel && m_panel->isVisible();
}

void Top10PanelController::keyAndFront()
{
    if (!m_panel)
        build();
    stroven::NSWindow_ext::makeKeyAndActivate(m_panel, nullptr);
}

void Top10PanelController::showTop10Panel()
{
    m_activationMode = 0;
    keyAndFront();
}

void Top10PanelController::toggleTop10Panel()
{
    if (isTop10PanelVisible())
        m_panel->hide();
    else
        keyAndFront();
    m_activationMode = 1;
}

void Top10PanelController::didOpenURL(const QString&)
{
    if (m_activationMode == 1 && m_panel)
        m_panel->hide();
    m_activationMode = 0;
}

void Top10PanelController::windowDidResignKey()
{
    m_activationMode = 0;
}

void Top10PanelController::setSelectedModeTab(qint64 index)
{
    m_selectedModeTab = index;
    if (m_top10ModeTabs)
        m_top10ModeTabs->setCurrentIndex(int(index));
    if (m_relatedModeTabs)
        m_relatedModeTabs->setCurrentIndex(int(index));
}

void Top10PanelController::revealJournalDocument(QObject*)
{
    AppDelegate* delegate = AppDelegate::shared();
    (void)showJournalWindow(delegate ? delegate->currentJournal() : nullptr);
}

void Top10PanelController::pinToDesktop(QObject*)
{
    if (m_panel)
        stroven::NSWindow_ext::setBottomMost(m_panel, 1);
}

void Top10PanelController::floatAbove(QObject*)
{
    if (m_panel)
        stroven::NSWindow_ext::setTopMost(m_panel, 1);
}

void Top10PanelController::normalWindow(QObject*)
{
    // Either level set off gives a normal window, without hiding it.
    if (m_panel)
        stroven::NSWindow_ext::setTopMost(m_panel, 0);
}

void Top10PanelController::cancelOperation(QObject*)
{
    if (m_panel)
        m_panel->hide();
}

EntryPropertiesPopover* Top10PanelController::propertiesPopover() const
{
    return m_popover;
}

void Top10PanelController::showProperties(QObject*)
{
    if (!m_panel)
        return;
    const bool top10 = m_mainTab->currentWidget() &&
                       m_mainTab->currentWidget()->property("identifier").toString() == QLatin1String("1");
    Top10ArrayController* entries = top10 ? m_top10Entries : m_relatedEntries;
    Top10TableView* table = top10 ? m_top10Table : m_relatedTable;
    if (!m_popover)
        m_popover = new EntryPropertiesPopover(m_panel);
    (void)m_popover->showForSelectedRow(entries->content(), table);
}

} // namespace tessivar
