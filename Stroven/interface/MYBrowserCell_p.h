#pragma once
// The browser's cell: it shows of each object the value under its title key as text and the image under
// its image key at 12 by 12, nothing without keys. A cell takes the keys a browser left pending when it
// is made, and clears them. The filling flag guards against the platform calling back while it fills.

#include <QFont>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace stroven::detail {

class MYBrowserCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kImageSize = 12;
    static constexpr int kFontPoints = 11;

    explicit MYBrowserCell(QObject* parent = nullptr);

    QString imageKey() const { return m_imageKey; }
    void setImageKey(const QString& key) { m_imageKey = key; }
    QString titleKey() const { return m_titleKey; }
    void setTitleKey(const QString& key) { m_titleKey = key; }
    bool inset() const { return m_inset; }
    QFont font() const { return m_font; }

    // Fills the cell from the shown object.
    void setObjectValue(const QVariant& object);
    QString title() const { return m_title; }
    QPixmap image() const { return m_image; }

    // The keys the browser stores for the next cell made.
    static QString& pendingImageKey();
    static QString& pendingTitleKey();

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    bool m_inset = false;
    QString m_imageKey;
    QString m_titleKey;
    QFont m_font;
    QString m_title;
    QPixmap m_image;
};

} // namespace stroven::detail
