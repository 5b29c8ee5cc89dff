#include "Tessivar/window/TagWidgets.h"

#include "Tessivar/window/WindowObjects_p.h"

#include "Stroven/foundation/MyManagedObjectContext_ext.h"
#include "Stroven/interface/MYDragController.h"
#include "Stroven/interface/object_tag.h"
#include "Tessivar/journal/AppDelegate.h"
#include "Tessivar/journal/JournalHandle.h"
#include "Tessivar/window/JournalLists.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStringListModel>

namespace tessivar {

using window::managed;
using window::wrap;

namespace {


std::function<platform::ObjectContext*()>& contextSource()
{
    static std::function<platform::ObjectContext*()> source;
    return source;
}

platform::ObjectContext* activeContext()
{
    if (contextSource())
        return contextSource()();
    AppDelegate* delegate = AppDelegate::shared();
    JournalHandle* journal = delegate ? delegate->activeJournal() : nullptr;
    return journal ? journal->managedObjectContext() : nullptr;
}

constexpr double kTokenGap = 2;
constexpr double kTokenPadding = 8;

} // namespace

// --- TagItems

TagItems::TagItems(QObject* parent) : platform::ArrayController(parent)
{
    setEntityName(QStringLiteral("TagItem"));
}

void TagItems::setTreeOutlineView(TreeOutlineView* view)
{
    m_treeOutlineView = view;
}

TreeOutlineView* TagItems::treeOutlineView() const
{
    return m_treeOutlineView;
}

void TagItems::addTagItem(QObject*)
{
    m_kind = Tag;
    insert();
}

void TagItems::addGroupItem(QObject*)
{
    m_kind = Group;
    insert();
}

void TagItems::insertObjectAtArrangedObjectIndex(const QVariant& object, int index)
{
    platform::ArrayController::insertObjectAtArrangedObjectIndex(object, index);
    setSelectedObjects({object});
    if (platform::ManagedObject* item = managed(object)) {
        if (m_kind == Group) {
            item->setValueForKey(QStringLiteral("tag_name"), QStringLiteral("NewGroup"));
            item->setValueForKey(QStringLiteral("is_group"), true);
        } else {
            item->setValueForKey(QStringLiteral("tag_name"), QStringLiteral("NewTag"));
        }
    }
    m_kind = None;
    if (platform::ObjectContext* context = managedObjectContext()) {
        const auto all = stroven::MyManagedObjectContext_ext::entitiesMatchingSortedBy(
            context, QStringLiteral("TagItem"), QStringLiteral("TRUEPREDICATE"), QStringLiteral("order"));
        QVariantList list;
        for (platform::ManagedObject* o : all.value_or(QList<platform::ManagedObject*>()))
            list.append(QVariant::fromValue<QObject*>(o));
        stroven::listStoreOrder(list, QStringLiteral("order"));
    }
    rearrangeObjects();
    if (m_treeOutlineView)
        m_treeOutlineView->showProperties(this);
}

// --- Tokens

void TokenAttachmentCell::drawTokenWithFrame(QPainter& painter, const QRectF& frame, const QPalette& palette) const
{
    const double x = frame.x() - 3, y = frame.y() + 1, w = frame.width() + 8, h = frame.height() - 1;
    QPainterPath path;
    path.moveTo(x, y);
    path.lineTo(x + w - 5, y);
    path.lineTo(x + w, y + h / 2);
    path.lineTo(x + w - 5, y + h);
    path.lineTo(x, y + h);
    // The first token of a field starts at its left edge and has no notch.
    if (frame.x() >= 10)
        path.lineTo(x + 5, y + h / 2);
    path.closeSubpath();
    painter.save();
    painter.setPen(QPen(palette.color(QPalette::Mid), 1));
    painter.setBrush(tag == 10 ? QColor(Qt::gray) : palette.color(QPalette::Highlight));
    painter.drawPath(path);
    painter.restore();
}

TokenAttachmentCell TokenCell::setUpTokenAttachmentCell(const QString& text) const
{
    TokenAttachmentCell cell;
    cell.text = text;
    cell.font = font;
    cell.tag = tag;
    cell.isGroup = isGroup;
    if (isGroup)
        cell.font.setPointSize(10);
    return cell;
}

// --- TokenField

void TokenField::setContextSource(std::function<platform::ObjectContext*()> source)
{
    contextSource() = std::move(source);
}

bool TokenField::isTokenizingCharacter(QChar c)
{
    return c == u',' || c == u' ' || c == u'\'' || c == u'"' || c == u'\t';
}

TokenField::TokenField(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(24);
    m_cell.font = font();
    m_edit = new QLineEdit(this);
    m_edit->setFrame(false);
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);
    m_completions = new QStringListModel(this);
    m_completer = new QCompleter(m_completions, this);
    // The model holds the answer of our own predicate; the completer must not filter it again.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setWidget(m_edit);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& text) {
        m_edit->setText(text);
        commitTyped();
    });
    connect(m_edit, &QLineEdit::textEdited, this, &TokenField::textEdited);
    connect(m_edit, &QLineEdit::editingFinished, this, [this] {
        commitTyped();
        emit editingFinished();
    });
    layoutEdit();
}

