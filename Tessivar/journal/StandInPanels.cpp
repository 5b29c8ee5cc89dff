#include "Tessivar/journal/StandInPanels.h"

#include <QFileInfo>
#include <QHeaderView>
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
