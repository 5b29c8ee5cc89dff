#pragma once
// A view controller that puts its view into a parent view once: its interface (built in code under
// its interface name) is loaded the first time it wakes with a parent view, and the view takes the
// parent's size.

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace stroven {

class MYViewDelegate : public QObject
{
    Q_OBJECT
public:
    explicit MYViewDelegate(const QString& interfaceName = QString(), QObject* parent = nullptr);
    ~MYViewDelegate() override;

    void setParentView(QWidget* view) { m_parentView = view; }
    QWidget* parentView() const { return m_parentView; }
    // Set by the interface's builder.
    void setView(QWidget* view) { m_view = view; }
    QWidget* view() const { return m_view; }
    bool loaded() const { return m_loaded; }

    void awakeFromNib();

private:
    QString m_interfaceName;
    QPointer<QWidget> m_parentView;
    QPointer<QWidget> m_view;
    bool m_loaded = false;
};

} // namespace stroven
