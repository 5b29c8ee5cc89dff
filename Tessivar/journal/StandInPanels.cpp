#include "Tessivar/journal/StandInPanels.h"

#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace tessivar {

namespace {

QWidget* makeListWindow(const QString& title, Qt::WindowFlags flags, QTreeWidget** list, const QStringList& columns)
{
    auto* window = new QWidget(nullptr, flags);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setWindowTitle(title);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    *list = new QTreeWidget(window);
    (*list)->setRootIsDecorated(false);
    (*list)->setHeaderLabels(columns);
    (*list)->header()->setStretchLastSection(true);
    layout->addWidget(*list);
    window->resize(420, 260);
    return window;
}

} // namespace

Top10PanelStandIn::Top10PanelStandIn(std::function<platform::ObjectContext*()> context, QObject* parent)
    : QObject(parent), m_context(std::move(context))
{
}

Top10PanelStandIn::~Top10PanelStandIn()
{
    delete m_panel;
}

void Top10PanelStandIn::showTop10Panel()
{
    if (!m_panel) {
        m_panel = makeListWindow(QStringLiteral("Top 10"), Qt::Tool, &m_list,
                                 {QStringLiteral("Title"), QStringLiteral("Application"), QStringLiteral("Last Seen")});
        m_timer = new QTimer(m_panel);
        m_timer->setInterval(5000);
        connect(m_timer, &QTimer::timeout, this, &Top10PanelStandIn::refresh);
    }
    refresh();
    m_panel->show();
    m_panel->raise();
    m_timer->start();
}

void Top10PanelStandIn::toggleTop10Panel()
{
    if (isTop10PanelVisible()) {
        m_panel->hide();
        m_timer->stop();
    } else {
        showTop10Panel();
    }
}

bool Top10PanelStandIn::isTop10PanelVisible() const
{
    return m_panel && m_panel->isVisible();
}

void Top10PanelStandIn::refresh()
{
    if (!m_list)
        return;
    m_list->clear();
    platform::ObjectContext* context = m_context ? m_context() : nullptr;
    if (!context)
        return;
    const auto entries = context->fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"), {},
                                        {platform::SortDescriptor(QStringLiteral("end_date"), false)}, 10);
    if (!entries)
        return;
    for (platform::ManagedObject* entry : *entries) {
        const QDateTime seen = entry->valueForKey(QStringLiteral("end_date")).toDateTime();
        m_list->addTopLevelItem(new QTreeWidgetItem(
            {entry->valueForKey(QStringLiteral("win_name")).toString(),
             entry->valueForKey(QStringLiteral("app_name")).toString(),
             QLocale().toString(seen.toLocalTime(), QLocale::ShortFormat)}));
    }
}

MasterIndexStandIn::MasterIndexStandIn(std::function<QList<QUrl>()> recent, std::function<void(const QUrl&)> open,
                                       QObject* parent)
    : QObject(parent), m_recent(std::move(recent)), m_open(std::move(open))
{
}

MasterIndexStandIn::~MasterIndexStandIn()
{
    delete m_window;
}

void MasterIndexStandIn::showWindows(QObject*)
{
    if (!m_window) {
        m_window = makeListWindow(QStringLiteral("Journals"), Qt::Window, &m_list,
                                  {QStringLiteral("Journal"), QStringLiteral("Folder")});
        connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
            const QUrl url = item->data(0, Qt::UserRole).toUrl();
            if (m_open && url.isValid())
                m_open(url);
        });
    }
    refresh();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void MasterIndexStandIn::refresh()
{
    m_list->clear();
    const QList<QUrl> journals = m_recent ? m_recent() : QList<QUrl>();
    for (const QUrl& url : journals) {
        const QFileInfo file(url.toLocalFile());
        auto* item = new QTreeWidgetItem({file.completeBaseName(), file.absolutePath()});
        item->setData(0, Qt::UserRole, url);
        m_list->addTopLevelItem(item);
    }
}

} // namespace tessivar
