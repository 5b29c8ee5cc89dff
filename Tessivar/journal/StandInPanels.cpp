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

} // namespace tessivar
