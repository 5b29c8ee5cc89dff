#include "Stroven/HTTPServer/XMLRPCEventBasedParser.h"

#include <QDateTime>

#include <gtest/gtest.h>

using stroven::XMLRPCEventBasedParser;

namespace {

QVariant read(const QByteArray& xml, QString* method = nullptr)
{
    XMLRPCEventBasedParser parser(xml);
    const QVariant value = parser.parse();
    if (method)
        *method = parser.methodName();
    return value;
}

TEST(XMLRPCEventBasedParser, CompactAndIndentedCallsGiveTheSameMethodAndParameters)
{
    const QByteArray compact =
        "<methodCall><methodName>a.b</methodName><params><param><value><i4>1</i4></value>"
        "</param></params></methodCall>";
    const QByteArray indented =
        "<?xml version=\"1.0\"?>\n<methodCall>\n  <methodName>\n    a.b\n  </methodName>\n"
        "  <params>\n    <param>\n      <value><int>1</int></value>\n    </param>\n"
        "  </params>\n</methodCall>\n";
    for (const QByteArray& xml : {compact, indented}) {
        QString method;
        EXPECT_EQ(read(xml, &method), QVariantList{1}) << xml.toStdString();
        EXPECT_EQ(method, QStringLiteral("a.b"));
    }
}

TEST(XMLRPCEventBasedParser, ValuesOfEveryType)
{
    struct Row
    {
        QByteArray xml;
        QVariant expected;
    };
    const QList<Row> rows{
        {"<value><int>-3</int></value>", qint64(-3)},
        {"<value><double>2.5</double></value>", 2.5},
        {"<value><boolean>1</boolean></value>", true},
        {"<value><boolean>true</boolean></value>", false},
        {"<value><string>  padded\n</string></value>", QStringLiteral("padded")},
        {"<value>untyped</value>", QStringLiteral("untyped")},
        {"<value><base64>aGk=</base64></value>", QByteArray("hi")},
        {"<value><dateTime.iso8601>20261219T04:49:42</dateTime.iso8601></value>",
         QDateTime(QDate(2026, 12, 19), QTime(4, 49, 42), Qt::UTC)},
        {"<value><dateTime.iso8601>2026-12-19T04:49:42</dateTime.iso8601></value>",
         QDateTime(QDate(2026, 12, 19), QTime(4, 49, 42), Qt::UTC)},
        {"<value><array><data><value><int>1</int></value><value><array><data><value>x</value></data></array>"
         "</value></data></array></value>",
         QVariantList{qint64(1), QVariantList{QStringLiteral("x")}}},
        {"<value><struct><member><name>k</name><value><string>v</string></value></member>"
         "<member><name>n</name><value><struct></struct></value></member></struct></value>",
         QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}, {QStringLiteral("n"), QVariantMap()}}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(read(row.xml), row.expected) << row.xml.toStdString();
}

TEST(XMLRPCEventBasedParser, DocumentsThatDoNotParseAnswerNil)
{
    QByteArray deep = "<value>";
    for (int i = 0; i < 300; ++i)
        deep += "<array><data><value>";
    const QList<QByteArray> rows{
        "",
        "<methodCall><methodName>a</methodName>",
        "<value><base64>a</base64></value>",
        "<!DOCTYPE v [<!ENTITY e \"x\">]><value>&e;</value>",
        "<html/>",
        deep,
    };
    for (const QByteArray& xml : rows)
        EXPECT_FALSE(read(xml).isValid()) << xml.left(80).toStdString();
}

TEST(XMLRPCEventBasedParser, EncodedValuesReadBackTheSame)
{
    const QVariantMap value{
        {QStringLiteral("list"), QVariantList{qint64(1), 2.5, true, QStringLiteral("<&>")}},
        {QStringLiteral("data"), QByteArray("\x00\x01", 2)},
        {QStringLiteral("when"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC)}};
    const QString xml = XMLRPCEventBasedParser::encodeValue(value);
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<value><struct><member><name>data</name><value><base64>")));
    EXPECT_EQ(read(xml.toUtf8()), value);
}

} // namespace
