#pragma once
// Script plug-ins: JavaScript texts run in process, one engine per script. Loading runs the script's top
// level once, which defines its handlers (global functions); a call then runs one handler by name,
// found without regard to letter case, with its arguments and result passed as descriptors.
//
// Every run (the top level, each handler call) has a time budget shared by whatever it asks of the
// global `host` object. When the budget runs out the script is interrupted, its programs are killed,
// its D-Bus calls time out, and the run answers nothing.
//
// A script the program cannot trust runs in a helper process of its own (ScriptOptions::ownProcess):
// an interrupt is seen only between instructions, and one instruction can allocate gigabytes, so
// there the helper is killed when the budget ends or its memory passes the limit, and nothing it
// allocated stays behind. Its globals then start afresh: the next call runs the top level again.
//
// host (frozen; every function answers null when it cannot answer):
//   host.home                            the user's home folder
//   host.configHome                      the user's configuration folder ($XDG_CONFIG_HOME or ~/.config)
//   host.frontWindow()                   {title, pid, windowId, wmClass, wmInstance, properties,
//                                         executable, commandLine, cwd, children} or null
//   host.windows()                       [{title, pid, windowId, wmClass, wmInstance}] of the application
//                                        windows, front to back (DesktopWindows.h)
//   host.activateWindow(windowId)        asks for one of them to come to the front; true when asked
//   host.process(pid)                    {pid, executable, commandLine, cwd, children} or null
//   host.children(pid)                   [process objects of the direct children]
//   host.readFile(path)                  the text of a regular file no bigger than the size cap
//   host.listFolder(path)                [names], sorted in byte order, "." and ".." left out
//   host.stat(path)                      {type: "file" | "folder" | "other", size, modified}
//   host.run(program, [args])            standard output of a program run with an argument list
//   host.dbus(service, path, interface, method, [args])   [reply values] of a session-bus call
//   host.queryDatabaseCopy(path, sql, [params])  [rows] of one reading statement on a private copy of
//                                        an SQLite file another program holds (DatabaseCopy_p.h)
// Paths must be absolute; children are process ids.

#include "platform/scripting/Descriptor.h"
#include "platform/scripting/FrontWindowInfo.h"

#include <QString>

#include <chrono>
#include <memory>

namespace platform {

struct ScriptError {
    // Codes as script runtimes publish them.
    enum Number : int {
        None = 0,
        CannotRead = -43,
        OutOfMemory = -108,
        HandlerNotFound = -1708,
        TimedOut = -1712,
        RuntimeError = -2700,
        SyntaxError = -2740,
    };
    int number = None;
    QString message;

    bool isError() const { return number != None; }
};

struct ScriptOptions {
    // One run's time, for everything it does.
    std::chrono::milliseconds budget{2000};
    // Empty: the process-wide provider (frontWindowInfoProvider()) at the time of the request.
    std::shared_ptr<FrontWindowInfoProvider> frontWindow;
    qint64 maxFileBytes = 1 << 20;   // host.readFile
    qint64 maxOutputBytes = 1 << 20; // captured program output
    // Run in a helper process, killed at the end of the budget or when its resident memory passes
    // maxMemoryBytes.
    bool ownProcess = false;
    qint64 maxMemoryBytes = qint64(256) << 20;
};

// What scripts and workflows are made with unless told otherwise. Main thread only.
ScriptOptions defaultScriptOptions();
void setDefaultScriptOptions(const ScriptOptions& options);

class Script
{
public:
    // The script in the file, not yet compiled; nothing (and error set) when the file cannot be read.
    static std::unique_ptr<Script> fromFile(const QString& path, ScriptError* error = nullptr,
                                            const ScriptOptions& options = defaultScriptOptions());
    explicit Script(QString source, QString fileName = QString(), ScriptOptions options = defaultScriptOptions());
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // Runs the top level once. False when the text does not compile, its top level throws or it runs out
    // of time; such a script answers nothing from then on. Later calls answer the first outcome.
    bool compile(ScriptError* error = nullptr);
    bool isCompiled() const;

    // Compiles when needed and answers the top level's value; no descriptor when it gave none or failed.
    Descriptor execute(ScriptError* error = nullptr);

    // Runs a subroutine call event (subroutineEvent): the handler named by its "snam" text, called with
    // the items of its direct parameter. No descriptor when the script fails, has no such handler, runs
    // out of time (error set), or the handler returns nothing (error not set).
    Descriptor executeAppleEvent(const Descriptor& event, ScriptError* error = nullptr);

    const QString& fileName() const;
    const ScriptOptions& options() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The event that calls a handler: class "ascr", id "psbr", addressed to the current process, the name
// lower-cased as text under "snam" and the argument list as the direct parameter ("----").
Descriptor subroutineEvent(const QString& handlerName, const Descriptor& arguments);

} // namespace platform
