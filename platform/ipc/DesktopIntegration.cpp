#include "platform/ipc/DesktopIntegration.h"

#include "platform/workspace/KeyFile.h"

#include "platform/bundle/Bundle.h"
#include "platform/files/AtomicWrite.h"
#include "platform/format/BackslashEscape.h"
#include "platform/ipc/ApplicationService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <functional>

namespace {
Q_LOGGING_CATEGORY(lcIpc, "platform.ipc", QtInfoMsg)

const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
const QString kQuoteEscaped = QStringLiteral("\"`$\\");

QString escapeStringValue(const QString& text)
{
    QString out;
    for (const QChar ch : text) {
        if (!platform::appendBackslashEscape(out, ch))
            out += ch;
    }
    return out;
}

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

bool writeText(const QString& path, const QString& text, QString* error)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot make the folder of %1").arg(path);
        return false;
    }
    return platform::writeFileAtomically(path, text.toUtf8(), error);
}

const QString kThumbnailerName = QStringLiteral("com.pelvaro.Tessivar.thumbnailer");
const QString kMimePackageName = QStringLiteral("com.pelvaro.Tessivar.xml");

// Runs a cache updater of the desktop on the folder, when it is installed.
void runUpdater(const QString& name, const QString& folder)
{
    const QString updater = QStandardPaths::findExecutable(name);
    if (updater.isEmpty())
        return;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(updater, {QDir::cleanPath(folder)});
    if (!process.waitForFinished(10000))
        process.kill();
}

// The Exec lines of our own templates begin with a bare program name; it is replaced, the arguments
// after it stay. A TryExec line names the program alone.
QString withProgram(const QString& fileText, const QString& program)
{
    QStringList lines = fileText.split(u'\n');
    for (QString& line : lines) {
        if (line.startsWith(QLatin1String("TryExec="))) {
            line = QString(QStringLiteral("TryExec=") + escapeStringValue(program));
            continue;
        }
        if (!line.startsWith(QLatin1String("Exec=")))
            continue;
        const QString value = line.mid(5).trimmed();
        const qsizetype space = value.indexOf(u' ');
        const QString rest = space < 0 ? QString() : value.mid(space);
        line = QString(QStringLiteral("Exec=") + platform::ipc::desktopExecArgument(program) + rest);
    }
    return lines.join(u'\n');
}
// Writes the bundle resource (its text through `transform`, when given) to target unless a file
// is there already, then runs the cache updater on the folder, when one is named.
bool installResourceIfMissing(const QString& target, const QString& resource,
                              const std::function<QString(const QString&)>& transform, const QString& updater,
                              const QString& updaterFolder, QString* error)
{
    if (QFileInfo::exists(target))
        return true;
    const QString source = platform::Bundle::main().resourcePath() + u'/' + resource;
    const QString text = readText(source);
    if (text.isEmpty()) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(source);
        return false;
    }
    if (!writeText(target, transform ? transform(text) : text, error))
        return false;
    if (!updater.isEmpty())
        runUpdater(updater, updaterFolder);
    qCInfo(lcIpc) << "installed" << target;
    return true;
}
} // namespace

namespace platform::ipc {

QString desktopExecArgument(const QString& argument)
{
    QString arg = argument;
    bool quote = arg.isEmpty();
    for (const QChar ch : arg)
        quote = quote || kReserved.contains(ch);
    if (quote) {
        QString quoted = QStringLiteral("\"");
        for (const QChar ch : arg) {
            if (kQuoteEscaped.contains(ch))
                quoted += u'\\';
            quoted += ch;
        }
        arg = QString(quoted + u'"');
    }
    arg.replace(u'%', QStringLiteral("%%"));
    return escapeStringValue(arg);
}

QString desktopExecProgram(const QString& execValue)
{
    const QString value = workspace::KeyFile::unescape(execValue).trimmed();
    QString out;
    qsizetype i = 0;
    if (value.startsWith(u'"')) {
        for (i = 1; i < value.size() && value.at(i) != u'"'; ++i) {
            if (value.at(i) == u'\\' && i + 1 < value.size() && kQuoteEscaped.contains(value.at(i + 1)))
                ++i;
            out += value.at(i);
        }
    } else {
        for (; i < value.size() && value.at(i) != u' ' && value.at(i) != u'\t'; ++i)
            out += value.at(i);
    }
    out.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return out;
}

QString desktopEntryValue(const QString& fileText, const QString& key)
{
    return workspace::KeyFile::parse(fileText.toUtf8()).rawValue(QStringLiteral("Desktop Entry"), key);
}

QString userDesktopFilePath()
{
    return QString(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                   QStringLiteral("/applications/") + ApplicationService::desktopFileName());
}

bool installDesktopFileIfMissing(const QString& program, QString* error)
{
    // Launchers find the handler of a URL scheme through the folder's cache.
    const QString target = userDesktopFilePath();
    return installResourceIfMissing(
        target, QStringLiteral("applications/") + ApplicationService::desktopFileName(),
        [&](const QString& text) { return withProgram(text, program); },
        QStringLiteral("update-desktop-database"), QFileInfo(target).absolutePath(), error);
}

QString userThumbnailerPath()
{
    return QString(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                   QStringLiteral("/thumbnailers/") + kThumbnailerName);
}

bool installThumbnailerIfMissing(const QString& previewProgram, QString* error)
{
    return installResourceIfMissing(
        userThumbnailerPath(), QStringLiteral("thumbnailers/") + kThumbnailerName,
        [&](const QString& text) { return withProgram(text, previewProgram); }, QString(), QString(), error);
}

QString userMimePackagePath()
{
    return QString(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                   QStringLiteral("/mime/packages/") + kMimePackageName);
}

bool installMimePackageIfMissing(QString* error)
{
    // File managers read the compiled database, not the packages.
    const QString target = userMimePackagePath();
    return installResourceIfMissing(target, QStringLiteral("mime/tessivar.xml"), {},
                                    QStringLiteral("update-mime-database"),
                                    QFileInfo(target).absolutePath() + QStringLiteral("/.."), error);
}

QString autostartFilePath()
{
    return QString(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                   QStringLiteral("/autostart/") + ApplicationService::desktopFileName());
}

bool isLaunchedAtLogin(const QString& program)
{
    const QString text = readText(autostartFilePath());
    if (text.isEmpty() || desktopEntryValue(text, QStringLiteral("Hidden")) == QLatin1String("true") ||
        desktopEntryValue(text, QStringLiteral("X-GNOME-Autostart-enabled")) == QLatin1String("false"))
        return false;
    return !program.isEmpty() &&
           desktopExecProgram(desktopEntryValue(text, QStringLiteral("Exec"))) == program;
}

bool setLaunchedAtLogin(bool on, const QString& program, QString* error)
{
    const QString path = autostartFilePath();
    if (on) {
        QString name = QCoreApplication::applicationName();
        if (name.isEmpty())
            name = QStringLiteral("Tessivar");
        const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
                                            "X-GNOME-Autostart-enabled=true\n")
                                 .arg(escapeStringValue(name), desktopExecArgument(program));
        return writeText(path, text, error);
    }
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    const QString text = readText(path);
    if (desktopExecProgram(desktopEntryValue(text, QStringLiteral("Exec"))) != program)
        return true;
    if (!QFile::remove(path)) {
        if (error)
            *error = QStringLiteral("cannot remove %1").arg(path);
        return false;
    }
    return true;
}

} // namespace platform::ipc
