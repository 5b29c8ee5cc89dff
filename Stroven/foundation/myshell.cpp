#include "Stroven/foundation/myshell.h"

#include "Stroven/foundation/myfiles.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace stroven {

namespace {

QString shellProgram()
{
    static const QString korn = QStringLiteral("/bin/ksh");
    return QFileInfo(korn).isExecutable() ? korn : QStringLiteral("/bin/sh");
}

void prepare(QProcess& process, const QString& command)
{
    process.setProgram(shellProgram());
    if (file_exists(command))
        process.setArguments(
            {QFileInfo(path_standardized(command)).absoluteFilePath()}); // never read as an option
    else
        process.setArguments({QStringLiteral("-c"), command});
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

std::optional<QString> waitForOutput(QProcess& process, bool nilWhenSilent)
{
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    QByteArray bytes = process.readAllStandardOutput();
    if (bytes.isEmpty() && nilWhenSilent)
        return std::nullopt;
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    if (text.isNull())
        text = QStringLiteral("");
    return text;
}

} // namespace

std::optional<QString> eval_shell(const QString& command)
{
    QProcess process;
    prepare(process, command);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start(QIODevice::ReadOnly);
    return waitForOutput(process, false);
}

std::optional<QString> pipe_shell(const QString& input, const QString& command)
{
    QProcess process;
    prepare(process, command);
    process.start(QIODevice::ReadWrite);
    // Written as the child reads, while waitForFinished also drains its output.
    process.write(input.toUtf8());
    process.closeWriteChannel();
    return waitForOutput(process, true);
}

QProcess* eval_shell_bg(const QString& command)
{
    auto* process = new QProcess;
    prepare(*process, command);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start();
    if (!process->waitForStarted(-1)) {
        delete process;
        return nullptr;
    }
    return process;
}

} // namespace stroven
