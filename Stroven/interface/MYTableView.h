#pragma once
// The table of every list: a tree view without root decoration over an item model of the array
// controller bound to its "content", with a MYDragController as data source. On top of the plain view:
// the row height kept per autosave name (and "@docid" names made per journal), the Columns and Sort By
// submenus of the focused table, reordering by drag and drop within the table, removal of rows dragged
// out of the window and let go near it, Services through the data source, preview panel control, an
// action sent shortly after a keyboard-driven selection, click-through on an inactive window, and row
// backgrounds coloured by the data source.

#include "Stroven/interface/MYDragController.h"
#include "Stroven/interface/MYQuickLookController.h"
#include "platform/controllers/ArrayController.h"
#include "platform/controllers/ArrayControllerItemModel.h"
#include "platform/preview/PreviewPanel.h"

#include <QMenu>
#include <QPointer>
#include <QTreeView>

class QDrag;

namespace platform {
class Clock;
}

namespace stroven {

class MYTableView;

namespace detail {
// A drag from another source hovers over a list view: no drag-off removal then.
extern bool internal_drag_and_drop;
} // namespace detail

// The view that controls the preview panel now; none when no view does.
extern QPointer<QWidget> _global_myqlpreview_owner_view;

class MYTableView : public QTreeView, public MYListView, public platform::preview::PreviewPanelControlling
{
    Q_OBJECT
    Q_PROPERTY(bool moveOffToRemove MEMBER m_supportRemove)
    Q_PROPERTY(bool localDragAndDrop READ localDragAndDrop WRITE setLocalDragAndDrop)
    Q_PROPERTY(bool acceptFirstMouse WRITE setAcceptFirstMouse READ acceptFirstMouseSetting)
    Q_PROPERTY(qint64 rowBackgroundStyle MEMBER m_rowBackgroundStyle)
    Q_PROPERTY(QString autosaveName READ autosaveName WRITE setAutosaveName)
    // What the content binding sets; the rows themselves come from the item model.
    Q_PROPERTY(QVariant content READ contentValue WRITE setContentValue)
public:
    static constexpr double kKeyboardActionDelay = 0.1;
    static constexpr int kDefaultRowHeight = 17;
    static constexpr int kRemovalBand = 80;

    explicit MYTableView(QWidget* parent = nullptr);
    ~MYTableView() override;

    // The rows: an item model of the controller, which the "content" binding names.
    void bindContent(platform::ArrayController* controller,
                     const QList<platform::ArrayControllerItemModel::Column>& columns);
    platform::ArrayControllerItemModel* itemModel() const { return m_model; }

    // A data source without a parent becomes the table's; one with a parent is held weakly.
    void setDataSource(MYDragController* dataSource);
    MYDragController* dataSource() const { return m_dataSource; }
    void setQuickLookController(MYQuickLookController* controller) { m_quickLookController = controller; }
    MYQuickLookController* quickLookController() const { return m_quickLookController; }
    void setSortByMenu(QMenu* menu) { m_sortByMenu = menu; }
    QMenu* sortByMenu() const { return m_sortByMenu; }
    void setColumnsMenu(QMenu* menu) { m_columnsMenu = menu; }
    QMenu* columnsMenu() const { return m_columnsMenu; }
    void setMoveOffToRemove(bool on) { m_supportRemove = on; }
    bool moveOffToRemove() const { return m_supportRemove; }
    void setLocalDragAndDrop(bool on) { m_supportReorganize = on; }
    bool localDragAndDrop() const override { return m_supportReorganize; }
    void setAcceptFirstMouse(bool on) { m_firstMouse = on; }
    void setRowBackgroundStyle(qint64 style) { m_rowBackgroundStyle = style; }
    qint64 rowBackgroundStyle() const { return m_rowBackgroundStyle; }
    void setSortedByColumn(const QString& key);

    // The action sent to the target (a method taking the sender), by name.
    void setTarget(QObject* target) { m_target = target; }
    QObject* target() const { return m_target; }
    void setAction(const QByteArray& action) { m_action = action; }
    QByteArray action() const { return m_action; }

    // "@docid" in the name becomes the current document's id, once.
    QString autosaveName();
    void setAutosaveName(const QString& name) { m_autosaveName = name; }

