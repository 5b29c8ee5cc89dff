#include "Tessivar/window/EventSearchController.h"

#include "Stroven/foundation/myfileinfo.h"
#include "Stroven/services/MYFileItem.h"
#include "Stroven/services/MYFileQuery.h"
#include "platform/controllers/ArrayController.h"
#include "platform/controllers/ArrayControllerItemModel.h"
#include "platform/documents/Document.h"
#include "platform/metadata/MetadataIndex.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>

namespace tessivar {

Q_LOGGING_CATEGORY(lcEventSearch, "tessivar.eventsearch", QtInfoMsg)

namespace {

// A value the query can only compare: quotes and backslashes escaped.
QString quoted(const QString& text)
{
    QString out = text;
    out.replace(u'\\', QStringLiteral("\\\\"));
    out.replace(u'"', QStringLiteral("\\\""));
    return u'"' + out + u'"';
}

QString typeIs(const QString& type)
{
    return QStringLiteral("kMDItemContentType == ") + quoted(type);
}

} // namespace

EventSearchController::EventSearchController(QObject* parent, platform::MetadataIndex* index)
    : platform::WindowController(QStringLiteral("EventSearch"), parent),
      m_fileQuery(new stroven::MYFileQuery(this, index)), m_results(new platform::ArrayController(this))
{
    // The query's own type condition decides what is found.
    m_fileQuery->setIncludePeopleAndEvents(true);
    m_fileQuery->setIncludeEmails(true);
    connect(m_fileQuery, &stroven::MYFileQuery::resultsChanged, this, [this] {
        m_results->setContent(m_fileQuery->results());
        if (lcEventSearch().isDebugEnabled()) {
            QStringList paths;
            for (const QVariant& v : m_results->arrangedObjects())
                if (auto* item = qobject_cast<stroven::MYFileItem*>(v.value<QObject*>()))
                    paths << item->path();
            qCDebug(lcEventSearch).noquote() << "listed" << paths.size() << paths.join(QStringLiteral(" | "));
        }
    });
}

EventSearchController::~EventSearchController() = default;

QString EventSearchController::queryForText(const QString& text)
{
    if (text.size() < 2)
        return {};
    static const QRegularExpression separators(QStringLiteral("[ ,;\\t\"']"));
    const QStringList words = text.split(separators, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    QStringList conditions{u'(' + typeIs(platform::MetadataIndex::eventType) + QStringLiteral(" || ") +
                           typeIs(platform::MetadataIndex::linkType) + QStringLiteral(" || ") +
                           typeIs(platform::MetadataIndex::journalType) + u')'};
    for (const QString& w : words)
        conditions << QStringLiteral("kMDItemTextContent ==[c] ") + quoted(w);
    return conditions.join(QStringLiteral(" && "));
}

QString EventSearchController::queryForURLOrTitle(const QString& url, const QString& title)
{
    if (title.trimmed().isEmpty())
        return {};
    return u'(' + typeIs(platform::MetadataIndex::eventType) + QStringLiteral(" || ") +
           typeIs(platform::MetadataIndex::linkType) + QStringLiteral(") && (kMDItemTextContent == ") + quoted(url) +
           QStringLiteral(" || kMDItemTextContent == ") + quoted(title) + u')';
}

QLineEdit* EventSearchController::searchField()
{
    window();
    return m_searchField;
}

QTableView* EventSearchController::resultTable()
{
    window();
    return m_table;
}

void EventSearchController::searchText(QObject*)
{
    const QString text = searchField()->text();
    // Nothing to look for (no text, one character, separators only) shows nothing.
    m_fileQuery->setSpotlightQuery(queryForText(text));
}

void EventSearchController::searchForEventsWithURLOrTitle(const QString& url, const QString& title)
{
    showWindow();
    m_fileQuery->setSpotlightQuery(queryForURLOrTitle(url, title));
    searchField()->setText(title.trimmed().isEmpty() ? QString() : title);
}

void EventSearchController::reveal(QObject*)
{
    const QVariantList selected = m_results->selectedObjects();
    if (selected.isEmpty())
        return;
    if (auto* item = qobject_cast<stroven::MYFileItem*>(selected.front().value<QObject*>()))
        stroven::reveal_url(item->path());
}

void EventSearchController::showWindow(QObject*)
{
    QWidget* w = window();
    w->show();
    w->raise();
    w->activateWindow();
}

QWidget* EventSearchController::makeWindow()
{
    auto* w = new QWidget;
    m_window = w;
    w->setObjectName(QStringLiteral("EventSearch"));
    w->setWindowTitle(tr("Search Events"));
    w->resize(640, 400);
    auto* layout = new QVBoxLayout(w);
    m_searchField = new QLineEdit(w);
    m_searchField->setPlaceholderText(tr("Search"));
    m_searchField->setClearButtonEnabled(true);
    layout->addWidget(m_searchField);
    connect(m_searchField, &QLineEdit::returnPressed, this, [this] { searchText(m_searchField); });
    connect(m_searchField, &QLineEdit::textEdited, this, [this] { searchText(m_searchField); });

    m_table = new QTableView(w);
    auto* model = new platform::ArrayControllerItemModel(m_results, m_table);
    model->setColumns({{tr("Name"), QStringLiteral("displayName")},
                       {tr("Kind"), QStringLiteral("kind")},
                       {tr("Path"), QStringLiteral("path")}});
    m_table->setModel(model);
    model->bindSelectionModel(m_table->selectionModel());
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideMiddle);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(0, 220);
    m_table->setColumnWidth(1, 120);
    connect(m_table, &QTableView::doubleClicked, this, [this] { reveal(m_table); });
    layout->addWidget(m_table, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* revealButton = new QPushButton(tr("Reveal"), w);
    connect(revealButton, &QPushButton::clicked, this, [this, revealButton] { reveal(revealButton); });
    buttons->addWidget(revealButton);
    layout->addLayout(buttons);
    return w;
}

} // namespace tessivar
