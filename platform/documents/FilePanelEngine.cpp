#include "platform/documents/FilePanelEngine.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace platform {

namespace {

class WidgetFilePanelEngine : public FilePanelEngine
{
public:
    QString runSavePanel(const SavePanelRequest& request) override
    {
        QFileDialog dialog(nullptr, request.title);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDirectory(request.directory.isEmpty() ? QDir::homePath() : request.directory);
        dialog.setNameFilters(nameFilters(request.allowedExtensions));
        if (!request.allowedExtensions.isEmpty())
            dialog.setDefaultSuffix(request.allowedExtensions.first());
        dialog.selectFile(request.nameFieldStringValue);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return withAllowedExtension(dialog.selectedFiles().first(), request.allowedExtensions);
    }

    QStringList runOpenPanel(const OpenPanelRequest& request) override
    {
        QFileDialog dialog(nullptr, request.title);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.directoriesOnly            ? QFileDialog::Directory
                           : request.allowsMultipleSelection ? QFileDialog::ExistingFiles
                                                             : QFileDialog::ExistingFile);
        if (request.directoriesOnly)
            dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setDirectory(request.directory.isEmpty() ? QDir::homePath() : request.directory);
        dialog.setNameFilters(nameFilters(request.allowedExtensions));
        if (dialog.exec() != QDialog::Accepted)
            return {};
        return dialog.selectedFiles();
    }

private:
    static QStringList nameFilters(const QStringList& extensions)
    {
        if (extensions.isEmpty())
            return {};
        QStringList patterns;
        for (const QString& e : extensions)
            patterns << QStringLiteral("*.") + e;
        return {patterns.join(u' ')};
    }
};

std::unique_ptr<FilePanelEngine>& slot()
{
    static std::unique_ptr<FilePanelEngine> engine;
    return engine;
}

} // namespace

FilePanelEngine::~FilePanelEngine() = default;

FilePanelEngine& FilePanelEngine::instance()
{
    std::unique_ptr<FilePanelEngine>& engine = slot();
    if (!engine) {
        if (qgetenv("TESSIVAR_DIALOGS") == "fake")
            engine = std::make_unique<FakeFilePanelEngine>();
        else
            engine = std::make_unique<WidgetFilePanelEngine>();
    }
    return *engine;
}

void FilePanelEngine::setInstance(std::unique_ptr<FilePanelEngine> engine)
{
    slot() = std::move(engine);
}

QString FilePanelEngine::withAllowedExtension(const QString& path, const QStringList& extensions)
{
    if (path.isEmpty() || extensions.isEmpty())
        return path;
    const QString suffix = QFileInfo(path).suffix();
    for (const QString& e : extensions)
        if (suffix.compare(e, Qt::CaseInsensitive) == 0)
            return path;
    return path + u'.' + extensions.first();
}

QString FakeFilePanelEngine::runSavePanel(const SavePanelRequest& request)
{
    m_saveRequests.append(request);
    if (m_savePaths.isEmpty())
        return {};
    return withAllowedExtension(m_savePaths.takeFirst(), request.allowedExtensions);
}

QStringList FakeFilePanelEngine::runOpenPanel(const OpenPanelRequest& request)
{
    m_openRequests.append(request);
    return m_openPaths.isEmpty() ? QStringList() : m_openPaths.takeFirst();
}

} // namespace platform
