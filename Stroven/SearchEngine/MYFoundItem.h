#pragma once
// One hit of a full-text or file search: the document's own URL and the score the index gave it.

#include <QString>
#include <QUrl>

namespace stroven {

class MYFoundItem
{
public:
    MYFoundItem() = default;
    MYFoundItem(const QUrl& url, float score) : m_url(url), m_score(score) {}

    QUrl url() const { return m_url; }
    void setUrl(const QUrl& url) { m_url = url; }
    // Not normalised: larger is more relevant.
    float score() const { return m_score; }
    void setScore(float score) { m_score = score; }
    // The URL's path, escapes decoded.
    QString path() const { return m_url.path(QUrl::FullyDecoded); }

private:
    QUrl m_url;
    float m_score = 0;
};

} // namespace stroven
