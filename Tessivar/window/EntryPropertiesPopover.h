#pragma once
// The editor of one entry in a popover beside its row: title, tags, flag and comments of the selection
// of an entry list's controller. The entry is the one selected when the popover opens. What was edited
// lands in the entry when the popover closes (Return in the title, a click outside); Escape closes it
// and the entry stays as it was. Only fields that changed are written.

#include "platform/widgets/Popover.h"

#include <QPointer>
#include <QVariantMap>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTreeView;

namespace platform {
class ArrayController;
class ManagedObject;
} // namespace platform

namespace stroven {
class MYViewController;
}

namespace tessivar {

class TokenField;

class EntryPropertiesPopover : public platform::Popover
{
    Q_OBJECT
public:
    explicit EntryPropertiesPopover(QWidget* parent = nullptr);
    ~EntryPropertiesPopover() override;

    // Its represented object is the entry list's controller.
    stroven::MYViewController* contentViewController() const { return m_viewController; }
    platform::ArrayController* representedObject() const;
    // Takes the controller's selection as the entry edited and fills the fields from it.
    void setRepresentedObject(platform::ArrayController* entries);
    platform::ManagedObject* entry() const { return m_entry; }

    // Opens beside the selected row of the list, at the right edge of its last visible cell. The list
    // shows the controller's arranged objects. False, and nothing shown, without a selected entry.
    bool showForSelectedRow(platform::ArrayController* entries, QTreeView* list);
    // The last visible column's cell of the row, in the list's viewport; empty when no column shows.
    static QRect lastVisibleCell(QTreeView* list, int row);

    // Closes without writing anything.
    void cancel();

    QLineEdit* titleField() const { return m_title; }
    TokenField* tagsField() const { return m_tags; }
    QCheckBox* flaggedBox() const { return m_flagged; }
    QPlainTextEdit* commentsField() const { return m_comments; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void load();
    QVariantMap fieldValues() const;
    void commit();

    stroven::MYViewController* m_viewController = nullptr;
    QPointer<platform::ManagedObject> m_entry;
    QMetaObject::Connection m_entryGone;
    QVariantMap m_loaded;
    bool m_cancelled = false;
    QLabel* m_source = nullptr;
    QLineEdit* m_title = nullptr;
    TokenField* m_tags = nullptr;
    QCheckBox* m_flagged = nullptr;
    QPlainTextEdit* m_comments = nullptr;
};

} // namespace tessivar
