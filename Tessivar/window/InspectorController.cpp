#include "Tessivar/window/InspectorController.h"

#include "Tessivar/window/WindowObjects_p.h"

#include "Stroven/foundation/MyManagedObjectContext_ext.h"
#include "Stroven/foundation/myfileinfo.h"
#include "Stroven/interface/MYPanel.h"
#include "Stroven/services/MYDataStore.h"
#include "Tessivar/journal/AppDelegate.h"
#include "Tessivar/journal/JournalDocumentStore.h"
#include "Tessivar/journal/JournalEntry.h"
#include "Tessivar/journal/RecordingRules.h"
#include "Tessivar/window/JournalDragControllers.h"
#include "Tessivar/window/JournalLists.h"
#include "Tessivar/window/TagWidgets.h"
#include "Tessivar/window/WindowLog_p.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessivar {

using window::managed;
using window::wrap;

namespace ext = stroven::MyManagedObjectContext_ext;

namespace {



bool askBool(QObject* target, const char* method, const QString& recid)
{
    bool answer = false;
    if (!target || !QMetaObject::invokeMethod(target, method, Qt::DirectConnection, Q_RETURN_ARG(bool, answer),
                                              Q_ARG(QString, recid)))
        return false;
    return answer;
}

} // namespace

InspectorController::InspectorController(QObject* parent) : QObject(parent)
{
    m_selectedObjects = new platform::ArrayController(this);
    m_relatedObjects = new platform::ArrayController(this);
    // The list is built in order of first appearance; it shows the strongest relations first.
    m_relatedObjects->setSortDescriptors({platform::SortDescriptor(QStringLiteral("score"), false)});
    setSelectedRecords(QVariant());
}

InspectorController::~InspectorController()
{
    delete m_window;
}

QVariantList InspectorController::selectedRecords() const
{
    QVariantList list;
    for (const QPointer<platform::ManagedObject>& record : m_records)
        if (record)
            list.append(wrap(record));
    return list;
}

void InspectorController::setSelectedRecords(const QVariant& records)
{
    m_records.clear();
    const QVariantList list = records.toList();
    for (const QVariant& v : list)
        if (platform::ManagedObject* o = managed(v))
            m_records.append(o);
    if (!records.isValid()) {
        stroven::detail::MYDataStore* shared = stroven::MYDataStore::sharedInstance();
        m_context = shared ? shared->managedObjectContext() : nullptr;
    } else {
        m_context = m_records.isEmpty() ? nullptr : m_records.first()->context();
    }
    m_selectedObjects->setContent(selectedRecords());
    m_selectedObjects->setSelectionIndexes(m_records.isEmpty() ? QList<int>() : QList<int>{0});
    findRelatedEntries();
    loadFields();
    emit selectedRecordsChanged();
}

void InspectorController::findRelatedEntries()
{
    QVariantList items;
    const bool all = platform::UserDefaults::standard().boolForKey(QStringLiteral("show_all_relationships"));
    if (m_context) {
        for (const QPointer<platform::ManagedObject>& record : m_records) {
            if (!record)
                continue;
            const QString r = record->valueForKey(QStringLiteral("recid")).toString();
            const QString format = all ? QStringLiteral("fromEntry == %@ || toEntry == %@")
                                       : QStringLiteral("(fromEntry == %@ || toEntry == %@) && switch_count > 5");
            const auto rows = ext::entitiesMatching(m_context, QStringLiteral("RelationEntry"),
                                                    platform::Predicate::fromFormat(format, {r, r}));
            for (platform::ManagedObject* row : rows.value_or(QList<platform::ManagedObject*>())) {
                const QString from = row->valueForKey(QStringLiteral("fromEntry")).toString();
                const QString other = from == r ? row->valueForKey(QStringLiteral("toEntry")).toString() : from;
                platform::ManagedObject* entry = ext::firstEntityMatching(
                    m_context, QStringLiteral("JournalEntry"),
                    platform::Predicate::fromFormat(QStringLiteral("recid == %@"), {other}));
                // Relation rows outlive their entries; a missing end is not listed.
                if (!entry)
                    continue;
                const qint64 score = row->valueForKey(QStringLiteral("switch_count")).toLongLong();
                bool merged = false;
                for (QVariant& item : items) {
                    QVariantMap map = item.toMap();
                    if (map.value(QStringLiteral("rid")).toString() != other)
                        continue;
                    map[QStringLiteral("score")] = map.value(QStringLiteral("score")).toLongLong() + score;
                    QVariantList rrec = map.value(QStringLiteral("rrec")).toList();
                    rrec.append(wrap(row));
                    map[QStringLiteral("rrec")] = rrec;
                    item = map;
                    merged = true;
                    break;
                }
                if (!merged)
                    items.append(QVariantMap{{QStringLiteral("representedObject"), wrap(entry)},
                                             {QStringLiteral("rid"), other},
                                             {QStringLiteral("score"), score},
                                             {QStringLiteral("rrec"), QVariantList{wrap(row)}}});
            }
        }
    }
    m_related = items;
    m_relatedObjects->setContent(items);
}

