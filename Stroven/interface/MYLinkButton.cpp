#include "Stroven/interface/MYLinkButton.h"

#include "Stroven/foundation/NSString_ext_expand.h"
#include "Stroven/foundation/myfileinfo.h"

#include <QUrl>

namespace stroven {

MYLinkButton::MYLinkButton(QWidget* parent) : QPushButton(parent) {}

MYLinkButton::~MYLinkButton() = default;

void MYLinkButton::awakeFromNib()
{
    connect(this, &QPushButton::clicked, this, &MYLinkButton::openLink, Qt::UniqueConnection);
}

QUrl MYLinkButton::linkUrl() const
{
    if (m_alternateTitle.isEmpty())
        return QUrl();
    const QString link = NSString_ext::stringByExpandingEnv(m_alternateTitle);
    if (link.indexOf(QLatin1StringView("://")) >= 1)
        return QUrl(link, QUrl::StrictMode);
    return QUrl::fromLocalFile(link);
}

void MYLinkButton::openLink()
{
    const QUrl url = linkUrl();
    if (url.isValid() && !url.isEmpty())
        open_url(url);
}

} // namespace stroven
