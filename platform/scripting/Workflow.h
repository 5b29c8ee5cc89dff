#pragma once
// Workflow plug-ins: a program (an executable file, or a folder holding an executable "run") that gets
// the record's FILE_LIST as its arguments and answers with lines on its standard output.

#include "platform/scripting/Script.h"

#include <QString>
#include <QVariant>

namespace platform {

class Workflow
{
public:
    explicit Workflow(QString path, ScriptOptions options = defaultScriptOptions());

    const QString& path() const { return m_path; }
    // The program that runs: the path itself, or "run" inside the folder; empty when not executable.
    QString executable() const;

    // Runs the program with the argument's FILE_LIST as its argument list (a text is one argument, a
    // list gives one per text, number or file URL; no FILE_LIST gives none), within the budget. Answers
    // {FILE_LIST: [the output's non-empty lines]}, or nil when there are none, the program cannot be
    // started or it runs out of time (error set for the last two). Its exit status is ignored.
    QVariant run(const QVariant& argument, ScriptError* error = nullptr) const;

private:
    QString m_path;
    ScriptOptions m_options;
};

} // namespace platform
