#include "Stroven/interface/MYFileChooser.h"

#include "platform/documents/FilePanelEngine.h"

namespace stroven {

MYFileChooser::MYFileChooser(QObject* parent) : QObject(parent) {}

MYFileChooser::~MYFileChooser() = default;

void MYFileChooser::openDialog(QObject* sender)
{
    Q_UNUSED(sender);
    platform::OpenPanelRequest request;
    if (m_window)
        request.title = m_window->windowTitle();
    (void)platform::FilePanelEngine::instance().runOpenPanel(request);
}

} // namespace stroven
