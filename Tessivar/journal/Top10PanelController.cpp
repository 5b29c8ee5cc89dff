#include "Tessivar/journal/Top10PanelController.h"

#include "Stroven/foundation/MYGlobalContext.h"
#include "Stroven/foundation/ValueArchive.h"
#include "Stroven/interface/NSWindow_ext.h"
#include "Tessivar/journal/AppDelegate.h"
#include "Tessivar/journal/OtherJournalProxy.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/events/MethodInvoker.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"
#include "platform/values/Values.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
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

Top10Window::Top10Window(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Top 10"));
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
    : QObject(parent), m_descriptorsKey(descriptorsKey)
{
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
    m_selection = -1;
    m_context = context;
    if (context) {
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
        for (const QVariant& entry : std::as_const(cut))
            m_objects << qobject_cast<platform::ManagedObject*>(entry.value<QObject*>());
    }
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
    const QList<platform::ManagedObject*> objects = arrangedObjects();
    return m_selection >= 0 && m_selection < objects.size() ? objects.at(m_selection) : nullptr;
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
    auto makeList = [this](QStackedWidget** modes, QTreeWidget** table, const QString& title, const QString& id) {
        *modes = new QStackedWidget;
        *table = new QTreeWidget;
        (*table)->setRootIsDecorated(false);
        (*table)->setHeaderLabels({QStringLiteral("Title"), QStringLiteral("Application"), QStringLiteral("Last Seen")});
        (*table)->header()->setStretchLastSection(true);
        connect(*table, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { openItem(item); });
        (*modes)->addWidget(*table);
        // The thumbnail presentation.
        auto* thumbnails = new QWidget;
        thumbnails->setObjectName(QStringLiteral("thumbnails"));
        thumbnails->setStyleSheet(QStringLiteral("background: black;"));
        (*modes)->addWidget(thumbnails);
        const int index = m_mainTab->addTab(*modes, title);
        m_mainTab->widget(index)->setProperty("identifier", id);
    };
    makeList(&m_top10ModeTabs, &m_top10Table, QStringLiteral("Top 10"), QStringLiteral("1"));
    makeList(&m_relatedModeTabs, &m_relatedTable, QStringLiteral("Related"), QStringLiteral("2"));
    connect(m_top10Entries, &Top10ArrayController::contentChanged, this, [this] { fill(m_top10Table, m_top10Entries); });
    connect(m_relatedEntries, &Top10ArrayController::contentChanged, this,
            [this] { fill(m_relatedTable, m_relatedEntries); });
    for (auto [table, entries] : {std::pair{m_top10Table, m_top10Entries}, std::pair{m_relatedTable, m_relatedEntries}})
        connect(table, &QTreeWidget::currentItemChanged, this,
                [table = table, entries = entries](QTreeWidgetItem* item) {
                    entries->setSelectionIndex(item ? table->indexOfTopLevelItem(item) : -1);
                });
    m_panel->resize(460, 300);
}

void Top10PanelController::refresh()
{
    if (!m_panel)
        return;
    platform::ObjectContext* ctx = context ? context() : nullptr;
    disconnect(m_contextWatch);
    if (ctx)
        m_contextWatch = connect(ctx, &QObject::destroyed, this, [this] {
            fill(m_top10Table, m_top10Entries);
            fill(m_relatedTable, m_relatedEntries);
        });
    stroven::MYGlobalContext* shared = stroven::MYGlobalContext::sharedInstance();
    const QVariant appId = shared ? shared->get(kTop10AppId) : QVariant();
    const platform::Predicate top10 = platform::isNilOrNull(appId)
                                          ? platform::Predicate::falsePredicate()
                                          : platform::Predicate::fromFormat(QStringLiteral("app_id == %@"), {appId.toString()});
    m_top10Entries->fetch(ctx, top10);
    m_relatedEntries->fetch(ctx, m_relatedPredicate.transformedValue(appId).value<platform::Predicate>());
}

void Top10PanelController::fill(QTreeWidget* table, Top10ArrayController* entries)
{
    table->clear();
    const QList<platform::ManagedObject*> objects = entries->arrangedObjects();
    for (platform::ManagedObject* entry : objects) {
        auto* item = new QTreeWidgetItem(
            {entry->valueForKey(QStringLiteral("win_name")).toString(), entry->valueForKey(QStringLiteral("app_name")).toString(),
             QLocale().toString(entry->valueForKey(QStringLiteral("end_date")).toDateTime().toLocalTime(), QLocale::ShortFormat)});
        item->setData(0, Qt::UserRole, entry->valueForKey(QStringLiteral("url_path")));
        item->setData(1, Qt::UserRole, entry->valueForKey(QStringLiteral("app_id")));
        table->addTopLevelItem(item);
    }
}

void Top10PanelController::openItem(QTreeWidgetItem* item)
{
    if (!item || !appExecutor)
        return;
    const QString url = item->data(0, Qt::UserRole).toString();
    const QString appId = item->data(1, Qt::UserRole).toString();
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

void Top10PanelController::showProperties(QObject*)
{
    if (!m_panel)
        return;
    const bool top10 = m_mainTab->currentWidget() &&
                       m_mainTab->currentWidget()->property("identifier").toString() == QLatin1String("1");
    Top10ArrayController* entries = top10 ? m_top10Entries : m_relatedEntries;
    QTreeWidget* table = top10 ? m_top10Table : m_relatedTable;
    platform::ManagedObject* entry = entries->selection();
    QTreeWidgetItem* row = table->currentItem();
    if (!entry || !row)
        return;
    delete m_popover;
    m_popover = new QWidget(m_panel, Qt::Popup);
    m_popover->setAttribute(Qt::WA_DeleteOnClose);
    m_popover->setProperty("representedObject", QVariant::fromValue<QObject*>(entries));
    auto* form = new QFormLayout(m_popover);
    for (const char* key : {"win_name", "comments", "tags"}) {
        auto* field = new QLineEdit(entry->valueForKey(QString::fromUtf8(key)).toString(), m_popover);
        field->setObjectName(QString::fromUtf8(key));
        QPointer<platform::ManagedObject> edited = entry;
        connect(field, &QLineEdit::editingFinished, m_popover, [edited, field, key] {
            if (edited)
                edited->setValueForKey(QString::fromUtf8(key), field->text());
        });
        form->addRow(QString::fromUtf8(key) == QLatin1String("win_name") ? QStringLiteral("Title:")
                     : QString::fromUtf8(key) == QLatin1String("comments") ? QStringLiteral("Comments:")
                                                                            : QStringLiteral("Tags:"),
                     field);
    }
    // Beside the row: the right edge of its last visible column.
    int last = table->columnCount() - 1;
    while (last > 0 && table->isColumnHidden(last))
        --last;
    const QRect cell = table->visualItemRect(row);
    const QRect column(table->header()->sectionViewportPosition(last), cell.top(), table->header()->sectionSize(last),
                       cell.height());
    const QPoint anchor = table->viewport()->mapToGlobal(QPoint(column.right(), column.center().y()));
    m_popover->adjustSize();
    m_popover->move(anchor.x(), anchor.y() - m_popover->height() / 2);
    m_popover->show();
}

} // namespace tessivar