void InspectorController::refreshRelated(QObject*)
{
    findRelatedEntries();
}

platform::ManagedObject* InspectorController::firstShown() const
{
    for (const QPointer<platform::ManagedObject>& record : m_records)
        if (record)
            return record;
    return nullptr;
}

QList<QObject*> InspectorController::journalWindows() const
{
    if (m_journalWindows)
        return m_journalWindows();
    QList<QObject*> windows;
    AppDelegate* delegate = AppDelegate::shared();
    if (!delegate || !delegate->documents())
        return windows;
    // Only journals are asked.
    for (JournalHandle* journal : delegate->documents()->openJournals())
        if (auto* store = qobject_cast<JournalDocumentStore*>(journal->journalObject()))
            if (QObject* controller = store->parentWindowController())
                windows.append(controller);
    return windows;
}

void InspectorController::deleteSelected(QObject*)
{
    const QVariantList selected = m_selectedObjects->selectedObjects();
    for (const QVariant& v : selected)
        if (platform::ManagedObject* o = managed(v))
            if (platform::ObjectContext* context = o->context())
                context->deleteObject(o);
    setSelectedRecords(QVariant());
}

void InspectorController::takeHome(QObject*)
{
    const QVariantList selected = m_selectedObjects->selectedObjects();
    const QList<QObject*> windows = journalWindows();
    for (const QVariant& v : selected) {
        platform::ManagedObject* record = managed(v);
        if (!record)
            continue;
        const QString recid = record->valueForKey(QStringLiteral("recid")).toString();
        for (QObject* window : windows) {
            if (!askBool(window, "containsRecordID", recid))
                continue;
            if (!QMetaObject::invokeMethod(window, "takeItemHome", Qt::DirectConnection,
                                           Q_ARG(QVariant, QVariant(QVariantList{v}))))
                qCWarning(lcJournalWindow) << "takeItemHome: is not answered by" << window->metaObject()->className();
            break;
        }
    }
}

void InspectorController::chooseFile(QObject*)
{
    platform::ManagedObject* record = managed(m_selectedObjects->selection());
    if (!record)
        return;
    QString path;
    if (m_fileChooser) {
        path = m_fileChooser(window());
    } else {
        QFileDialog dialog(window());
        dialog.setWindowModality(Qt::WindowModal);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().constFirst();
    }
    if (path.isEmpty())
        return;
    record->setValueForKey(QStringLiteral("url_path"), QUrl::fromLocalFile(path).toString());
    record->setValueForKey(QStringLiteral("win_name"), stroven::displayname(path));
    loadFields();
}

void InspectorController::renameItemFileName(QObject* sender)
{
    // Focus back on the field commits its edit first.
    if (auto* field = qobject_cast<QWidget*>(sender)) {
        field->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            emit edit->editingFinished();
    }
    if (auto* entry = qobject_cast<JournalEntry*>(firstShown()))
        sync_item_filename(entry);
    loadFields();
}

void InspectorController::updateRelativeTime(QObject* sender)
{
    auto* field = qobject_cast<QLineEdit*>(sender);
    if (!field || field->text().trimmed().isEmpty())
        return;
    m_toDate->setDateTime(adjustDate(field->text(), m_fromDate->dateTime()));
    field->clear();
}

void InspectorController::removeRelated(QObject*)
{
    const QVariantList selected = m_relatedObjects->selectedObjects();
    for (const QVariant& item : selected) {
        const QVariantList rows = item.toMap().value(QStringLiteral("rrec")).toList();
        for (const QVariant& row : rows)
            if (platform::ManagedObject* o = managed(row))
                if (m_context && o->context() == m_context)
                    m_context->deleteObject(o);
    }
    findRelatedEntries();
}

void InspectorController::revealRecord(const QString& recid)
{
    for (QObject* controller : journalWindows()) {
        if (!askBool(controller, "revealRecordID", recid))
            continue;
        if (auto* wc = qobject_cast<platform::WindowController*>(controller))
            if (QWidget* w = wc->window()) {
                w->activateWindow();
                w->raise();
            }
        return;
    }
}

void InspectorController::reveal(const QVariant& url)
{
    if (url.isValid() && !url.isNull())
        stroven::reveal_url(url);
}

// --- the panel

QWidget* InspectorController::window()
{
    if (!m_window)
        buildWindow();
    return m_window;
}

void InspectorController::setHidesOnDeactivate(bool on)
{
    m_hidesOnDeactivate = on;
    if (m_window)
        m_window->setHidesOnDeactivate(on);
}

