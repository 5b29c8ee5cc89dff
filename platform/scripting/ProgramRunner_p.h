#pragma once
// Runs a program with an argument list (never through a shell) within a call's budget.

#include "platform/scripting/CallBudget_p.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform::detail {

struct ProgramResult {
    bool started = false;
    bool exited = false;   // ran to its own normal exit
    bool timedOut = false; // killed when the budget ran out
    int exitCode = -1;
    QByteArray output;     // standard output, at most maxOutputBytes of it
};

// Standard input is empty and standard error discarded. The program runs in a process group of its
// own, and the whole group is killed when the budget runs out.
ProgramResult runProgram(const QString& program, const QStringList& arguments, const CallBudget& budget,
                         qint64 maxOutputBytes, const QString& workingFolder = QString());

} // namespace platform::detail
