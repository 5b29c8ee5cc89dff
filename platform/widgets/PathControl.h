#pragma once
// A path control: a row of buttons, one per component of a URL's path, each holding the URL of that
// component (its property "url"). A click reports the component; a drag of a component that the
// drag filter allows carries its URL.

#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>

class QToolButton;

namespace platform {

class PathControl : public QWidget
{
    Q_OBJECT
public:
    explicit PathControl(QWidget* parent = nullptr);
    ~PathControl() override;

    void setUrl(const QUrl& url);
    QUrl url() const { return m_url; }
    // From the top of the path down to the item itself.
    QList<QUrl> componentUrls() const;
    static QList<QUrl> componentUrlsOf(const QUrl& url);
    int componentCount() const { return int(m_buttons.size()); }
    QToolButton* componentButton(int index) const;

    // Which components may be dragged (all without a filter).
    void setDragFilter(std::function<bool(int index)> filter) { m_dragFilter = std::move(filter); }
    bool canDragComponent(int index) const;
    // The operations a drag offers: every one to other programs, none inside this one.
    static Qt::DropActions dragOperations(bool local);

signals:
    void componentClicked(int index, const QUrl& url);
    void componentDoubleClicked(int index, const QUrl& url);
    void urlChanged(const QUrl& url);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void startDrag(int index);

    QUrl m_url;
    QList<QToolButton*> m_buttons;
    std::function<bool(int)> m_dragFilter;
    QPoint m_pressAt;
    int m_pressed = -1;
};

} // namespace platform
