#pragma once
// A small stand-in for a window that comes with the journal windows: the Top-10 panel (the ten
// entries of the current journal seen last). It answers the application delegate's commands by the
// same method names as the full window will.

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QTimer;
class QTreeWidget;
class QWidget;

namespace platform {
class ObjectContext;
}

namespace tessivar {

class Top10PanelStandIn : public QObject
{
    Q_OBJECT
public:
    // `context` answers the current journal's context, nullptr when none records.
    explicit Top10PanelStandIn(std::function<platform::ObjectContext*()> context, QObject* parent = nullptr);
    ~Top10PanelStandIn() override;

    Q_INVOKABLE void awakeFromNib() {}
    Q_INVOKABLE void showTop10Panel();
    Q_INVOKABLE void toggleTop10Panel();
    Q_INVOKABLE bool isTop10PanelVisible() const;
    // Reads the entries again; the panel does so every few seconds while it shows.
    void refresh();

    QTreeWidget* list() const { return m_list; }

private:
    std::function<platform::ObjectContext*()> m_context;
    QPointer<QWidget> m_panel;
    QTreeWidget* m_list = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace tessivar
