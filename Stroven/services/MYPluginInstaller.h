#pragma once
// Installs plug-ins packed in a zip archive: the archive is unpacked flat into a private temporary
// folder, its property list names and describes the plug-in, the user is asked, and every unpacked file
// is copied into the plug-in folder, where the registry finds it at its next rebuild.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace stroven {

class MYPluginInstaller : public QObject
{
    Q_OBJECT
public:
    // What an archive may hold; one over a limit is refused whole.
    struct Limits
    {
        int maxEntries = 256;
        qint64 maxEntryBytes = 16 * 1024 * 1024;
        qint64 maxTotalBytes = 64 * 1024 * 1024;
    };

    using QObject::QObject;

    // The extension the choose panel offers; "zip" when empty.
    QString pluginExtension() const { return m_pluginExtension; }
    void setPluginExtension(const QString& extension) { m_pluginExtension = extension; }
    // The destination, with ${NAME} variables.
    QString pluginDirectory() const { return m_pluginDirectory; }
    void setPluginDirectory(const QString& directory) { m_pluginDirectory = directory; }

    Limits limits() const { return m_limits; }
    void setLimits(const Limits& limits) { m_limits = limits; }

    // Sets the plug-in folder to "${APP_SUPPORT_PLUGINS}" when it is unset.
    void awakeFromNib();

    // Unpacks, asks and copies; true when the plug-in was installed.
    bool installPluginFile(const QString& archivePath);
    void choosePlugin(QObject* sender);
    QStringList pluginFileTypes() const;
    void openPluginDirectory(QObject* sender);

    // Copies the files into the plug-in folder. Names already there are kept and listed in one alert
    // afterwards; any other failure removes what this call copied, shows an error and answers false.
    virtual bool processFilesWithInfo(const QStringList& files, const QVariantMap& info);
    // Called after a confirmed installation.
    virtual void finishedInstalling() {}

private:
    // Unpacks into folder; false (and a logged reason) when the archive is refused.
    bool unpack(const QString& archivePath, const QString& folder) const;

    QString m_pluginExtension;
    QString m_pluginDirectory;
    Limits m_limits;
};

} // namespace stroven
