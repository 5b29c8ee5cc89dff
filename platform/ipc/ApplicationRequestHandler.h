#pragma once
// What other programs (and a second start of ours) ask the running instance, and the object that
// answers: the application's delegate. Requests come from the session bus or from our own command line.

#include <QList>
#include <QString>
#include <QVariantMap>

namespace platform::ipc {

struct ApplicationRequest
{
    enum class Kind {
        OpenLocation,     // text: a URL as sent, parsed by the handler
        OpenFile,         // text: an absolute path; searchText: the search that came with it
        Activate,         // bring the application to the front
        RecordPasteboard, // the Services entry: record what the clipboard holds
        Quit,             // the Quit command, as the program's own menu gives it
        ScriptCommand,    // text: the command's event id ("acjl", "fmjl", "lsjl"); answered with objects
        ScriptCreate,     // text: the class of the object a script makes; answered with it
    };
    Kind kind = Kind::Activate;
    QString text;
    QString searchText;

    friend bool operator==(const ApplicationRequest&, const ApplicationRequest&) = default;
};

// A refused request: an error number and its text. Number 0 means no error.
struct RequestError
{
    int number = 0;
    QString text;

    bool isError() const { return number != 0; }
};

// What a scripting request answers: the objects' specifiers (dictionaries of plain values). A
// command that cannot be done here answers supported = false.
struct ScriptReply
{
    QList<QVariantMap> objects;
    bool supported = true;
};

class ApplicationRequestHandler
{
public:
    virtual ~ApplicationRequestHandler();

    virtual RequestError openLocation(const QString& url) = 0;
    virtual void openFile(const QString& path, const QString& searchText) = 0;
    virtual void activate() = 0;
    virtual void recordPasteboard() = 0;
    virtual void quit() = 0;
    // Scripting: by default nothing can be done.
    virtual ScriptReply scriptRequest(const ApplicationRequest& request)
    {
        Q_UNUSED(request);
        return {{}, false};
    }
};

} // namespace platform::ipc
