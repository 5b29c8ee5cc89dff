#pragma once
// A URL with a display name (a link's title), fixed when it is made.

#include <QMetaType>
#include <QString>
#include <QUrl>

#include <optional>

namespace stroven {

class MYURLLink
{
public:
    // Nothing when the text does not make a URL (or is empty).
    static std::optional<MYURLLink> URLWithStringAndName(const QString& string,
                                                         const std::optional<QString>& name);
    // The file URL of the path, made absolute; nothing for an empty path.
    static std::optional<MYURLLink> fileURLWithPathAndName(const QString& path,
                                                           const std::optional<QString>& name);

    // A link without a name.
    MYURLLink(const QUrl& url) : m_url(url) {}
    MYURLLink() = default;

    const QUrl& url() const { return m_url; }
    const std::optional<QString>& name() const { return m_name; }
    // The URL's text.
    QString stringValue() const { return m_url.toString(QUrl::FullyEncoded); }

    bool operator==(const MYURLLink& other) const = default;

private:
    MYURLLink(const QUrl& url, const std::optional<QString>& name) : m_url(url), m_name(name) {}

    QUrl m_url;
    std::optional<QString> m_name;
};

} // namespace stroven

Q_DECLARE_METATYPE(stroven::MYURLLink)
