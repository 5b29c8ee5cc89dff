#include "platform/widgets/PathControl.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>

#include <utility>

namespace platform {

namespace {

class LocalDropRefusal : public QObject
{
public:
    explicit LocalDropRefusal(QObject* source) : m_source(source) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        if ((t == QEvent::DragEnter || t == QEvent::DragMove || t == QEvent::Drop) &&
            static_cast<QDropEvent*>(event)->source() == m_source) {
            static_cast<QDropEvent*>(event)->setDropAction(Qt::IgnoreAction);
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QObject* m_source;
};

} // namespace

PathControl::PathControl(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addStretch(1);
}

PathControl::~PathControl() = default;

void PathControl::setUrl(const QUrl& url)
{
    m_url = url;
    rebuild();
    emit urlChanged(url);
}

QList<QUrl> PathControl::componentUrlsOf(const QUrl& url)
{
    QList<QUrl> out;
    if (!url.isValid() || url.isEmpty())
        return out;
    const QString path = url.path();
    QUrl top = url;
    top.setPath(QStringLiteral("/"));
    top.setQuery(QString());
    top.setFragment(QString());
    out.append(top);
    QString sofar;
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        sofar += u'/' + parts.at(i);
        QUrl c = top;
        c.setPath(sofar);
        if (i == parts.size() - 1)
            c = url;
        out.append(c);
    }
    return out;
}

QList<QUrl> PathControl::componentUrls() const
{
    QList<QUrl> out;
    for (QToolButton* b : m_buttons)
        out.append(b->property("url").toUrl());
    return out;
}

QToolButton* PathControl::componentButton(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void PathControl::rebuild()
{
    const QList<QToolButton*> old = std::exchange(m_buttons, {});
    qDeleteAll(old);
    auto* row = static_cast<QHBoxLayout*>(layout());
    const QList<QUrl> urls = componentUrlsOf(m_url);
    for (qsizetype i = 0; i < urls.size(); ++i) {
        const QUrl& c = urls.at(i);
        auto* b = new QToolButton(this);
        const QString name = c.fileName();
        b->setText(name.isEmpty() ? (c.isLocalFile() ? QStringLiteral("/") : c.host()) : name);
        b->setAutoRaise(true);
        b->setProperty("url", c);
        b->installEventFilter(this);
        const int index = int(i);
        connect(b, &QToolButton::clicked, this, [this, index] {
            emit componentClicked(index, m_buttons.at(index)->property("url").toUrl());
        });
        row->insertWidget(int(i), b);
        m_buttons.append(b);
    }
}

bool PathControl::canDragComponent(int index) const
{
    if (index < 0 || index >= m_buttons.size())
        return false;
    return !m_dragFilter || m_dragFilter(index);
}

Qt::DropActions PathControl::dragOperations(bool local)
{
    return local ? Qt::IgnoreAction : Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

void PathControl::startDrag(int index)
{
    if (!canDragComponent(index))
        return;
    auto* drag = new QDrag(m_buttons.at(index));
    auto* data = new QMimeData;
    data->setUrls({m_buttons.at(index)->property("url").toUrl()});
    drag->setMimeData(data);
    // Inside the application the drag offers nothing: our own drop targets are refused it.
    LocalDropRefusal refusal(drag->source());
    QCoreApplication::instance()->installEventFilter(&refusal);
    drag->exec(dragOperations(false), Qt::CopyAction);
}

bool PathControl::eventFilter(QObject* watched, QEvent* event)
{
    int index = -1;
    for (qsizetype i = 0; i < m_buttons.size(); ++i)
        if (static_cast<QObject*>(m_buttons.at(i)) == watched)
            index = int(i);
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_pressed = index;
        m_pressAt = static_cast<QMouseEvent*>(event)->position().toPoint();
        break;
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (m_pressed == index && (e->buttons() & Qt::LeftButton) &&
            (e->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
            m_pressed = -1;
            startDrag(index);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        emit componentDoubleClicked(index, m_buttons.at(index)->property("url").toUrl());
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace platform
