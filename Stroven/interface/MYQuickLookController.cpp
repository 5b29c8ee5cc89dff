#include "Stroven/interface/MYQuickLookController.h"

#include "platform/controllers/ArrayController.h"
#include "platform/desktop/Clock.h"
#include "platform/preview/PreviewView.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace stroven {

using platform::preview::PreviewPanel;

MYQuickLookController::MYQuickLookController(QObject* parent) : QObject(parent) {}

MYQuickLookController::~MYQuickLookController()
{
    if (m_pendingCall)
        clock().cancel(m_pendingCall);
}

platform::Clock& MYQuickLookController::clock() const
{
    return m_clock ? *m_clock : platform::Clock::shared();
}

void MYQuickLookController::setContent(const QVariantList& content)
{
    m_content = content;
    if (PreviewPanel::exists())
        PreviewPanel::shared()->reloadData();
}

void MYQuickLookController::setDataSource(platform::ArrayController* controller)
{
    disconnect(m_selectionConnection);
    m_dataSource = controller;
    if (controller) {
        m_selectionConnection = connect(controller, &platform::ArrayController::selectionChanged, this,
                                        &MYQuickLookController::selectionReported);
        selectionReported();
    }
    if (m_previewView)
        m_previewView->setShouldCloseWithWindow(false);
}

void MYQuickLookController::selectionReported()
{
    if (!m_dataSource)
        return;
    const QVariantList selected = m_dataSource->selectedObjects();
    const QVariant first = selected.isEmpty() ? QVariant() : selected.first();
    // A newer report replaces the pending one: the preview follows a selection that has rested.
    if (m_pendingCall)
        clock().cancel(m_pendingCall);
    m_pendingCall = clock().callAfter(this, kSelectionDelay, [this, first] {
        m_pendingCall = 0;
        handleSelection(first);
    });
}

void MYQuickLookController::handleSelection(const QVariant& object)
{
    previewObject(object);
}

void MYQuickLookController::attachPanelToView(PreviewPanel* panel, QWidget* view)
{
    m_currentView = view;
    if (!panel)
        return;
    panel->setWindowOpacity(1.0);
    panel->setDataSource(this);
    panel->setDelegate(this);
}

void MYQuickLookController::previewObject(const QVariant& object)
{
    // A view that is its own window has not been placed in one yet.
    if (m_previewView && m_previewView->window() != m_previewView)
        m_previewView->setPreviewItem(object);
}

int MYQuickLookController::numberOfPreviewItemsInPreviewPanel(PreviewPanel* panel)
{
    if (m_content.isEmpty() && panel) {
        panel->setWindowOpacity(0.0);
        panel->hide();
    }
    return int(m_content.size());
}

QVariant MYQuickLookController::previewPanelPreviewItemAtIndex(PreviewPanel*, int index)
{
    return index >= 0 && index < m_content.size() ? m_content.at(index) : QVariant();
}

bool MYQuickLookController::previewPanelHandleEvent(PreviewPanel*, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    if (m_currentView) {
        auto* key = static_cast<QKeyEvent*>(event);
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                       key->count());
        QCoreApplication::sendEvent(m_currentView, &copy);
    }
    return true;
}

QRect MYQuickLookController::previewPanelSourceFrameOnScreenForPreviewItem(PreviewPanel*, const QVariant&)
{
    if (!m_currentView)
        return {};
    const QRect visible = m_currentView->visibleRegion().boundingRect();
    return QRect(m_currentView->mapToGlobal(visible.topLeft()), visible.size());
}

} // namespace stroven
