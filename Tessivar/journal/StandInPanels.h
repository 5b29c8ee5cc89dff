#pragma once
// A small stand-in for a window that comes with the journal windows: the master index of journals
// (the journals used recently, each opened by a double click). It answers the application delegate's
// commands by the same method names as the full window will.

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QTreeWidget;
class QWidget;

namespace tessivar {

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
