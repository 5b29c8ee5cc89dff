#pragma once
// The one preview panel of the process: a tool window that stays on top and shows the items its data
// source hands it, one at a time, with previous and next between them. Escape and space close it;
// every other key goes to the delegate (a list moves its selection with the arrow keys). When it
// opens it zooms out of the delegate's source frame.
//
// Control: when the panel shows, and whenever the focus moves in another window while it is up, the
// responder chain from that window's focus widget is asked for a view that takes control of it (a
// PreviewPanelControlling object); closing the panel ends control.

#include "platform/preview/PreviewView.h"

#include <QPointer>
#include <QRect>
#include <QVariant>
#include <QWidget>

class QLabel;
class QToolButton;

namespace platform::preview {

class PreviewPanel;

class PreviewPanelDataSource
{
public:
    virtual ~PreviewPanelDataSource() = default;
    virtual int numberOfPreviewItems(PreviewPanel* panel) = 0;
    virtual QVariant previewItemAtIndex(PreviewPanel* panel, int index) = 0;
};

class PreviewPanelDelegate
{
public:
    virtual ~PreviewPanelDelegate() = default;
    // True when the delegate took the event.
    virtual bool handleEvent(PreviewPanel* panel, QEvent* event) = 0;
    // Screen coordinates; an empty rectangle means no zoom.
    virtual QRect sourceFrameOnScreen(PreviewPanel* panel, const QVariant& item) = 0;
};

// A view along the responder chain that can serve the panel.
class PreviewPanelControlling
{
public:
    virtual ~PreviewPanelControlling() = default;
    virtual bool acceptsPreviewPanelControl(PreviewPanel* panel) = 0;
    virtual void beginPreviewPanelControl(PreviewPanel* panel) = 0;
    virtual void endPreviewPanelControl(PreviewPanel* panel) = 0;
};

class PreviewPanel : public QWidget
{
    Q_OBJECT
public:
    // Made on first use; it lives as long as the process.
    static PreviewPanel* shared();
    static bool exists();

    // QObjects that implement PreviewPanelDataSource / PreviewPanelDelegate; held weakly. Losing the
    // data source empties and closes the panel.
    void setDataSource(QObject* dataSource);
    QObject* dataSource() const { return m_dataSource; }
    void setDelegate(QObject* delegate);
    QObject* delegate() const { return m_delegate; }

    void reloadData();
    int numberOfItems() const { return m_count; }
    int currentPreviewItemIndex() const { return m_index; }
    void setCurrentPreviewItemIndex(int index);
    void selectNextItem();
    void selectPreviousItem();
    QVariant currentPreviewItem() const;

    PreviewView* previewView() const { return m_view; }
    // The view that controls the panel now, if any.
    QObject* currentController() const { return m_controller; }
    // Asks the responder chain of the last active window again (see above).
    void updateController();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    explicit PreviewPanel();
    void showCurrent();
    void endControl();
    void zoomFromSource();
    void focusChanged(QWidget* old, QWidget* now);

    PreviewView* m_view = nullptr;
    QLabel* m_counter = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QPointer<QObject> m_dataSource;
    QPointer<QObject> m_delegate;
    QPointer<QObject> m_controller;
    QPointer<QWidget> m_lastWindow;
    int m_count = 0;
    int m_index = 0;
};

} // namespace platform::preview
