#pragma once
// Serves previews for one view: the data source and delegate of the shared preview panel while that
// view controls it, and, with a preview view and an array controller, an embedded preview of the first
// selected object once the selection has rested for 0.2 s.

#include "platform/controllers/ArrayController.h"
#include "platform/preview/PreviewPanel.h"
#include "platform/preview/PreviewView.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QWidget>

namespace platform {
class Clock;
} // namespace platform

namespace stroven {

class MYQuickLookController : public QObject,
                              public platform::preview::PreviewPanelDataSource,
                              public platform::preview::PreviewPanelDelegate
{
    Q_OBJECT
    // Bound by the controlling view to its controller's "selectedObjects".
    Q_PROPERTY(QVariantList content READ content WRITE setContent)
public:
    static constexpr double kSelectionDelay = 0.2;

    explicit MYQuickLookController(QObject* parent = nullptr);
    ~MYQuickLookController() override;

    QVariantList content() const { return m_content; }
    void setContent(const QVariantList& content);
    QWidget* currentView() const { return m_currentView; }
    void setPreviewView(platform::preview::PreviewView* view) { m_previewView = view; }
    platform::preview::PreviewView* previewView() const { return m_previewView; }
    platform::ArrayController* dataSource() const { return m_dataSource; }
    void setDataSource(platform::ArrayController* controller);
    // Tests run the selection delay on a virtual clock; not owned.
    void setClock(platform::Clock* clock) { m_clock = clock; }

    void attachPanelToView(platform::preview::PreviewPanel* panel, QWidget* view);
    void previewObject(const QVariant& object);

    int numberOfPreviewItemsInPreviewPanel(platform::preview::PreviewPanel* panel);
    QVariant previewPanelPreviewItemAtIndex(platform::preview::PreviewPanel* panel, int index);
    bool previewPanelHandleEvent(platform::preview::PreviewPanel* panel, QEvent* event);
    QRect previewPanelSourceFrameOnScreenForPreviewItem(platform::preview::PreviewPanel* panel,
                                                        const QVariant& item);

    int numberOfPreviewItems(platform::preview::PreviewPanel* panel) override
    {
        return numberOfPreviewItemsInPreviewPanel(panel);
    }
    QVariant previewItemAtIndex(platform::preview::PreviewPanel* panel, int index) override
    {
        return previewPanelPreviewItemAtIndex(panel, index);
    }
    bool handleEvent(platform::preview::PreviewPanel* panel, QEvent* event) override
    {
        return previewPanelHandleEvent(panel, event);
    }
    QRect sourceFrameOnScreen(platform::preview::PreviewPanel* panel, const QVariant& item) override
    {
        return previewPanelSourceFrameOnScreenForPreviewItem(panel, item);
    }

private:
    void selectionReported();
    void handleSelection(const QVariant& object);
    platform::Clock& clock() const;

    QVariantList m_content;
    QPointer<QWidget> m_currentView;
    QPointer<platform::preview::PreviewView> m_previewView;
    QPointer<platform::ArrayController> m_dataSource;
    QMetaObject::Connection m_selectionConnection;
    platform::Clock* m_clock = nullptr;
    quint64 m_pendingCall = 0;
};

} // namespace stroven
