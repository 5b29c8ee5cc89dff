#include "platform/scripting/Workflow.h"

#include "platform/scripting/CallBudget_p.h"
#include "platform/scripting/ProgramRunner_p.h"
#include "platform/scripting/ScriptingLog_p.h"
#include "platform/values/Values.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace platform {

namespace {

const QString kFileList = QStringLiteral("FILE_LIST");

QString argumentText(const QVariant& v)
{
    if (isString(v))
        return v.toString();
    if (isNumber(v))
        return description(v);
    if (isUrl(v)) {
        const QUrl url = v.toUrl();
        return url.isLocalFile() ? url.toLocalFile() : url.toString();
    }
    return {};
}

QStringList fileListArguments(const QVariant& argument)
{
    const QVariant files = valueForKey(argument, kFileList);
    QStringList out;
    if (isList(files)) {
        const QVariantList items = files.toList();
        for (const QVariant& item : items) {
            const QString text = argumentText(item);
            if (!text.isNull())
                out.append(text);
        }
    } else if (const QString text = argumentText(files); !text.isNull()) {
        out.append(text);
    }
    return out;
}

bool isExecutableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

Workflow::Workflow(QString path, ScriptOptions options) : m_path(std::move(path)), m_options(std::move(options)) {}

QString Workflow::executable() const
{
    const QString path = QDir::cleanPath(m_path);
    if (QFileInfo(path).isDir()) {
        const QString run = QString(path + QStringLiteral("/run"));
        return isExecutableFile(run) ? run : QString();
    }
    return isExecutableFile(path) ? path : QString();
}

QVariant Workflow::run(const QVariant& argument, ScriptError* error) const
{
    const QString program = executable();
    if (program.isEmpty()) {
        if (error)
            *error = {ScriptError::CannotRead, QString(QStringLiteral("The workflow is not executable: ") + m_path)};
        return {};
    }
    const detail::CallBudget budget(m_options.budget);
    const detail::ProgramResult result = detail::runProgram(program, fileListArguments(argument), budget,
                                                            m_options.maxOutputBytes, QFileInfo(program).absolutePath());
    if (!result.started || result.timedOut) {
        qCDebug(lcScripting) << "workflow" << m_path << (result.timedOut ? "ran out of time" : "did not start");
        if (error) {
            *error = result.timedOut ? ScriptError{ScriptError::TimedOut, QStringLiteral("The workflow ran out of time.")}
                                     : ScriptError{ScriptError::CannotRead, QStringLiteral("The workflow did not start.")};
        }
        return {};
    }
    QVariantList lines;
    const QList<QByteArray> rawLines = result.output.split('\n');
    for (QByteArray line : rawLines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            lines.append(QString::fromUtf8(line));
    }
    if (lines.isEmpty())
        return {};
    return QVariantMap{{kFileList, lines}};
}

} // namespace platform
