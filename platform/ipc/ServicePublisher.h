#pragma once
// Announces a TCP service on the local network. The real publisher asks Avahi over the system D-Bus;
// the fake one keeps what it was asked, for tests.

#include <QObject>
#include <QString>

#include <memory>

namespace platform {

class ServicePublisher : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // type is the full service type ("_http._tcp"). Returns at once; the outcome comes as a signal.
    // A second publish replaces the first.
    virtual void publish(const QString& name, const QString& type, const QString& domain, quint16 port) = 0;
    // Stops announcing; nothing is signalled afterwards.
    virtual void withdraw() = 0;

signals:
    // name is the name actually published (another one after a collision).
    void published(const QString& name);
    void failed(const QString& error);
};

// Avahi on the system bus, unless TESSIVAR_SERVICE_PUBLISHER is "fake".
std::unique_ptr<ServicePublisher> createServicePublisher();
// Avahi on the system bus, or on the bus at the given D-Bus address.
std::unique_ptr<ServicePublisher> createAvahiServicePublisher(const QString& busAddress = QString());

class FakeServicePublisher : public ServicePublisher
{
    Q_OBJECT
public:
    using ServicePublisher::ServicePublisher;

    void publish(const QString& name, const QString& type, const QString& domain, quint16 port) override
    {
        m_name = name;
        m_type = type;
        m_domain = domain;
        m_port = port;
        m_publishing = true;
        ++m_publishCount;
    }
    void withdraw() override { m_publishing = false; }

    bool isPublishing() const { return m_publishing; }
    int publishCount() const { return m_publishCount; }
    QString name() const { return m_name; }
    QString type() const { return m_type; }
    QString domain() const { return m_domain; }
    quint16 port() const { return m_port; }

private:
    QString m_name, m_type, m_domain;
    quint16 m_port = 0;
    bool m_publishing = false;
    int m_publishCount = 0;
};

} // namespace platform
