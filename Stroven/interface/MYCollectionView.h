#pragma once
// A grid of the objects of the array controller bound to its "content", each shown by a widget of its
// own, with the framework's list behaviour: data transfer through a MYDragController, a drop flag that
// refuses drags, a highlighted frame while a drag hovers, a double click that hands the clicked item's
// widget to the action-proxy button's target, removal of items dragged out of the window and let go
// near it, and preview panel control.
//
// The action proxy is a button whose target and action are its properties "target" (an object) and
// "action" (the name of a method that takes one object).

#include "Stroven/interface/MYDragController.h"
#include "Stroven/interface/MYQuickLookController.h"
#include "platform/controllers/ArrayController.h"
#include "platform/controllers/ArrayControllerItemModel.h"
#include "platform/preview/PreviewPanel.h"

#include <QAbstractButton>
#include <QListView>
#include <QPointer>

#include <functional>

class QDrag;

namespace stroven {

class MYCollectionView : public QListView, public MYListView, public platform::preview::PreviewPanelControlling
{
    Q_OBJECT
    Q_PROPERTY(bool moveOffToRemove READ moveOffToRemove WRITE setMoveOffToRemove)
    Q_PROPERTY(bool localDragAndDrop READ localDragAndDrop WRITE setLocalDragAndDrop)
    Q_PROPERTY(bool acceptFirstMouse READ acceptFirstMouseSetting WRITE setAcceptFirstMouse)
    Q_PROPERTY(QVariant content READ contentValue WRITE setContentValue)
public:
    static constexpr int kRemovalBand = 80;
    static constexpr int kHoverLineWidth = 4;
    // Makes the widget that shows one object.
    using ItemPrototype = std::function<QWidget*(const QVariant& object, QWidget* parent)>;

    explicit MYCollectionView(QWidget* parent = nullptr);
    ~MYCollectionView() override;

    // The items: the controller's arranged objects; the default item widget shows the title key path.
    void bindContent(platform::ArrayController* controller, const QString& titleKeyPath);
    void setItemPrototype(ItemPrototype prototype);
    QWidget* itemViewAtIndex(int index) const;

    // The drag controller, also made the delegate; not owned.
    void setDataSource(MYDragController* dataSource);
    MYDragController* dataSource() const { return m_dataSource; }
    QObject* delegate() const { return m_delegate; }
    void setQuickLookController(MYQuickLookController* controller) { m_quickLookController = controller; }
    MYQuickLookController* quickLookController() const { return m_quickLookController; }
    void setActionProxy(QAbstractButton* button) { m_actionProxy = button; }
    QAbstractButton* actionProxy() const { return m_actionProxy; }
    static void setProxyTargetAction(QAbstractButton* proxy, QObject* target, const QByteArray& action);

    // A view whose drop flag is off refuses every drag that enters it.
    bool isDropEnabled() const { return m_enabled; }
    void setDropEnabled(bool on) { m_enabled = on; }
    void setMoveOffToRemove(bool on) { m_supportRemove = on; }
    bool moveOffToRemove() const { return m_supportRemove; }
    void setLocalDragAndDrop(bool on) { m_supportReorganize = on; }
    bool localDragAndDrop() const override { return m_supportReorganize; }
    void setAcceptFirstMouse(bool on) { m_firstMouse = on; }
    bool acceptsFirstMouse() const { return m_firstMouse; }

    // Accepted like a control's; the view sends nothing through them.
    void setTarget(QObject* target) { m_target = target; }
    QObject* target() const { return m_target; }
    void setAction(const QByteArray&) {}
    QByteArray action() const { return {}; }
    void setDoubleAction(const QByteArray& action) { m_doubleAction = action; }
    QByteArray doubleAction() const { return m_doubleAction; }
    bool sendActionTo(const QByteArray&, QObject*) { return false; }
    int sendActionOn(int) { return 0; }

    // The last index of the selection; -1 without one.
    int selectedIndex() const;
    bool isHoverOver() const { return m_hoverover; }
    QStringList registeredDropTypes() const { return m_dropTypes; }

    virtual void awakeFromNib();

    int draggingSourceOperationMaskForLocal(bool local);
    // Drag-off removal, with the pointer in screen coordinates.
    void draggingSessionMovedToPoint(const QPoint& screenPoint);
    void draggingSessionEndedAtPointOperation(const QPoint& screenPoint, int operation);
    bool isInRemovalBand() const { return m_inremove; }

    Q_INVOKABLE void togglePreviewPanel(QObject* sender);
    Q_INVOKABLE void selectNone(QObject* sender);

    bool acceptsPreviewPanelControl(platform::preview::PreviewPanel* panel) override;
    void beginPreviewPanelControl(platform::preview::PreviewPanel* panel) override;
    void endPreviewPanelControl(platform::preview::PreviewPanel* panel) override;

    QWidget* listWidget() override { return this; }
    bool isListEnabled() const override { return m_enabled; }
    QVariantList listSelectedObjects() const override;
    QVariantList listObjectsAtRows(const QList<int>& rows) const override;
    void setDropIndex(qint64 index, bool before) override;

    // Where a drop at a viewport point lands: onto an item or before an index.
    std::pair<qint64, DropOperation> dropTargetAt(const QPoint& viewportPoint) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void makeItemViews();
    void setHoverOver(bool on);
    int validateDrop(QDropEvent* event);
    bool acceptFirstMouseSetting() const { return m_firstMouse; }
    QVariant contentValue() const { return {}; }
    void setContentValue(const QVariant&) {}

    QPointer<MYQuickLookController> m_quickLookController;
    QPointer<MYDragController> m_dataSource;
    QPointer<QObject> m_delegate;
    bool m_enabled = true;
    bool m_hoverover = false;
    bool m_inremove = false;
    bool m_firstMouse = false;
    bool m_supportRemove = false;
    bool m_supportReorganize = false;
    QPointer<QObject> m_target;
    QByteArray m_doubleAction;
    QPointer<QAbstractButton> m_actionProxy;

    platform::ArrayControllerItemModel* m_model = nullptr;
    ItemPrototype m_prototype;
    QStringList m_dropTypes;
    qint64 m_dropIndex = 0;
    QPointer<QDrag> m_drag;
};

} // namespace stroven
