#include "Tessivar/journal/StatusImages.h"

#include "Stroven/foundation/GlobalEnv.h"

#include <QFileInfo>
#include <QPainter>
#include <QPixmap>

namespace tessivar {

// The named image from the bundle ("icons/<name>.png"), else one drawn here.
QIcon statusImage(const QString& name)
{
    const QString path =
        stroven::f(QString(QStringLiteral("${APP_RESOURCES}/icons/") + name + QStringLiteral(".png")));
    if (QFileInfo::exists(path))
        return QIcon(path);
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    if (name == QLatin1String("recording")) {
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRectF(4, 4, 14, 14));
    } else if (name == QLatin1String("pause")) {
        painter.setBrush(Qt::black);
        painter.drawRect(QRectF(6, 4, 3, 14));
        painter.drawRect(QRectF(13, 4, 3, 14));
    } else {
        painter.drawEllipse(QRectF(4, 4, 14, 14));
    }
    painter.end();
    return QIcon(pixmap);
}

} // namespace tessivar