TokenField::~TokenField()
{
    // The line edit loses its focus while it goes and must not call back into a field half gone.
    m_edit->removeEventFilter(this);
    disconnect(m_edit, nullptr, this, nullptr);
}

QString TokenField::tagsText() const
{
    QStringList all = m_tokens;
    const QString typed = m_edit->text().trimmed();
    if (!typed.isEmpty())
        all.append(typed);
    return all.join(u' ');
}

void TokenField::setTagsText(const QString& text)
{
    QStringList tokens;
    QString word;
    for (QChar c : text) {
        if (isTokenizingCharacter(c) || c == u'\n' || c == u'\r') {
            if (!word.isEmpty())
                tokens.append(word);
            word.clear();
        } else {
            word.append(c);
        }
    }
    if (!word.isEmpty())
        tokens.append(word);
    m_edit->clear();
    if (tokens == m_tokens)
        return;
    m_tokens = tokens;
    layoutEdit();
    update();
    emit tagsTextChanged(tagsText());
}

void TokenField::setIsGroup(bool on)
{
    m_cell.setIsGroup(on);
    layoutEdit();
    update();
}

QStringList TokenField::completionsForSubstring(const QString& text) const
{
    platform::ObjectContext* context = activeContext();
    if (!context || !m_doAutoComplete)
        return {};
    const auto found = stroven::MyManagedObjectContext_ext::entitiesMatching(
        context, QStringLiteral("TagItem"),
        platform::Predicate::fromFormat(
            QStringLiteral("(is_group == FALSE || is_group == nil) && tag_name beginswith[cd] %@"), {text}));
    QStringList names;
    for (platform::ManagedObject* o : found.value_or(QList<platform::ManagedObject*>()))
        names.append(o->valueForKey(QStringLiteral("tag_name")).toString());
    return names;
}

void TokenField::textEdited(const QString& text)
{
    m_hasChanges = true;
    // A pasted or typed separator ends the token before it.
    if (std::any_of(text.begin(), text.end(), isTokenizingCharacter)) {
        QString rest;
        for (QChar c : text) {
            if (isTokenizingCharacter(c)) {
                if (!rest.isEmpty())
                    m_tokens.append(rest);
                rest.clear();
            } else {
                rest.append(c);
            }
        }
        m_edit->setText(rest);
        layoutEdit();
        update();
        emit tagsTextChanged(tagsText());
    }
    const QString typed = m_edit->text();
    m_completions->setStringList(typed.isEmpty() ? QStringList() : completionsForSubstring(typed));
    if (m_completions->rowCount() > 0)
        m_completer->complete();
    else if (m_completer->popup())
        m_completer->popup()->hide();
}

void TokenField::commitTyped()
{
    const QString typed = m_edit->text().trimmed();
    if (typed.isEmpty())
        return;
    m_tokens.append(typed);
    m_edit->clear();
    m_hasChanges = true;
    layoutEdit();
    update();
    emit tagsTextChanged(tagsText());
}

