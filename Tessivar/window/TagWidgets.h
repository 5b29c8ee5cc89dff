#pragma once
// The tag editing widgets: the tag list's controller (new tags and groups, named, numbered and shown
// with their properties), the token field that edits an entry's tags with completion from the active
// journal's tags, the painters of a token and of a tag-list row, and a small toggle button.

#include "platform/controllers/ArrayController.h"

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <functional>

class QCompleter;
class QLineEdit;
class QStringListModel;

namespace platform {
class ObjectContext;
}

namespace tessivar {

class TreeOutlineView;

class TagItems : public platform::ArrayController
{
    Q_OBJECT
public:
    enum Kind { None = 0, Tag = 1, Group = 2 };
    explicit TagItems(QObject* parent = nullptr);

    void setTreeOutlineView(TreeOutlineView* view);
    TreeOutlineView* treeOutlineView() const;
    int nextKind() const { return m_kind; }

    Q_INVOKABLE void addTagItem(QObject* sender = nullptr);
    Q_INVOKABLE void addGroupItem(QObject* sender = nullptr);
    void insertObjectAtArrangedObjectIndex(const QVariant& object, int index) override;

private:
    int m_kind = None;
    QPointer<TreeOutlineView> m_treeOutlineView;
};

// One token of a token field: a tag shape behind its text.
struct TokenAttachmentCell
{
    QString text;
    QFont font;
    bool isGroup = false;
    qint64 tag = 0;

    // The shape in the frame; the notch on the left only for a token that does not start the field.
    void drawTokenWithFrame(QPainter& painter, const QRectF& frame, const QPalette& palette) const;
    // No pull-down arrow: an empty image.
    static QImage pullDownImage() { return QImage(10, 12, QImage::Format_ARGB32_Premultiplied); }
};

// The token field's cell: how its tokens are set up.
struct TokenCell
{
    bool isGroup = false;
    qint64 tag = 0;
    QFont font;

    void setIsGroup(bool on) { isGroup = on; }
    TokenAttachmentCell setUpTokenAttachmentCell(const QString& text) const;
};

class TokenField : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString tagsText READ tagsText WRITE setTagsText NOTIFY tagsTextChanged USER true)
    Q_PROPERTY(bool doAutoComplete READ doAutoComplete WRITE setDoAutoComplete)
    Q_PROPERTY(bool hasChanges READ hasChanges)
public:
    explicit TokenField(QWidget* parent = nullptr);
    ~TokenField() override;

    // The tokens joined by blanks, as the tag functions join tags; the text being typed counts too.
    QString tagsText() const;
    void setTagsText(const QString& text);
    QStringList tokens() const { return m_tokens; }

    bool doAutoComplete() const { return m_doAutoComplete; }
    void setDoAutoComplete(bool on) { m_doAutoComplete = on; }
    bool hasChanges() const { return m_hasChanges; }
    TokenCell& cell() { return m_cell; }
    void setTag(qint64 tag) { m_cell.tag = tag; update(); }
    void setIsGroup(bool on);

    // The non-group tag names of the active journal beginning with the text, ignoring case and marks.
    QStringList completionsForSubstring(const QString& text) const;
    // Where completions come from; the active journal's context unless set (tests).
    static void setContextSource(std::function<platform::ObjectContext*()> source);
    static bool isTokenizingCharacter(QChar c);
    // Tokens never go to a pasteboard.
    bool writeRepresentedObjectsToPasteboard() const { return false; }

    QLineEdit* lineEdit() const { return m_edit; }
    QCompleter* completer() const { return m_completer; }
    // Where each token is drawn, in the field's coordinates.
    QList<QRectF> tokenFrames() const;

signals:
    void tagsTextChanged(const QString& text);
    void editingFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void commitTyped();
    void textEdited(const QString& text);
    void layoutEdit();

    QStringList m_tokens;
    QLineEdit* m_edit = nullptr;
    QCompleter* m_completer = nullptr;
    QStringListModel* m_completions = nullptr;
    TokenCell m_cell;
    bool m_doAutoComplete = true;
    bool m_hasChanges = false;
};

// A row of the tag list: a tag drawn as a coloured tag shape, a group as a right-aligned heading with
// a hairline leading up to it. Before each row is drawn, the hook styles the cell for that row.
class SingleTokenCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit SingleTokenCell(QObject* parent = nullptr);

    bool isGroup = false;
    QColor color;
    QColor textColor = Qt::white;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    std::function<void(SingleTokenCell& cell, const QModelIndex& index)> willDisplayCell;

    double titleWidth(const QString& text) const;
    // Draws the shape or the hairline, then the text, into the rectangle.
    void drawWithFrame(QPainter& painter, const QRectF& rect, const QString& text, const QPalette& palette) const;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class ToggleButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ToggleButton(QWidget* parent = nullptr);
    // Borderless, on light grey for tag 1, dark grey for any other tag.
    void awakeFromNib();
};

} // namespace tessivar
