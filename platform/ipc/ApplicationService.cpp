#include "platform/ipc/ApplicationService.h"

#include "platform/ipc/DBusNames_p.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QDir>
#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>

#include <unistd.h>

namespace {
Q_LOGGING_CATEGORY(lcIpc, "platform.ipc", QtInfoMsg)

const char* const kIntrospection = R"(  <interface name="com.pelvaro.Tessivar">
    <method name="OpenLocation">
      <arg name="url" type="s" direction="in"/>
    </method>
    <method name="OpenFile">
      <arg name="path" type="s" direction="in"/>
      <arg name="searchText" type="s" direction="in"/>
    </method>
    <method name="RecordPasteboard"/>
  </interface>
  <interface name="org.freedesktop.Application">
    <method name="Activate">
      <arg name="platform_data" type="a{sv}" direction="in"/>
    </method>
    <method name="Open">
      <arg name="uris" type="as" direction="in"/>
      <arg name="platform_data" type="a{sv}" direction="in"/>
    </method>
    <method name="ActivateAction">
      <arg name="action_name" type="s" direction="in"/>
      <arg name="parameter" type="av" direction="in"/>
      <arg name="platform_data" type="a{sv}" direction="in"/>
    </method>
  </interface>
)";

int g_connectionCounter = 0;
} // namespace

namespace platform::ipc {

using detail::kAppInterface;
using detail::kOurInterface;

ApplicationRequestHandler::~ApplicationRequestHandler() = default;

namespace {

struct CallError
{
    QString name;
    QString text;
};

// The requests a method call asks for; a call that fits none of our methods answers an error.
std::optional<CallError> requestsFromCall(const QDBusMessage& call, QList<ApplicationRequest>* out)
{
    const QString iface = call.interface();
    const QString member = call.member();
    const QString signature = call.signature();
    const QVariantList args = call.arguments();
    const bool ours = iface.isEmpty() || iface == kOurInterface;
    const bool app = iface.isEmpty() || iface == kAppInterface;
    const bool scripting = iface.isEmpty() || iface == detail::kScriptingInterface;
    const CallError badArgs{QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                            QStringLiteral("wrong arguments for %1").arg(member)};
    using Kind = ApplicationRequest::Kind;

    if (ours && member == QLatin1String("OpenLocation")) {
        if (signature != QLatin1String("s"))
            return badArgs;
        out->append({Kind::OpenLocation, args.at(0).toString(), {}});
        return std::nullopt;
    }
    if (ours && member == QLatin1String("OpenFile")) {
        // Our working folder is not the caller's: a relative path would name some other file.
        if (signature != QLatin1String("ss") || !QDir::isAbsolutePath(args.at(0).toString()))
            return badArgs;
        out->append({Kind::OpenFile, QDir::cleanPath(args.at(0).toString()), args.at(1).toString()});
        return std::nullopt;
    }
    if (ours && member == QLatin1String("RecordPasteboard")) {
        if (!signature.isEmpty())
            return badArgs;
        out->append({Kind::RecordPasteboard, {}, {}});
        return std::nullopt;
    }
    if (scripting) {
        static const QList<QPair<QString, QString>> commands = {
            {QStringLiteral("CurrentJournal"), QStringLiteral("acjl")},
            {QStringLiteral("FrontmostJournal"), QStringLiteral("fmjl")},
            {QStringLiteral("AllJournals"), QStringLiteral("lsjl")},
        };
        for (const auto& [name, eventId] : commands) {
            if (member != name)
                continue;
            if (!signature.isEmpty())
                return badArgs;
            out->append({Kind::ScriptCommand, eventId, {}});
            return std::nullopt;
        }
        if (member == QLatin1String("Make")) {
            if (signature != QLatin1String("s"))
                return badArgs;
            out->append({Kind::ScriptCreate, args.at(0).toString(), {}});
            return std::nullopt;
        }
    }
    if (app && member == QLatin1String("Activate")) {
        if (signature != QLatin1String("a{sv}"))
            return badArgs;
        out->append({Kind::Activate, {}, {}});
        return std::nullopt;
    }
    if (app && member == QLatin1String("Open")) {
        if (signature != QLatin1String("asa{sv}"))
            return badArgs;
        const QStringList uris = args.at(0).toStringList();
        for (const QString& uri : uris) {
            const QUrl url(uri, QUrl::StrictMode);
            if (url.isLocalFile() && QDir::isAbsolutePath(url.toLocalFile()))
                out->append({Kind::OpenFile, QDir::cleanPath(url.toLocalFile()), {}});
            else
                out->append({Kind::OpenLocation, uri, {}});
        }
        return std::nullopt;
    }
    if (app && member == QLatin1String("ActivateAction")) {
        if (signature != QLatin1String("sava{sv}"))
            return badArgs;
        const QString action = args.at(0).toString();
        if (action == ApplicationService::recordPasteboardAction())
            out->append({Kind::RecordPasteboard, {}, {}});
        else if (action == ApplicationService::quitAction())
            out->append({Kind::Quit, {}, {}});
        else
            return CallError{QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                             QStringLiteral("no such action")};
        return std::nullopt;
    }
    return CallError{QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                     QStringLiteral("no method %1 in %2").arg(member, iface)};
}

} // namespace

class ServiceObject;

struct ApplicationService::Private
{
    struct Pending
    {
        QList<ApplicationRequest> requests;
        std::optional<QDBusMessage> call; // absent for our own requests
        QString connectionName;
    };

