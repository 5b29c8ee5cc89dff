#pragma once
// Command lines run by the Korn shell ("/bin/ksh"; "/bin/sh" where ksh is missing) as child processes.
// The command text is the shell's to read: callers that place outside text (paths, titles) in it quote
// it for the shell first. A command text that is the path of an existing file is run as a script.
// Standard error and, unless said otherwise, standard input are the application's.

#include <QProcess>
#include <QString>

#include <optional>

namespace stroven {

// Waits for the command and answers its standard output as UTF-8 with one trailing line feed
// removed ("" when it printed nothing); nil when it exited non-zero, was killed, could not start,
// or printed bytes that are not UTF-8.
std::optional<QString> eval_shell(const QString& command);
// The same with input written to the command's standard input, which is then closed; input and
// output flow at the same time, so a command may print before it has read everything. Also nil
// when the command printed nothing.
std::optional<QString> pipe_shell(const QString& input, const QString& command);
// Starts the command and returns at once. Its standard output is discarded. The process object
// deletes itself (deleteLater) once the child has ended; nullptr when the child did not start.
QProcess* eval_shell_bg(const QString& command);

} // namespace stroven
