// Publishing through Avahi's D-Bus interface: a new entry group, AddService, Commit; the group's
// StateChanged tells whether the name was taken. On a collision Avahi's alternative name is tried.

#include "platform/ipc/ServicePublisher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QUuid>

namespace {
Q_LOGGING_CATEGORY(lcPublisher, "platform.ipc", QtInfoMsg)

const QString avahiService = QStringLiteral("org.freedesktop.Avahi");
const QString serverInterface = QStringLiteral("org.freedesktop.Avahi.Server");
const QString groupInterface = QStringLiteral("org.freedesktop.Avahi.EntryGroup");
constexpr int anyInterface = -1; // AVAHI_IF_UNSPEC
constexpr int anyProtocol = -1;  // AVAHI_PROTO_UNSPEC

enum GroupState { Uncommitted = 0, Registering = 1, Established = 2, Collision = 3, Failure = 4 };
} // namespace

namespace platform {

class AvahiServicePublisher : public ServicePublisher
{
    Q_OBJECT
public:
    explicit AvahiServicePublisher(const QString& busAddress)
        : m_bus(busAddress.isEmpty() ? QDBusConnection::systemBus()
                                     : QDBusConnection::connectToBus(
                                           busAddress, QStringLiteral("tessivar-publisher-") +
                                                           QUuid::createUuid().toString(QUuid::Id128)))
    {
        qDBusRegisterMetaType<QList<QByteArray>>();
        if (!busAddress.isEmpty())
            m_ownConnection = m_bus.name();
    }

    ~AvahiServicePublisher() override
    {
        withdraw();
        if (!m_ownConnection.isEmpty())
            QDBusConnection::disconnectFromBus(m_ownConnection);
    }

    void publish(const QString& name, const QString& type, const QString& domain, quint16 port) override
    {
        withdraw();
        ++m_generation;
        m_name = name;
        m_type = type;
        m_domain = domain;
        m_port = port;
        if (!m_bus.isConnected()) {
            emit failed(QStringLiteral("no system bus"));
            return;
        }
        const int generation = m_generation;
        call(QStringLiteral("/"), serverInterface, QStringLiteral("EntryGroupNew"), {},
             [this, generation](const QDBusMessage& reply) {
                 if (generation != m_generation)
                     return;
                 m_group = reply.arguments().value(0).value<QDBusObjectPath>().path();
                 if (m_group.isEmpty())
                     return fail(QStringLiteral("Avahi answered no entry group"));
                 m_bus.connect(avahiService, m_group, groupInterface, QStringLiteral("StateChanged"), this,
                               SLOT(onStateChanged(int, QString)));
                 addAndCommit();
             });
    }

    void withdraw() override
    {
        ++m_generation;
        if (m_group.isEmpty())
            return;
        m_bus.disconnect(avahiService, m_group, groupInterface, QStringLiteral("StateChanged"), this,
                         SLOT(onStateChanged(int, QString)));
        m_bus.asyncCall(
            QDBusMessage::createMethodCall(avahiService, m_group, groupInterface, QStringLiteral("Free")));
        m_group.clear();
    }

private slots:
    void onStateChanged(int state, const QString& error)
    {
        if (m_group.isEmpty())
            return;
        switch (state) {
        case Established:
            emit published(m_name);
            break;
        case Collision:
            renameAfterCollision();
            break;
        case Failure:
            fail(error.isEmpty() ? QStringLiteral("Avahi failed to publish") : error);
            break;
        default:
            break;
        }
    }

private:
    void addAndCommit()
    {
        const int generation = m_generation;
        const QVariantList args{anyInterface,
                                anyProtocol,
                                0u,
                                m_name,
                                m_type,
                                m_domain,
                                QString(),
                                QVariant::fromValue(m_port),
                                QVariant::fromValue(QList<QByteArray>())};
        call(m_group, groupInterface, QStringLiteral("AddService"), args,
             [this, generation](const QDBusMessage&) {
                 if (generation == m_generation)
                     call(m_group, groupInterface, QStringLiteral("Commit"), {}, [](const QDBusMessage&) {});
             });
    }

    void renameAfterCollision()
    {
        const int generation = m_generation;
        call(QStringLiteral("/"), serverInterface, QStringLiteral("GetAlternativeServiceName"), {m_name},
             [this, generation](const QDBusMessage& reply) {
                 if (generation != m_generation)
                     return;
                 const QString next = reply.arguments().value(0).toString();
                 if (next.isEmpty() || next == m_name)
                     return fail(QStringLiteral("no other name for %1").arg(m_name));
                 qCInfo(lcPublisher).noquote() << "service name" << m_name << "taken; trying" << next;
                 m_name = next;
                 call(m_group, groupInterface, QStringLiteral("Reset"), {},
                      [this, generation](const QDBusMessage&) {
                          if (generation == m_generation)
                              addAndCommit();
                      });
             });
    }

    void fail(const QString& error)
    {
        withdraw();
        emit failed(error);
    }

    template <typename Done>
    void call(const QString& path, const QString& interface, const QString& method, const QVariantList& args,
              Done done)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(avahiService, path, interface, method);
        message.setArguments(args);
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
        const int generation = m_generation;
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, watcher, done, generation, method]() {
                    watcher->deleteLater();
                    if (generation != m_generation)
                        return;
                    const QDBusMessage reply = watcher->reply();
                    if (reply.type() == QDBusMessage::ErrorMessage)
                        return fail(method + QStringLiteral(": ") + reply.errorName() + QStringLiteral(" ") +
                                    reply.errorMessage());
                    done(reply);
                });
    }

    QDBusConnection m_bus;
    QString m_ownConnection;
    QString m_group;
    QString m_name, m_type, m_domain;
    quint16 m_port = 0;
    int m_generation = 0;
};

std::unique_ptr<ServicePublisher> createAvahiServicePublisher(const QString& busAddress)
{
    return std::make_unique<AvahiServicePublisher>(busAddress);
}

std::unique_ptr<ServicePublisher> createServicePublisher()
{
    if (qEnvironmentVariable("TESSIVAR_SERVICE_PUBLISHER") == QLatin1String("fake"))
        return std::make_unique<FakeServicePublisher>();
    return createAvahiServicePublisher();
}

} // namespace platform

#include "ServicePublisher_avahi.moc"