    ApplicationService* q = nullptr;
    QString serviceName;
    QString connectionName;
    bool connected = false;
    bool claimed = false;
    ApplicationRequestHandler* handler = nullptr;
    bool delivering = false;
    PeerUidLookup uidLookup;
    QString scriptingIntrospection;
    std::unique_ptr<ServiceObject> object;
    QList<Pending> queue;

    void receive(const QDBusMessage& call);
    void enqueue(Pending pending);
    void flush();
    void deliver(const Pending& pending);
    bool peerAllowed(const QString& peer);
    void disconnect();
};

class ServiceObject : public QDBusVirtualObject
{
public:
    explicit ServiceObject(ApplicationService::Private* d) : m_d(d) {}

    QString introspect(const QString& path) const override
    {
        Q_UNUSED(path);
        return QString::fromUtf8(kIntrospection) + m_d->scriptingIntrospection;
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        Q_UNUSED(connection);
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        // The bus's own interfaces are answered at once, whoever asks, before delivery starts.
        const QString iface = message.interface();
        if (iface == QLatin1String("org.freedesktop.DBus.Introspectable") ||
            iface == QLatin1String("org.freedesktop.DBus.Peer") ||
            iface == QLatin1String("org.freedesktop.DBus.Properties"))
            return false;
        m_d->receive(message);
        return true;
    }

private:
    ApplicationService::Private* m_d;
};

void ApplicationService::Private::receive(const QDBusMessage& call)
{
    QDBusConnection bus(connectionName);
    if (!peerAllowed(call.service())) {
        qCWarning(lcIpc) << "refused" << call.member() << "from" << call.service()
                         << "which runs as another user";
        bus.send(call.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                       QStringLiteral("the caller runs as another user")));
        return;
    }
    Pending pending;
    if (const std::optional<CallError> error = requestsFromCall(call, &pending.requests)) {
        bus.send(call.createErrorReply(error->name, error->text));
        return;
    }
    pending.call = call;
    pending.connectionName = connectionName;
    enqueue(std::move(pending));
}

bool ApplicationService::Private::peerAllowed(const QString& peer)
{
    std::optional<uint> uid;
    if (uidLookup) {
        uid = uidLookup(peer);
    } else if (QDBusConnectionInterface* bus = QDBusConnection(connectionName).interface()) {
        const QDBusReply<uint> reply = bus->serviceUid(peer);
        if (reply.isValid())
            uid = reply.value();
    }
    return uid && *uid == uint(::getuid());
}

void ApplicationService::Private::enqueue(Pending pending)
{
    queue.append(std::move(pending));
    flush();
}

void ApplicationService::Private::flush()
{
    // A handler may run a modal dialog; a call that arrives meanwhile comes here again and is answered
    // from inside it.
    while (delivering && handler && !queue.isEmpty())
        deliver(queue.takeFirst());
}

void ApplicationService::Private::deliver(const Pending& pending)
{
    using Kind = ApplicationRequest::Kind;
    RequestError firstError;
    std::optional<QVariant> value; // the reply's one value
    bool unsupported = false;
    for (const ApplicationRequest& r : pending.requests) {
        if (!handler)
            break;
        switch (r.kind) {
        case Kind::OpenLocation: {
            const RequestError e = handler->openLocation(r.text);
            if (e.isError() && !firstError.isError())
                firstError = e;
            break;
        }
        case Kind::OpenFile:
            handler->openFile(r.text, r.searchText);
            break;
        case Kind::Activate:
            handler->activate();
            break;
        case Kind::RecordPasteboard:
            handler->recordPasteboard();
            break;
        case Kind::Quit:
            handler->quit();
            break;
        case Kind::ScriptCommand:
        case Kind::ScriptCreate: {
            const ScriptReply reply = handler->scriptRequest(r);
            unsupported = !reply.supported;
            // D-Bus has no null: none is an empty list, or an empty dictionary for a made object.
            if (r.kind == Kind::ScriptCommand)
                value = QVariant::fromValue(reply.objects);
            else
                value = reply.objects.value(0);
            break;
        }
        }
    }
    if (!pending.call || !pending.call->isReplyRequired())
        return;
    QDBusConnection bus(pending.connectionName);
    if (unsupported) {
        bus.send(pending.call->createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"),
                                                QStringLiteral("not supported by %1").arg(pending.call->member())));
    } else if (value) {
        bus.send(pending.call->createReply(QVariantList{*value}));
    } else if (firstError.isError()) {
        QDBusMessage reply = pending.call->createErrorReply(refusedErrorName(), firstError.text);
        reply.setArguments({firstError.number});
        bus.send(reply);
    } else {
        bus.send(pending.call->createReply());
    }
}

