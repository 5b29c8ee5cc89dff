#pragma once
// Small stand-ins for two windows that come with the journal windows: the Top-10 panel (the ten
// entries of the current journal seen last) and the master index of journals (the journals used
// recently, each opened by a double click). They answer the application delegate's commands by the
// same method names as the full windows will.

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

class MasterIndexStandIn : public QObject
{
    Q_OBJECT
public:
    // `recent` answers the recently used journals, most recent first; `open` opens one in its window.
    MasterIndexStandIn(std::function<QList<QUrl>()> recent, std::function<void(const QUrl&)> open,
                       QObject* parent = nullptr);
    ~MasterIndexStandIn() override;

    Q_INVOKABLE void awakeFromNib() {}
    // Nothing of its own to keep yet.
    Q_INVOKABLE bool save() { return true; }
    Q_INVOKABLE void showWindows(QObject* sender = nullptr);

    QTreeWidget* list() const { return m_list; }

private:
    void refresh();

    std::function<QList<QUrl>()> m_recent;
    std::function<void(const QUrl&)> m_open;
    QPointer<QWidget> m_window;
    QTreeWidget* m_list = nullptr;
};

} // namespace tessivar
