#include "platform/preview/PreviewPanel.h"

#include "platform/events/Responder.h"
#include "platform/preview/PreviewLog_p.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace platform::preview {

namespace {

QPointer<PreviewPanel>& sharedPanel()
{
    static QPointer<PreviewPanel> panel;
    return panel;
}

} // namespace

PreviewPanel* PreviewPanel::shared()
{
    if (!sharedPanel())
        sharedPanel() = new PreviewPanel;
    return sharedPanel();
}

bool PreviewPanel::exists()
{
    return !sharedPanel().isNull();
}

PreviewPanel::PreviewPanel() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("PreviewPanel"));
    setWindowTitle(tr("Preview"));
    resize(640, 520);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new PreviewView(this);
    layout->addWidget(m_view, 1);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(6, 2, 6, 4);
    m_previous = new QToolButton(this);
    m_previous->setArrowType(Qt::LeftArrow);
    m_previous->setFocusPolicy(Qt::NoFocus);
    m_next = new QToolButton(this);
    m_next->setArrowType(Qt::RightArrow);
    m_next->setFocusPolicy(Qt::NoFocus);
    m_counter = new QLabel(this);
    bar->addWidget(m_previous);
    bar->addWidget(m_next);
    bar->addStretch();
    bar->addWidget(m_counter);
    layout->addLayout(bar);
    connect(m_previous, &QToolButton::clicked, this, &PreviewPanel::selectPreviousItem);
    connect(m_next, &QToolButton::clicked, this, &PreviewPanel::selectNextItem);
    connect(qApp, &QApplication::focusChanged, this, &PreviewPanel::focusChanged);
    qApp->installEventFilter(this);
    if (QWidget* active = QApplication::activeWindow(); active && active != this)
        m_lastWindow = active;
}

void PreviewPanel::setDataSource(QObject* dataSource)
{
    if (m_dataSource)
        disconnect(m_dataSource, &QObject::destroyed, this, nullptr);
    m_dataSource = dataSource;
    if (dataSource)
        // Queued: the object is half gone while it announces its end.
        connect(
            dataSource, &QObject::destroyed, this,
            [this] {
                if (m_dataSource)
                    return;
                m_count = 0;
                m_view->setPreviewItem(QVariant());
                hide();
            },
            Qt::QueuedConnection);
}

void PreviewPanel::setDelegate(QObject* delegate)
{
    m_delegate = delegate;
}

void PreviewPanel::reloadData()
{
    auto* source = dynamic_cast<PreviewPanelDataSource*>(m_dataSource.data());
    m_count = source ? std::max(0, source->numberOfPreviewItems(this)) : 0;
    // Asking the count may have closed the panel or replaced the source.
    if (!source || m_count == 0 || m_dataSource != dynamic_cast<QObject*>(source)) {
        m_view->setPreviewItem(QVariant());
        m_index = 0;
        m_counter->clear();
        return;
    }
    m_index = std::clamp(m_index, 0, m_count - 1);
    showCurrent();
}

QVariant PreviewPanel::currentPreviewItem() const
{
    return m_view->previewItem();
}

void PreviewPanel::setCurrentPreviewItemIndex(int index)
{
    if (m_count == 0)
        return;
    m_index = std::clamp(index, 0, m_count - 1);
    showCurrent();
}

void PreviewPanel::selectNextItem()
{
    setCurrentPreviewItemIndex(m_index + 1 < m_count ? m_index + 1 : 0);
}

void PreviewPanel::selectPreviousItem()
{
    setCurrentPreviewItemIndex(m_index > 0 ? m_index - 1 : m_count - 1);
}

void PreviewPanel::showCurrent()
{
    auto* source = dynamic_cast<PreviewPanelDataSource*>(m_dataSource.data());
    const QVariant item = source ? source->previewItemAtIndex(this, m_index) : QVariant();
    m_view->setPreviewItem(item);
    const QString title = PreviewView::titleOfItem(item);
    const QUrl url = PreviewView::urlOfItem(item);
    setWindowTitle(!title.isEmpty() ? title : url.isLocalFile() ? url.fileName() : url.toDisplayString());
    m_counter->setText(m_count > 1 ? tr("%1 of %2").arg(m_index + 1).arg(m_count) : QString());
    m_previous->setEnabled(m_count > 1);
    m_next->setEnabled(m_count > 1);
}

void PreviewPanel::updateController()
{
    if (!isVisible())
        return;
    QWidget* window = m_lastWindow;
    if (!window)
        return;
    QObject* start = window->focusWidget() ? window->focusWidget() : window;
    // The view in charge keeps the panel as long as it is on the chain.
    for (QObject* r = start; r; r = platform::nextResponder(r)) {
        if (r == m_controller)
            return;
        if (r == qApp)
            break;
    }
    endControl();
    for (QObject* r = start; r; r = platform::nextResponder(r)) {
        if (auto* c = dynamic_cast<PreviewPanelControlling*>(r); c && c->acceptsPreviewPanelControl(this)) {
            m_controller = r;
            c->beginPreviewPanelControl(this);
            break;
        }
        if (r == qApp)
            break;
    }
    reloadData();
}

void PreviewPanel::endControl()
{
    QPointer<QObject> previous = m_controller;
    m_controller = nullptr;
    if (auto* c = dynamic_cast<PreviewPanelControlling*>(previous.data()))
        c->endPreviewPanelControl(this);
}

void PreviewPanel::focusChanged(QWidget*, QWidget* now)
{
    if (!now || now->window() == this)
        return;
    m_lastWindow = now->window();
    if (isVisible())
        updateController();
}

bool PreviewPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != this)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape || (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier)) {
        if (!key->isAutoRepeat())
            hide();
        return true;
    }
    if (auto* d = dynamic_cast<PreviewPanelDelegate*>(m_delegate.data()))
        return d->handleEvent(this, event);
    return false;
}

void PreviewPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (QWidget* active = QApplication::activeWindow(); active && active != this)
        m_lastWindow = active;
    updateController();
    reloadData();
    zoomFromSource();
}

void PreviewPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    endControl();
}

void PreviewPanel::zoomFromSource()
{
    auto* d = dynamic_cast<PreviewPanelDelegate*>(m_delegate.data());
    const QRect from = d ? d->sourceFrameOnScreen(this, currentPreviewItem()) : QRect();
    if (from.isEmpty())
        return;
    const QRect to = geometry();
    auto* zoom = new QPropertyAnimation(this, "geometry", this);
    zoom->setDuration(200);
    zoom->setStartValue(from);
    zoom->setEndValue(to);
    zoom->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace platform::preview
