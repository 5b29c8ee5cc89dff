#include "Stroven/interface/MYBrowser.h"

#include "Stroven/foundation/Bindings.h"
#include "Stroven/interface/ListViewSupport_p.h"
#include "Stroven/interface/MYBrowserCell_p.h"
#include "Stroven/interface/MYTableView.h"
#include "Stroven/interface/NSOutlineView_ext.h"

#include <QKeyEvent>

namespace stroven {

MYBrowser::MYBrowser(QWidget* parent) : QColumnView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(this, &QAbstractItemView::doubleClicked, this, &MYBrowser::performDoubleAction);
}

MYBrowser::~MYBrowser()
{
    detail::forgetPanelOwner(this);
}

void MYBrowser::bindContent(platform::TreeController* controller)
{
    QAbstractItemModel* old = model();
    m_model = new platform::TreeControllerItemModel(controller, this);
    // One column: the cells show the objects by their keys.
    m_model->setColumns({platform::TreeControllerItemModel::Column()});
    setModel(m_model);
    if (old && old->parent() == this)
        delete old;
    m_model->bindSelectionModel(selectionModel());
    Bindings::bind(this, QStringLiteral("content"), controller, QStringLiteral("content"));
}

void MYBrowser::setCellImageKey(const QString& key)
{
    detail::MYBrowserCell::pendingImageKey() = key;
}

void MYBrowser::setCellTitleKey(const QString& key)
{
    detail::MYBrowserCell::pendingTitleKey() = key;
}

void MYBrowser::setDataSource(MYDragController* dataSource)
{
    m_dataSource = dataSource;
    m_delegate = dataSource;
}

void MYBrowser::awakeFromNib()
{
    m_target = this;
    m_doubleAction = "invokeDoubleAction";
    if (m_dataSource)
        m_dropTypes = m_dataSource->registeredDragTypes();
    m_cell = new detail::MYBrowserCell(this);
    setItemDelegate(m_cell);
    const QList<QAbstractItemView*> columns = findChildren<QAbstractItemView*>();
    for (QAbstractItemView* c : columns)
        c->setItemDelegate(m_cell);
    detail::MYBrowserCell::pendingImageKey().clear();
    detail::MYBrowserCell::pendingTitleKey().clear();
}

QAbstractItemView* MYBrowser::createColumn(const QModelIndex& rootIndex)
{
    QAbstractItemView* column = QColumnView::createColumn(rootIndex);
    // The columns have the keyboard focus; their keys come here first.
    column->installEventFilter(this);
    if (m_cell)
        column->setItemDelegate(m_cell);
    return column;
}

bool MYBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched != this && handleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QColumnView::eventFilter(watched, event);
}

void MYBrowser::keyPressEvent(QKeyEvent* event)
{
    if (!handleKey(event))
        QColumnView::keyPressEvent(event);
}

bool MYBrowser::handleKey(QKeyEvent* event)
{
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (!plain)
        return false;
    if (event->key() == Qt::Key_Space && m_quickLookController) {
        togglePreviewPanel(this);
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        invokeDoubleAction(this);
        return true;
    }
    return false;
}

void MYBrowser::performDoubleAction()
{
    (void)detail::sendAction(m_target, m_doubleAction, this);
}

void MYBrowser::invokeDoubleAction(QObject*)
{
    if (m_actionProxy)
        m_actionProxy->click();
}

void MYBrowser::togglePreviewPanel(QObject*)
{
    detail::togglePreviewPanelFor(this);
}

QObject* MYBrowser::validRequestorForSendTypeReturnType(const QString& sendType, const QString&)
{
    return detail::serviceRequestor(this, m_dataSource, sendType);
}

bool MYBrowser::writeSelectionToPasteboardTypes(platform::Pasteboard& pasteboard, const QStringList& types)
{
    return detail::writeSelectionForService(m_dataSource, listSelectedObjects(), pasteboard, types);
}

bool MYBrowser::acceptsPreviewPanelControl(platform::preview::PreviewPanel*)
{
    return m_quickLookController && !_global_myqlpreview_owner_view;
}

void MYBrowser::beginPreviewPanelControl(platform::preview::PreviewPanel* panel)
{
    detail::beginPanelControl(m_quickLookController, panel, this, NSOutlineView_ext::treeController(this));
}

void MYBrowser::endPreviewPanelControl(platform::preview::PreviewPanel*)
{
    detail::endPanelControl(m_quickLookController);
}

QVariantList MYBrowser::listSelectedObjects() const
{
    platform::TreeController* c = NSOutlineView_ext::treeController(this);
    return c ? c->selectedObjects() : QVariantList();
}

QList<const platform::TreeNode*> MYBrowser::listSelectedNodes() const
{
    QList<const platform::TreeNode*> out;
    for (const platform::TreeNode* n : NSOutlineView_ext::selectedNodes(this))
        out.append(n);
    return out;
}

} // namespace stroven
