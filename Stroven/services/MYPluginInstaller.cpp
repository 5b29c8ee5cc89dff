#include "Stroven/services/MYPluginInstaller.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/NSString_ext_expand.h"
#include "Stroven/foundation/myfileinfo.h"
#include "Stroven/foundation/myfiles.h"
#include "Stroven/foundation/mymacros_cocoa.h"
#include "platform/documents/FilePanelEngine.h"
#include "platform/plist/PropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <archive.h>
#include <archive_entry.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {
Q_LOGGING_CATEGORY(lcInstaller, "stroven.plugins", QtInfoMsg)

const QString metadataAlert =
    QStringLiteral("The plugin archive doesn't contain necessary metadata, aborting installation");

struct ArchiveDeleter
{
    void operator()(archive* a) const { archive_read_free(a); }
};

// Every unpacked file, in name order.
QStringList filesIn(const QString& folder)
{
    QStringList out;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& info : entries)
        out.append(info.filePath());
    return out;
}

QString plainText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

namespace stroven {

void MYPluginInstaller::awakeFromNib()
{
    if (m_pluginDirectory.isEmpty())
        m_pluginDirectory = QStringLiteral("${APP_SUPPORT_PLUGINS}");
}

QStringList MYPluginInstaller::pluginFileTypes() const
{
    return {m_pluginExtension.isEmpty() ? QStringLiteral("zip") : m_pluginExtension};
}

bool MYPluginInstaller::unpack(const QString& archivePath, const QString& folder) const
{
    std::unique_ptr<archive, ArchiveDeleter> reader(archive_read_new());
    // The central directory first: every entry's type, name and size are known before a byte is written.
    archive_read_support_format_zip_seekable(reader.get());
    if (archive_read_open_filename(reader.get(), QFile::encodeName(archivePath).constData(), 64 * 1024) !=
        ARCHIVE_OK) {
        qCWarning(lcInstaller).noquote()
            << "plug-in archive not readable:" << archivePath << archive_error_string(reader.get());
        return false;
    }
    auto refuse = [&](const QString& why) {
        qCWarning(lcInstaller).noquote() << "plug-in archive" << archivePath << "refused:" << why;
        return false;
    };
    int entries = 0;
    qint64 total = 0;
    archive_entry* entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status != ARCHIVE_OK)
            return refuse(QString::fromUtf8(archive_error_string(reader.get())));
        const mode_t type = archive_entry_filetype(entry);
        if (type == AE_IFDIR)
            continue; // folders are dropped, as the paths inside the archive are
        if (type != AE_IFREG)
            return refuse(QStringLiteral("it holds an entry that is not a file"));
        if (archive_entry_is_encrypted(entry))
            return refuse(QStringLiteral("it is encrypted"));
        if (++entries > m_limits.maxEntries)
            return refuse(QStringLiteral("more than %1 files").arg(m_limits.maxEntries));
        const char* rawName = archive_entry_pathname_utf8(entry);
        if (!rawName)
            rawName = archive_entry_pathname(entry);
        const QString name = QString::fromUtf8(rawName ? rawName : "").section(u'/', -1);
        if (name.isEmpty() || name == u"." || name == u"..")
            return refuse(QStringLiteral("an entry without a usable name"));
        const qint64 declared = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        if (declared > m_limits.maxEntryBytes || total + declared > m_limits.maxTotalBytes)
            return refuse(QStringLiteral("%1 is larger than allowed").arg(name));

        const QByteArray target = QFile::encodeName(folder + u'/' + name);
        // A later entry of the same name replaces an earlier one, as the flat unpacking always did.
        ::unlink(target.constData());
        const mode_t mode = (archive_entry_perm(entry) & 0111) ? 0755 : 0644;
        const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0)
            return refuse(QStringLiteral("%1 cannot be written: %2")
                              .arg(name, QString::fromLocal8Bit(strerror(errno))));
        ::fchmod(fd, mode);
        qint64 written = 0;
        char buffer[64 * 1024];
        bool ok = true;
        QString why;
        for (;;) {
            const la_ssize_t n = archive_read_data(reader.get(), buffer, sizeof buffer);
            if (n == 0)
                break;
            if (n < 0) {
                ok = false;
                why = QString::fromUtf8(archive_error_string(reader.get()));
                break;
            }
            written += n;
            total += n;
            // A declared size can lie: the bytes count too.
            if (written > m_limits.maxEntryBytes || total > m_limits.maxTotalBytes) {
                ok = false;
                why = QStringLiteral("%1 is larger than allowed").arg(name);
                break;
            }
            for (la_ssize_t off = 0; off < n;) {
                const ssize_t w = ::write(fd, buffer + off, size_t(n - off));
                if (w < 0) {
                    ok = false;
                    why = QString::fromLocal8Bit(strerror(errno));
                    break;
                }
                off += w;
            }
            if (!ok)
                break;
        }
        if (::close(fd) != 0 && ok) {
            ok = false;
            why = QString::fromLocal8Bit(strerror(errno));
        }
        if (!ok)
            return refuse(why);
    }
    return true;
}

