#pragma once
// The windows of the timeline, the calendar, the tree map and the relation graph. Each shows what its
// journal window's entry list shows (allJournalEntries, under the same filter). Closing a window only
// hides it, so showing it again brings back the same window; windowIsVisible follows, with its change
// announced (keyWillChange, then keyChanged) for bound menu items and buttons.

#include "platform/documents/Document.h"
#include "platform/documents/WindowController.h"

#include <QPointer>

namespace platform {
class ArrayController;
}

namespace tessivar {

class VisualizationView;
class CalView;

class VisualizationController : public platform::WindowController
{
    Q_OBJECT
    Q_PROPERTY(bool windowIsVisible READ windowIsVisible WRITE setWindowIsVisible)
public:
    explicit VisualizationController(const QString& windowNibName, QObject* parent = nullptr);

    QWidget* parentWindow() const { return m_parentWindow; }
    void setParentWindow(QWidget* window) { m_parentWindow = window; }
    platform::ArrayController* allJournalEntries() const { return m_allJournalEntries; }
    void setAllJournalEntries(platform::ArrayController* controller) { m_allJournalEntries = controller; }

    // False while the window is not loaded; asking does not load it.
    bool windowIsVisible() const;
    void setWindowIsVisible(bool visible);
    // The window's view; nullptr before the window is loaded.
    VisualizationView* view() const { return m_view; }

    void windowWillClose();

signals:
    void keyWillChange(const QString& key);
    void keyChanged(const QString& key);

protected:
    QWidget* makeWindow() override;
    void windowDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual VisualizationView* makeView() = 0;
    virtual QString windowTitle() const = 0;
    // Controls of the window around the view; none by default.
    virtual void addControls(QWidget* window) { Q_UNUSED(window); }

private:
    void announceVisibility();

    QPointer<QWidget> m_parentWindow;
    QPointer<platform::ArrayController> m_allJournalEntries;
    QPointer<VisualizationView> m_view;
};

class TimelineController : public VisualizationController
{
    Q_OBJECT
public:
    explicit TimelineController(QObject* parent = nullptr);

protected:
    VisualizationView* makeView() override;
    QString windowTitle() const override;
};

class CalController : public VisualizationController
{
    Q_OBJECT
public:
    explicit CalController(QObject* parent = nullptr);
    CalView* calendarView() const;

protected:
    VisualizationView* makeView() override;
    QString windowTitle() const override;
    // A tool bar that sends the calendar's six commands.
    void addControls(QWidget* window) override;
};

class MapController : public VisualizationController
{
    Q_OBJECT
public:
    explicit MapController(QObject* parent = nullptr);

protected:
    VisualizationView* makeView() override;
    QString windowTitle() const override;
};

class TreeController : public VisualizationController
{
    Q_OBJECT
public:
    explicit TreeController(QObject* parent = nullptr);

protected:
    VisualizationView* makeView() override;
    QString windowTitle() const override;
};

} // namespace tessivar