void ApplicationService::Private::disconnect()
{
    if (!connected)
        return;
    QDBusConnection bus(connectionName);
    if (claimed && bus.interface())
        bus.interface()->unregisterService(serviceName);
    bus.unregisterObject(objectPath());
    QDBusConnection::disconnectFromBus(connectionName);
    connected = false;
    claimed = false;
}

QString ApplicationService::defaultServiceName()
{
    const QString fromEnv = qEnvironmentVariable("TESSIVAR_DBUS_NAME");
    return fromEnv.isEmpty() ? QStringLiteral("com.pelvaro.Tessivar") : fromEnv;
}

QString ApplicationService::objectPath()
{
    return QStringLiteral("/com/pelvaro/Tessivar");
}

QString ApplicationService::interfaceName()
{
    return kOurInterface;
}

QString ApplicationService::desktopFileName()
{
    return QStringLiteral("com.pelvaro.Tessivar.desktop");
}

QString ApplicationService::refusedErrorName()
{
    return QStringLiteral("com.pelvaro.Tessivar.Error.Refused");
}

QString ApplicationService::recordPasteboardAction()
{
    return QStringLiteral("record-pasteboard");
}

QString ApplicationService::quitAction()
{
    return QStringLiteral("quit");
}

ApplicationService& ApplicationService::shared()
{
    static QPointer<ApplicationService> s_shared;
    if (!s_shared)
        s_shared = new ApplicationService(defaultServiceName(), QCoreApplication::instance());
    return *s_shared;
}

ApplicationService::ApplicationService(const QString& serviceName, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>())
{
    d->q = this;
    d->serviceName = serviceName;
    d->connectionName = QStringLiteral("tessivar-ipc-service-%1").arg(++g_connectionCounter);
    d->object = std::make_unique<ServiceObject>(d.get());
    // Without it a list of dictionaries has no D-Bus signature and the reply cannot be sent.
    qDBusRegisterMetaType<QList<QVariantMap>>();
}

ApplicationService::~ApplicationService()
{
    // Calls that were never answered get an error instead of waiting for their time-out.
    for (const Private::Pending& p : std::as_const(d->queue)) {
        if (p.call && p.call->isReplyRequired())
            QDBusConnection(p.connectionName)
                .send(p.call->createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NoServer"),
                                               QStringLiteral("the application is quitting")));
    }
    d->disconnect();
}

QString ApplicationService::serviceName() const
{
    return d->serviceName;
}

ApplicationService::Claim ApplicationService::claim()
{
    if (d->claimed)
        return Claim::Claimed;
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, d->connectionName);
    if (!bus.isConnected() || !bus.interface()) {
        qCInfo(lcIpc) << "no session bus; running alone";
        QDBusConnection::disconnectFromBus(d->connectionName);
        return Claim::NoBus;
    }
    d->connected = true;
    if (!bus.registerVirtualObject(objectPath(), d->object.get())) {
        qCWarning(lcIpc) << "could not register" << objectPath();
        d->disconnect();
        return Claim::NoBus;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(d->serviceName, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        d->claimed = true;
        return Claim::Claimed;
    }
    const bool held = bus.interface()->isServiceRegistered(d->serviceName).value();
    if (!held)
        qCWarning(lcIpc) << "could not own" << d->serviceName << reply.error().message();
    d->disconnect();
    return held ? Claim::HeldByOther : Claim::NoBus;
}

bool ApplicationService::isClaimed() const
{
    return d->claimed;
}

void ApplicationService::setHandler(ApplicationRequestHandler* handler)
{
    d->handler = handler;
    // Not from here: a delegate sets itself while it is still being made.
    QMetaObject::invokeMethod(
        this, [this] { d->flush(); }, Qt::QueuedConnection);
}

ApplicationRequestHandler* ApplicationService::handler() const
{
    return d->handler;
}

void ApplicationService::startDelivery()
{
    d->delivering = true;
    d->flush();
}

bool ApplicationService::isDelivering() const
{
    return d->delivering;
}

void ApplicationService::post(const QList<ApplicationRequest>& requests)
{
    if (!requests.isEmpty())
        d->enqueue({requests, std::nullopt, {}});
}

int ApplicationService::pendingCount() const
{
    return int(d->queue.size());
}

void ApplicationService::setScriptingInterface(const QString& xml)
{
    const qsizetype begin = xml.indexOf(QLatin1String("<interface"));
    const qsizetype end = xml.lastIndexOf(QLatin1String("</interface>"));
    d->scriptingIntrospection = begin >= 0 && end > begin
                                    ? QString(u"  " + xml.mid(begin, end - begin + 12) + u'\n')
                                    : QString();
}

void ApplicationService::setPeerUidLookup(PeerUidLookup lookup)
{
    d->uidLookup = std::move(lookup);
}

} // namespace platform::ipc
