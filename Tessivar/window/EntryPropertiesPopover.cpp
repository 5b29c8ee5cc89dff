#include "Tessivar/window/EntryPropertiesPopover.h"

#include "Stroven/interface/MYViewController.h"
#include "Tessivar/window/TagWidgets.h"
#include "Tessivar/window/WindowObjects_p.h"
#include "platform/controllers/ArrayController.h"
#include "platform/store/ManagedObject.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeView>

namespace tessivar {

namespace {

const QString kTitle = QStringLiteral("win_name");
const QString kTags = QStringLiteral("tags");
const QString kFlagged = QStringLiteral("is_flagged");
const QString kComments = QStringLiteral("comments");

} // namespace

EntryPropertiesPopover::EntryPropertiesPopover(QWidget* parent) : platform::Popover(parent)
{
    setObjectName(QStringLiteral("EntryPropertiesPopover"));
    m_viewController = new stroven::MYViewController(this);
    m_viewController->setParentPopover(this);

    auto* content = new QWidget(this);
    auto* form = new QFormLayout(content);
    form->setContentsMargins(6, 6, 6, 6);
    m_source = new QLabel(content);
    m_source->setObjectName(QStringLiteral("source"));
    m_source->setForegroundRole(QPalette::PlaceholderText);
    m_source->setTextFormat(Qt::PlainText);
    m_title = new QLineEdit(content);
    m_title->setObjectName(kTitle);
    m_tags = new TokenField(content);
    m_tags->setObjectName(kTags);
    m_flagged = new QCheckBox(tr("Flagged"), content);
    m_flagged->setObjectName(kFlagged);
    m_comments = new QPlainTextEdit(content);
    m_comments->setObjectName(kComments);
    m_comments->setTabChangesFocus(true);
    m_comments->setFixedHeight(m_comments->fontMetrics().lineSpacing() * 4 + 12);
    form->addRow(m_source);
    form->addRow(tr("Title:"), m_title);
    form->addRow(tr("Tags:"), m_tags);
    form->addRow(QString(), m_flagged);
    form->addRow(tr("Comments:"), m_comments);
    content->setMinimumWidth(300);
    setContentWidget(content);

    connect(m_title, &QLineEdit::returnPressed, this, &QWidget::close);
    // Whatever closes the popover but Escape keeps the edits, as a click outside does.
    connect(this, &platform::Popover::closed, this, [this] {
        if (!m_cancelled)
            commit();
        m_cancelled = false;
    });
}

EntryPropertiesPopover::~EntryPropertiesPopover()
{
    disconnect(m_entryGone);
}

platform::ArrayController* EntryPropertiesPopover::representedObject() const
{
    return qobject_cast<platform::ArrayController*>(m_viewController->representedObject().value<QObject*>());
}

void EntryPropertiesPopover::setRepresentedObject(platform::ArrayController* entries)
{
    m_viewController->setRepresentedObject(window::wrap(entries));
    disconnect(m_entryGone);
    m_entry = entries ? window::managed(entries->selection()) : nullptr;
    // An entry deleted while it is edited takes the popover with it.
    if (m_entry)
        m_entryGone = connect(m_entry, &QObject::destroyed, this, &EntryPropertiesPopover::cancel);
    load();
}

void EntryPropertiesPopover::load()
{
    platform::ManagedObject* e = m_entry;
    auto text = [e](const QString& key) { return e ? e->valueForKey(key).toString() : QString(); };
    QStringList source;
    for (const QString& part : {text(QStringLiteral("app_name")), text(QStringLiteral("shortPath"))})
        if (!part.trimmed().isEmpty())
            source << part.trimmed();
    m_source->setText(source.join(QStringLiteral(" — ")));
    m_source->setToolTip(text(QStringLiteral("url_path")));
    m_title->setText(text(kTitle));
    m_title->setCursorPosition(0);
    m_tags->setTagsText(text(kTags));
    m_flagged->setChecked(e && e->valueForKey(kFlagged).toBool());
    m_comments->setPlainText(text(kComments));
    for (QWidget* field : {static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_tags),
                           static_cast<QWidget*>(m_flagged), static_cast<QWidget*>(m_comments)})
        field->setEnabled(e != nullptr);
    // What the fields show now is what counts as unchanged.
    m_loaded = fieldValues();
}

QVariantMap EntryPropertiesPopover::fieldValues() const
{
    return {{kTitle, m_title->text()},
            {kTags, m_tags->tagsText()},
            {kFlagged, m_flagged->isChecked()},
            {kComments, m_comments->toPlainText()}};
}

void EntryPropertiesPopover::commit()
{
    if (!m_entry)
        return;
    const QVariantMap now = fieldValues();
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (it.value() != m_loaded.value(it.key()))
            m_entry->setValueForKey(it.key(), it.value());
    m_loaded = now;
}

void EntryPropertiesPopover::cancel()
{
    m_cancelled = isVisible();
    close();
    m_cancelled = false;
}

QRect EntryPropertiesPopover::lastVisibleCell(QTreeView* list, int row)
{
    if (!list || !list->model() || row < 0 || row >= list->model()->rowCount())
        return {};
    for (int c = list->header()->count() - 1; c >= 0; --c)
        if (!list->isColumnHidden(c))
            return list->visualRect(list->model()->index(row, c));
    return {};
}

bool EntryPropertiesPopover::showForSelectedRow(platform::ArrayController* entries, QTreeView* list)
{
    const int row = entries ? entries->selectionIndex() : -1;
    if (row < 0 || !list || !list->model() || row >= list->model()->rowCount())
        return false;
    list->scrollTo(list->model()->index(row, 0));
    const QRect cell = lastVisibleCell(list, row);
    if (cell.isEmpty())
        return false;
    if (isVisible())
        close();
    setRepresentedObject(entries);
    if (!m_entry)
        return false;
    showRelativeToRectOfView(cell, list->viewport(), Qt::RightEdge);
    m_title->setFocus(Qt::PopupFocusReason);
    m_title->selectAll();
    return true;
}

void EntryPropertiesPopover::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    platform::Popover::keyPressEvent(event);
}

} // namespace tessivar
