#pragma once
// The running instance on the session bus: it owns the bus name, answers our own interface and the
// desktop's org.freedesktop.Application at one object path, and hands each call to the handler (the
// application's delegate). Calls from a peer that runs as another Unix user are refused. The bus's
// standard interfaces (Introspectable, Peer, Properties) are answered at once, by Qt.
//
// Requests wait in a queue until startDelivery(): the program claims the name early, before its
// delegate exists, and what arrives meanwhile (a file from the command line, a second start) is
// answered once the delegate has finished launching.

#include "platform/ipc/ApplicationRequestHandler.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform::ipc {

class ApplicationService : public QObject
{
    Q_OBJECT
public:
    enum class Claim {
        Claimed,     // we are the running instance
        HeldByOther, // another process owns the name: hand the request over to it
        NoBus,       // no session bus: run alone
    };

    // "com.pelvaro.Tessivar", or $TESSIVAR_DBUS_NAME when set (tests run many instances on one bus).
    static QString defaultServiceName();
    static QString objectPath();      // "/com/pelvaro/Tessivar"
    static QString interfaceName();   // "com.pelvaro.Tessivar"
    static QString desktopFileName(); // "com.pelvaro.Tessivar.desktop"
    // A URL the handler refused: the message is the error's text, the first argument its number.
    static QString refusedErrorName();
    // The desktop action (and ActivateAction name) of the Services entry.
    static QString recordPasteboardAction(); // "record-pasteboard"
    static QString quitAction();             // "quit"

    // The process-wide service under defaultServiceName(), made on first use.
    static ApplicationService& shared();

    explicit ApplicationService(const QString& serviceName = defaultServiceName(), QObject* parent = nullptr);
    ~ApplicationService() override;

    QString serviceName() const;

    // Registers the object on a connection of its own and asks for the name without queueing.
    Claim claim();
    bool isClaimed() const;

    // nullptr detaches the handler; requests then wait again. What waits for a new handler is handed
    // to it from the event loop.
    void setHandler(ApplicationRequestHandler* handler);
    ApplicationRequestHandler* handler() const;
    // Answers what waits, in order, and from now on every request at once.
    void startDelivery();
    bool isDelivering() const;
    // Requests of our own (the command line), answered like the bus's.
    void post(const QList<ApplicationRequest>& requests);
    int pendingCount() const;

    // The scripting interface's description (an introspection document holding one interface), shown
    // beside ours. Its calls are answered whether or not it is set.
    void setScriptingInterface(const QString& xml);

    // The Unix user of a bus peer, nothing when unknown. The default asks the bus.
    using PeerUidLookup = std::function<std::optional<uint>(const QString& peer)>;
    void setPeerUidLookup(PeerUidLookup lookup);

    struct Private;

private:
    std::unique_ptr<Private> d;
};

} // namespace platform::ipc