    int rowHeight() const { return m_rowHeight; }
    void setRowHeight(int height);
    // The row height of the table whose row is being drawn; 0 at any other time.
    static double currentTableRowHeight();

    // Tests run the keyboard action's delay on a virtual clock; not owned.
    void setClock(platform::Clock* clock) { m_clock = clock; }

    virtual void awakeFromNib();
    Q_INVOKABLE virtual bool validateUserInterfaceItem(QAction* item);

    // Services, with the clipboard standing in for the Services pasteboard.
    QObject* validRequestorForSendTypeReturnType(const QString& sendType, const QString& returnType);
    bool writeSelectionToPasteboardTypes(platform::Pasteboard& pasteboard, const QStringList& types);

    // Inside the program (local) and for a drop in another program.
    virtual int draggingSourceOperationMaskForLocal(bool local);
    // Drag-off removal, with the pointer in screen coordinates.
    void draggedImageMovedTo(const QPoint& screenPoint);
    void draggedImageEndedAt(const QPoint& screenPoint, int operation);
    bool isInRemovalBand() const { return m_inremove; }

    // Actions.
    Q_INVOKABLE virtual void changeRowHeight(QObject* sender);
    Q_INVOKABLE void showColumnsMenu(QObject* sender);
    Q_INVOKABLE void showSortByMenu(QObject* sender);
    Q_INVOKABLE void togglePreviewPanel(QObject* sender);
    Q_INVOKABLE void selectNext(QObject* sender);
    Q_INVOKABLE void selectPrevious(QObject* sender);
    Q_INVOKABLE void selectNone(QObject* sender);

    // Preview panel control.
    bool acceptsPreviewPanelControl(platform::preview::PreviewPanel* panel) override;
    void beginPreviewPanelControl(platform::preview::PreviewPanel* panel) override;
    void endPreviewPanelControl(platform::preview::PreviewPanel* panel) override;

    // What the drag controller asks.
    QWidget* listWidget() override { return this; }
    bool isListEnabled() const override { return isEnabled(); }
    QVariantList listSelectedObjects() const override;
    int listSelectedRow() const override;
    QVariant listObjectAtRow(qint64 row) const override;
    QVariantList listObjectsAtRows(const QList<int>& rows) const override;
    void setDropRow(int row, bool above) override;

    // Where a drop at a viewport point lands: a row and whether above it.
    std::pair<int, DropOperation> dropTargetAt(const QPoint& viewportPoint) const;

signals:
    void actionSent();

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void invokeAction();
    void selectWithKeyboard(void (platform::ArrayController::*step)());
    void setAcceptFirstMouseSetting(bool on) { m_firstMouse = on; }
    bool acceptFirstMouseSetting() const { return m_firstMouse; }
    QVariant contentValue() const { return {}; }
    void setContentValue(const QVariant&) {}
    platform::Clock& clock() const;
    int localMaskOfSource(QObject* source) const;
    int validateDrop(QDropEvent* event);
    void showRemovalEffect(const QPoint& screenPoint);
    void saveHeaderState();
    QString headerStateKey();
    void setDragCursorInBand(bool inBand);

    QPointer<MYQuickLookController> m_quickLookController;
    bool m_inremove = false;
    bool m_inkeydown = false;
    bool m_infirstMouse = false;
    bool m_supportRemove = false;
    bool m_supportReorganize = false;
    bool m_firstMouse = false;
    qint64 m_rowBackgroundStyle = 0;
    QPointer<QMenu> m_sortByMenu;
    QPointer<QMenu> m_columnsMenu;

    QPointer<MYDragController> m_dataSource;
    platform::ArrayControllerItemModel* m_model = nullptr;
    QPointer<QObject> m_target;
    QByteArray m_action;
    QString m_autosaveName;
    int m_rowHeight = kDefaultRowHeight;
    platform::Clock* m_clock = nullptr;
    QStringList m_dropTypes;
    // The drop target the data source last settled on, shown while a drag hovers.
    int m_dropRow = -1;
    DropOperation m_dropOperation = DropOperation::Above;
    bool m_showDropIndicator = false;
    QPointer<QDrag> m_drag;
};

} // namespace stroven