void InspectorController::toggleJournalInspector(QObject*)
{
    QWidget* panel = window();
    if (panel->isVisible()) {
        panel->hide();
    } else {
        panel->show();
        panel->raise();
        panel->activateWindow();
    }
}

void InspectorController::hideJournalInspector(QObject*)
{
    if (m_window)
        m_window->hide();
}

void InspectorController::showJournalInspector(QObject*)
{
    QWidget* panel = window();
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    panel->show();
    panel->raise();
}

void InspectorController::buildWindow()
{
    m_window = new stroven::MYPanel(nullptr, Qt::Tool);
    m_window->setHidesOnDeactivate(m_hidesOnDeactivate);
    m_window->setWindowTitle(tr("Inspector"));
    m_window->setObjectName(QStringLiteral("JournalInspector"));
    auto* layout = new QVBoxLayout(m_window);
    auto* form = new QFormLayout;
    m_title = new QLineEdit(m_window);
    m_path = new QLineEdit(m_window);
    m_tags = new TokenField(m_window);
    m_fromDate = new QDateTimeEdit(m_window);
    m_toDate = new QDateTimeEdit(m_window);
    m_fromDate->setCalendarPopup(true);
    m_toDate->setCalendarPopup(true);
    m_relative = new QLineEdit(m_window);
    m_relative->setPlaceholderText(tr("e.g. 90 or 2h"));
    auto* choose = new QPushButton(tr("Choose…"), m_window);
    form->addRow(tr("Title:"), m_title);
    form->addRow(tr("Location:"), m_path);
    form->addRow(QString(), choose);
    form->addRow(tr("Tags:"), m_tags);
    form->addRow(tr("Start:"), m_fromDate);
    form->addRow(tr("End:"), m_toDate);
    form->addRow(tr("Duration:"), m_relative);
    layout->addLayout(form);
    m_relatedList = new JournalTableView(m_window);
    m_relatedList->bindContent(m_relatedObjects, {{tr("Related"), QStringLiteral("representedObject.niceTitle")},
                                                  {tr("Score"), QStringLiteral("score")}});
    auto* relatedDrags = new RelatedDragController(this);
    relatedDrags->selectedEntries = m_selectedObjects;
    relatedDrags->inspectorController = this;
    m_relatedList->setDataSource(relatedDrags);
    m_relatedList->awakeFromNib();
    layout->addWidget(m_relatedList, 1);
    auto* remove = new QPushButton(tr("Remove Relation"), m_window);
    layout->addWidget(remove);

    auto write = [this](const QString& key, const QVariant& value) {
        if (m_loading)
            return;
        if (platform::ManagedObject* record = managed(m_selectedObjects->selection()))
            record->setValueForKey(key, value);
    };
    connect(m_title, &QLineEdit::editingFinished, this, [this, write] { write(QStringLiteral("win_name"), m_title->text()); });
    connect(m_path, &QLineEdit::editingFinished, this, [this, write] { write(QStringLiteral("url_path"), m_path->text()); });
    connect(m_tags, &TokenField::tagsTextChanged, this, [write](const QString& text) { write(QStringLiteral("tags"), text); });
    connect(m_fromDate, &QDateTimeEdit::dateTimeChanged, this, [write](const QDateTime& d) { write(QStringLiteral("start_date"), d); });
    connect(m_toDate, &QDateTimeEdit::dateTimeChanged, this, [write](const QDateTime& d) { write(QStringLiteral("end_date"), d); });
    connect(m_relative, &QLineEdit::returnPressed, this, [this] { updateRelativeTime(m_relative); });
    connect(choose, &QPushButton::clicked, this, [this] { chooseFile(); });
    connect(remove, &QPushButton::clicked, this, [this] { removeRelated(); });
    m_window->resize(360, 480);
    loadFields();
}

void InspectorController::loadFields()
{
    if (!m_window)
        return;
    m_loading = true;
    platform::ManagedObject* record = managed(m_selectedObjects->selection());
    auto text = [record](const char* key) {
        return record ? record->valueForKey(QString::fromLatin1(key)).toString() : QString();
    };
    m_title->setText(text("win_name"));
    m_path->setText(text("url_path"));
    m_tags->setTagsText(text("tags"));
    if (record) {
        m_fromDate->setDateTime(record->valueForKey(QStringLiteral("start_date")).toDateTime());
        m_toDate->setDateTime(record->valueForKey(QStringLiteral("end_date")).toDateTime());
    }
    for (QWidget* w : {static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_path), static_cast<QWidget*>(m_tags),
                       static_cast<QWidget*>(m_fromDate), static_cast<QWidget*>(m_toDate), static_cast<QWidget*>(m_relative)})
        w->setEnabled(record != nullptr);
    m_loading = false;
}

} // namespace tessivar
