#pragma once
// Reads an XML-RPC method call ("methodCall", "methodName", "params") or a bare "value" document into the
// method name and the parameters. No DTD and no external entities are read.

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace stroven {

class XMLRPCEventBasedParser
{
public:
    explicit XMLRPCEventBasedParser(const QByteArray& data) : m_data(data) {}

    // The parameters (the value of a bare value document); nil when the document does not parse.
    QVariant parse();

    QString methodName() const { return m_methodName; }
    bool isFault() const { return m_isFault; }
    QString errorString() const { return m_error; }

    // The XML-RPC encoding of a value ("<value>…</value>"), without a response wrapper.
    static QString encodeValue(const QVariant& value);

private:
    QByteArray m_data;
    QString m_methodName;
    QString m_error;
    bool m_isFault = false;
};

} // namespace stroven