bool MYPluginInstaller::installPluginFile(const QString& archivePath)
{
    const QString temp = mk_temp();
    if (temp.isEmpty() || !QDir().mkdir(temp)) {
        MYDisplayError(QStringLiteral("The plug-in could not be installed"),
                       QStringLiteral("No temporary folder could be made."));
        return false;
    }
    QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The private folder goes whatever happens below.
    struct Cleanup
    {
        QString path;
        ~Cleanup()
        {
            if (!rm_dir(path))
                qCWarning(lcInstaller).noquote() << "temporary folder left behind:" << path;
        }
    } cleanup{temp};

    QVariantMap info;
    if (unpack(archivePath, temp)) {
        const QStringList plists = filesIn(temp).filter(QStringLiteral(".plist"));
        for (const QString& path : plists) {
            if (!path.endsWith(QLatin1String(".plist")))
                continue;
            info = platform::plist::read(path).toMap();
            break;
        }
    }
    // Plain text only; the name is the dialog's title, so it keeps to one line.
    QString name = plainText(info.value(QStringLiteral("name")));
    name.replace(u'\r', u' ').replace(u'\n', u' ');
    if (name.trimmed().isEmpty()) {
        MYDisplayAlert(metadataAlert);
        return false;
    }
    const QString description = plainText(info.value(QStringLiteral("description")));
    if (!MYDisplayQuestion(QStringLiteral("Installing Plugin ") + name + u'\n' + description,
                           QStringLiteral("Yes - install"), QStringLiteral("No")))
        return false;
    if (!processFilesWithInfo(filesIn(temp), info))
        return false;
    finishedInstalling();
    return true;
}

bool MYPluginInstaller::processFilesWithInfo(const QStringList& files, const QVariantMap& info)
{
    Q_UNUSED(info)
    if (m_pluginDirectory.isEmpty()) {
        qCWarning(lcInstaller) << "pluginDirectory not set";
        return true;
    }
    const QString folder = NSString_ext::stringByExpandingEnv(m_pluginDirectory);
    if (!mk_dirs(folder)) {
        MYDisplayError(QStringLiteral("The plug-in could not be installed"),
                       QStringLiteral("The plug-in folder %1 cannot be made.").arg(folder));
        return false;
    }
    QStringList kept, copied;
    for (const QString& file : files) {
        const QString name = QFileInfo(file).fileName();
        const QString target = folder + u'/' + name;
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
            kept.append(name);
            continue;
        }
        if (!cp_file(file, target)) {
            for (const QString& done : std::as_const(copied))
                if (!rm_file(done))
                    qCWarning(lcInstaller).noquote() << "could not remove" << done;
            qCWarning(lcInstaller).noquote() << "plug-in file not copied:" << name << "to" << folder;
            MYDisplayError(QStringLiteral("The plug-in could not be installed"),
                           QStringLiteral("%1 could not be copied into %2; nothing of this plug-in was kept.")
                               .arg(name, folder));
            return false;
        }
        copied.append(target);
    }
    if (!kept.isEmpty())
        MYDisplayAlert(
            QStringLiteral("These files were already in the plug-in folder and were kept as they are:\n") +
            kept.join(u'\n'));
    return true;
}

void MYPluginInstaller::choosePlugin(QObject* sender)
{
    Q_UNUSED(sender)
    platform::OpenPanelRequest request;
    request.allowedExtensions = pluginFileTypes();
    request.allowsMultipleSelection = false;
    const QStringList chosen = platform::FilePanelEngine::instance().runOpenPanel(request);
    if (chosen.size() == 1 && QFileInfo(chosen.first()).isFile())
        installPluginFile(chosen.first());
}

void MYPluginInstaller::openPluginDirectory(QObject* sender)
{
    Q_UNUSED(sender)
    const QString folder = NSString_ext::stringByExpandingEnv(m_pluginDirectory);
    if (folder.isEmpty() || !mk_dirs(folder)) {
        qCWarning(lcInstaller).noquote() << "plug-in folder cannot be made:" << folder;
        return;
    }
    open_file(folder);
}

} // namespace stroven
