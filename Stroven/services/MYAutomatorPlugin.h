#pragma once
// A workflow plug-in (".workflow"): an executable file, or a folder holding an executable "run",
// given the argument's FILE_LIST as its arguments.

#include "Stroven/services/MYPlugin.h"

namespace stroven {

class MYAutomatorPlugin : public MYPlugin
{
public:
    explicit MYAutomatorPlugin(const QString& path);

    // Whatever the subroutine name: runs the workflow with the argument's FILE_LIST (none when the
    // argument has none) and answers {FILE_LIST: its output lines}, or nil when it gave no output,
    // failed or ran out of time. Errors are not reported.
    QVariant executeSubroutineWithArgs(const QString& name, const QVariant& argument) override;
};

} // namespace stroven