bool TokenField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit)
        return QFrame::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        m_hasChanges = false;
        // Focusing the field selects nothing.
        QMetaObject::invokeMethod(m_edit, [edit = m_edit] { edit->deselect(); edit->end(false); },
                                  Qt::QueuedConnection);
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab ends a token like the other separators before focus could move on.
        if (key->key() == Qt::Key_Tab && !m_edit->text().trimmed().isEmpty()) {
            commitTyped();
            return true;
        }
        if (key->key() == Qt::Key_Backspace && m_edit->text().isEmpty() && !m_tokens.isEmpty()) {
            m_tokens.removeLast();
            m_hasChanges = true;
            layoutEdit();
            update();
            emit tagsTextChanged(tagsText());
            return true;
        }
        if (key->text().size() == 1 && isTokenizingCharacter(key->text().front())) {
            commitTyped();
            m_hasChanges = true;
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

QList<QRectF> TokenField::tokenFrames() const
{
    QList<QRectF> frames;
    double x = contentsRect().x() + 4;
    for (const QString& token : m_tokens) {
        const TokenAttachmentCell cell = m_cell.setUpTokenAttachmentCell(token);
        const QFontMetricsF metrics(cell.font);
        const double w = metrics.horizontalAdvance(token) + kTokenPadding;
        const double h = std::min<double>(metrics.height() + 4, contentsRect().height() - 2);
        frames.append(QRectF(x, contentsRect().center().y() - h / 2, w, h));
        x += w + kTokenPadding + kTokenGap;
    }
    return frames;
}

void TokenField::layoutEdit()
{
    const QList<QRectF> frames = tokenFrames();
    const double left = frames.isEmpty() ? contentsRect().x() + 2 : frames.last().right() + kTokenPadding + 4;
    QRect r = contentsRect();
    r.setLeft(int(left));
    m_edit->setGeometry(r);
}

void TokenField::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    layoutEdit();
}

void TokenField::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    // Tokens take the field's font, also one set after the field was made.
    if (event->type() == QEvent::FontChange) {
        m_cell.font = font();
        layoutEdit();
        update();
    }
}

void TokenField::mousePressEvent(QMouseEvent* event)
{
    m_edit->setFocus(Qt::MouseFocusReason);
    QFrame::mousePressEvent(event);
}

void TokenField::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<QRectF> frames = tokenFrames();
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const TokenAttachmentCell cell = m_cell.setUpTokenAttachmentCell(m_tokens.at(i));
        cell.drawTokenWithFrame(painter, frames.at(i), palette());
        painter.setFont(cell.font);
        painter.setPen(palette().color(QPalette::HighlightedText));
        painter.drawText(frames.at(i), Qt::AlignCenter, cell.text);
    }
}

// --- SingleTokenCell

SingleTokenCell::SingleTokenCell(QObject* parent) : QStyledItemDelegate(parent) {}

double SingleTokenCell::titleWidth(const QString& text) const
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

void SingleTokenCell::drawWithFrame(QPainter& painter, const QRectF& rect, const QString& text,
                                    const QPalette& palette) const
{
    const double x = rect.x(), y = rect.y(), width = rect.width(), height = rect.height();
    const double textWidth = titleWidth(text);
    painter.save();
    if (!isGroup) {
        const double w = textWidth + 20;
        QPainterPath path;
        path.moveTo(x, y);
        path.lineTo(x + w - 5, y);
        path.lineTo(x + w, y + height / 2);
        path.lineTo(x + w - 5, y + height);
        path.lineTo(x, y + height);
        path.closeSubpath();
        const QColor fill = color.isValid() ? color : palette.color(QPalette::Highlight);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(fill, 1));
        painter.setBrush(fill);
        painter.drawPath(path);
    } else if (width - textWidth - 5 > 5) {
        // A one-pixel hairline on the pixel row, without antialiasing.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(QRectF(x, y + 7, width - textWidth - 5, 1), palette.color(QPalette::Mid));
    }
    painter.setFont(font);
    painter.setPen(textColor);
    const QRectF textRect = isGroup ? rect : rect.adjusted(5, 0, 0, 0);
    painter.drawText(textRect, int(alignment | Qt::AlignVCenter), text);
    painter.restore();
}

void SingleTokenCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    auto* self = const_cast<SingleTokenCell*>(this);
    if (willDisplayCell)
        willDisplayCell(*self, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (opt.state & QStyle::State_Selected)
        painter->fillRect(opt.rect, opt.palette.color(QPalette::Highlight).lighter(160));
    drawWithFrame(*painter, QRectF(opt.rect).adjusted(1, 1, -1, -1), index.data(Qt::DisplayRole).toString(),
                  opt.palette);
}

// --- ToggleButton

ToggleButton::ToggleButton(QWidget* parent) : QPushButton(parent) {}

void ToggleButton::awakeFromNib()
{
    setFlat(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Button, stroven::object_tag(this) == 1 ? QColor(Qt::lightGray) : QColor(Qt::darkGray));
    setPalette(p);
    setStyleSheet(QStringLiteral("border: none;"));
}

} // namespace tessivar
