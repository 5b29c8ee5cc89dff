#pragma once
// A browser: the tree of the controller bound to its "content" column by column, in cells that show
// each object's title and image by key. A double click and the Return key click the action-proxy
// button; the space key toggles the preview panel. Services hand on the controller's selection.
// The list settings are accepted like the other list views' and have no effect here.

#include "Stroven/interface/MYDragController.h"
#include "Stroven/interface/MYQuickLookController.h"
#include "platform/controllers/TreeController.h"
#include "platform/controllers/TreeControllerItemModel.h"
#include "platform/preview/PreviewPanel.h"

#include <QAbstractButton>
#include <QColumnView>
#include <QPointer>

namespace stroven {

namespace detail {
class MYBrowserCell;
}

class MYBrowser : public QColumnView, public MYListView, public platform::preview::PreviewPanelControlling
{
    Q_OBJECT
    Q_PROPERTY(bool moveOffToRemove READ moveOffToRemove WRITE setMoveOffToRemove)
    Q_PROPERTY(bool localDragAndDrop READ localDragAndDrop WRITE setLocalDragAndDrop)
    Q_PROPERTY(bool acceptFirstMouse READ acceptFirstMouseSetting WRITE setAcceptFirstMouse)
    Q_PROPERTY(QVariant content READ contentValue WRITE setContentValue)
public:
    explicit MYBrowser(QWidget* parent = nullptr);
    ~MYBrowser() override;

    void bindContent(platform::TreeController* controller);
    platform::TreeControllerItemModel* itemModel() const { return m_model; }

    // Kept for the cell made when the browser wakes; set them before it does.
    void setCellImageKey(const QString& key);
    void setCellTitleKey(const QString& key);
    detail::MYBrowserCell* cell() const { return m_cell; }

    // The drag controller, also made the delegate; not owned.
    void setDataSource(MYDragController* dataSource);
    MYDragController* dataSource() const { return m_dataSource; }
    QObject* delegate() const { return m_delegate; }
    void setActionProxy(QAbstractButton* button) { m_actionProxy = button; }
    QAbstractButton* actionProxy() const { return m_actionProxy; }
    void setQuickLookController(MYQuickLookController* controller) { m_quickLookController = controller; }
    MYQuickLookController* quickLookController() const { return m_quickLookController; }
    void setMoveOffToRemove(bool on) { m_supportRemove = on; }
    bool moveOffToRemove() const { return m_supportRemove; }
    void setLocalDragAndDrop(bool on) { m_supportReorganize = on; }
    bool localDragAndDrop() const override { return m_supportReorganize; }
    void setAcceptFirstMouse(bool on) { m_firstMouse = on; }

    // What a double click sends; the browser itself and invokeDoubleAction once it has woken.
    QObject* target() const { return m_target; }
    QByteArray doubleAction() const { return m_doubleAction; }
    QStringList registeredDropTypes() const { return m_dropTypes; }

    virtual void awakeFromNib();

    Q_INVOKABLE void invokeDoubleAction(QObject* sender);
    Q_INVOKABLE void togglePreviewPanel(QObject* sender);

    QObject* validRequestorForSendTypeReturnType(const QString& sendType, const QString& returnType);
    bool writeSelectionToPasteboardTypes(platform::Pasteboard& pasteboard, const QStringList& types);

    bool acceptsPreviewPanelControl(platform::preview::PreviewPanel* panel) override;
    void beginPreviewPanelControl(platform::preview::PreviewPanel* panel) override;
    void endPreviewPanelControl(platform::preview::PreviewPanel* panel) override;

    QWidget* listWidget() override { return this; }
    bool isListEnabled() const override { return isEnabled(); }
    QVariantList listSelectedObjects() const override;
    QList<const platform::TreeNode*> listSelectedNodes() const override;

protected:
    QAbstractItemView* createColumn(const QModelIndex& rootIndex) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool handleKey(QKeyEvent* event);
    void performDoubleAction();
    bool acceptFirstMouseSetting() const { return m_firstMouse; }
    QVariant contentValue() const { return {}; }
    void setContentValue(const QVariant&) {}

    QPointer<MYQuickLookController> m_quickLookController;
    QPointer<MYDragController> m_dataSource;
    QPointer<QObject> m_delegate;
    QPointer<QAbstractButton> m_actionProxy;
    bool m_supportRemove = false;
    bool m_supportReorganize = false;
    bool m_firstMouse = false;
    QPointer<QObject> m_target;
    QByteArray m_doubleAction;
    QStringList m_dropTypes;
    platform::TreeControllerItemModel* m_model = nullptr;
    detail::MYBrowserCell* m_cell = nullptr;
};

} // namespace stroven
