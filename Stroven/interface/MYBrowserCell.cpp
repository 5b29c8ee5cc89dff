#include "Stroven/interface/MYBrowserCell_p.h"

#include "platform/controllers/TreeControllerItemModel.h"
#include "platform/values/Values.h"

#include <QApplication>
#include <QIcon>
#include <QImage>

namespace stroven::detail {

namespace {

QPixmap pixmapOf(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<QPixmap>())
        return v.value<QPixmap>();
    if (v.metaType() == QMetaType::fromType<QImage>())
        return QPixmap::fromImage(v.value<QImage>());
    if (v.metaType() == QMetaType::fromType<QIcon>())
        return v.value<QIcon>().pixmap(MYBrowserCell::kImageSize, MYBrowserCell::kImageSize);
    return {};
}

} // namespace

QString& MYBrowserCell::pendingImageKey()
{
    static QString key;
    return key;
}

QString& MYBrowserCell::pendingTitleKey()
{
    static QString key;
    return key;
}

MYBrowserCell::MYBrowserCell(QObject* parent) : QStyledItemDelegate(parent)
{
    if (!pendingTitleKey().isEmpty()) {
        m_titleKey = pendingTitleKey();
        pendingTitleKey().clear();
    }
    if (!pendingImageKey().isEmpty()) {
        m_imageKey = pendingImageKey();
        pendingImageKey().clear();
    }
    // The application's font: the small system font of the design is not on every desktop.
    m_font = QApplication::font();
    m_font.setPointSize(kFontPoints);
}

void MYBrowserCell::setObjectValue(const QVariant& object)
{
    if (m_inset)
        return;
    m_inset = true;
    m_title.clear();
    m_image = QPixmap();
    try {
        if (!m_imageKey.isEmpty()) {
            const QPixmap p = pixmapOf(platform::valueForKeyPath(object, m_imageKey));
            if (!p.isNull())
                m_image = p.scaled(kImageSize, kImageSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        if (!m_titleKey.isEmpty()) {
            const QVariant title = platform::valueForKeyPath(object, m_titleKey);
            if (!platform::isNilOrNull(title))
                m_title = platform::description(title);
        }
    } catch (...) {
        // An object that cannot answer shows what was filled so far.
    }
    m_inset = false;
}

void MYBrowserCell::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    auto* self = const_cast<MYBrowserCell*>(this);
    self->setObjectValue(index.data(platform::TreeControllerItemModel::ObjectRole));
    option->text = m_title;
    option->font = m_font;
    option->fontMetrics = QFontMetrics(m_font);
    if (m_image.isNull()) {
        option->features &= ~QStyleOptionViewItem::HasDecoration;
        option->icon = QIcon();
    } else {
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon = QIcon(m_image);
        option->decorationSize = QSize(kImageSize, kImageSize);
    }
}

} // namespace stroven::detail
