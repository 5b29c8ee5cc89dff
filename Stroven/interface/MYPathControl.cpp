#include "Stroven/interface/MYPathControl.h"

#include "Stroven/foundation/myfileinfo.h"
#include "platform/documents/FilePanelEngine.h"

namespace stroven {

MYPathControl::MYPathControl(QWidget* parent) : platform::PathControl(parent)
{
    setDragFilter([this](int index) { return shouldDragPathComponent(index); });
}

MYPathControl::~MYPathControl() = default;

void MYPathControl::awakeFromNib()
{
    if (m_delegate || m_awake)
        return;
    m_awake = true;
    connect(this, &PathControl::componentClicked, this, [this](int, const QUrl& url) { execute(url); });
    connect(this, &PathControl::componentDoubleClicked, this, [this](int, const QUrl& url) { execute(url); });
}

void MYPathControl::execute(const QUrl& componentUrl)
{
    if (componentUrl.isValid())
        open_url(componentUrl);
}

bool MYPathControl::shouldDragPathComponent(int index) const
{
    return index == componentCount() - 1;
}

void MYPathControl::browsePath(QObject* sender)
{
    Q_UNUSED(sender);
    browse(false);
}

void MYPathControl::browseDirectory(QObject* sender)
{
    Q_UNUSED(sender);
    browse(true);
}

void MYPathControl::browse(bool directories)
{
    platform::OpenPanelRequest request;
    request.allowsMultipleSelection = false;
    request.directoriesOnly = directories;
    if (url().isLocalFile())
        request.directory = url().adjusted(QUrl::RemoveFilename).toLocalFile();
    const QStringList chosen = platform::FilePanelEngine::instance().runOpenPanel(request);
    if (!chosen.isEmpty())
        setUrl(QUrl::fromLocalFile(chosen.first()));
}

} // namespace stroven
