#include "Stroven/HTTPServer/XMLRPCEventBasedParser.h"

#include "Stroven/HTTPServer/XMLRPCEventBasedParserDelegate.h"
#include "Stroven/foundation/Base64.h"
#include "Stroven/foundation/CodecError.h"
#include "Stroven/foundation/NSString_ext.h"
#include "Stroven/foundation/mymacros.h"
#include "platform/values/Values.h"

#include <QDateTime>
#include <QXmlStreamReader>

#include <limits>
#include <memory>
#include <vector>

namespace stroven {

namespace {

using Reader = XMLRPCEventBasedParserDelegate;

// Deeper documents are refused: nested values are freed recursively.
constexpr std::size_t maxDepth = 256;

Reader::ValueType valueTypeFor(QStringView name)
{
    if (name == u"int" || name == u"i4")
        return Reader::ValueType::Integer;
    if (name == u"double")
        return Reader::ValueType::Double;
    if (name == u"boolean")
        return Reader::ValueType::Boolean;
    if (name == u"string")
        return Reader::ValueType::String;
    if (name == u"dateTime.iso8601")
        return Reader::ValueType::Date;
    if (name == u"base64")
        return Reader::ValueType::Base64;
    return Reader::ValueType::None;
}

QDateTime readDate(const QString& text)
{
    const QString t = NSString_ext::trim(text);
    QDateTime d = string_to_date_gmt(t, QStringLiteral("yyyyMMdd'T'HH:mm:ss"));
    if (!d.isValid())
        d = string_to_date_gmt(t, QStringLiteral("yyyy'-'MM'-'dd'T'HH:mm:ss"));
    return d;
}

// Converts a typed element's text; false when the text cannot be that type.
bool convert(Reader& reader, const QString& text)
{
    switch (reader.valueType()) {
    case Reader::ValueType::Integer:
        reader.setScalar(platform::integerValue(text));
        return true;
    case Reader::ValueType::Double:
        reader.setScalar(platform::doubleValue(text));
        return true;
    case Reader::ValueType::Boolean:
        reader.setScalar(text == u"1");
        return true;
    case Reader::ValueType::String:
        reader.setScalar(NSString_ext::trim(text));
        return true;
    case Reader::ValueType::Date:
        reader.setScalar(readDate(text));
        return true;
    case Reader::ValueType::Base64:
        try {
            reader.setScalar(Base64::dataFromBasex64String(NSString_ext::trim(text)));
        } catch (const CodecError&) {
            return false;
        }
        return true;
    case Reader::ValueType::None:
        return true;
    }
    return true;
}

QString encodeScalar(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return QStringLiteral("<boolean>%1</boolean>").arg(value.toBool() ? 1 : 0);
    const bool floating = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
    if (platform::isNumber(value) && !floating) {
        const qint64 n = value.toLongLong();
        if (n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max())
            return QStringLiteral("<int>%1</int>").arg(n);
        return QStringLiteral("<double>%1</double>").arg(double(n), 0, 'g', 17);
    }
    if (floating)
        return QStringLiteral("<double>%1</double>").arg(value.toDouble(), 0, 'g', 17);
    if (value.typeId() == QMetaType::QDateTime)
        return QStringLiteral("<dateTime.iso8601>") +
               format_date_gmt(value.toDateTime(), QStringLiteral("yyyyMMdd'T'HH:mm:ss")) +
               QStringLiteral("</dateTime.iso8601>");
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("<base64>") + Base64::basex64EncodedString(value.toByteArray()) +
               QStringLiteral("</base64>");
    if (platform::isNilOrNull(value))
        return QStringLiteral("<string></string>");
    return QStringLiteral("<string>") + NSString_ext::XMLEncodedString(value.toString()) +
           QStringLiteral("</string>");
}

void encode(const QVariant& value, QString& out, std::size_t depth)
{
    out += QStringLiteral("<value>");
    if (depth >= maxDepth) {
        out += QStringLiteral("<string></string>");
    } else if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        out += QStringLiteral("<array><data>");
        for (const QVariant& element : value.toList())
            encode(element, out, depth + 1);
        out += QStringLiteral("</data></array>");
    } else if (value.typeId() == QMetaType::QVariantMap) {
        out += QStringLiteral("<struct>");
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            out += QStringLiteral("<member><name>") + NSString_ext::XMLEncodedString(it.key()) +
                   QStringLiteral("</name>");
            encode(it.value(), out, depth + 1);
            out += QStringLiteral("</member>");
        }
        out += QStringLiteral("</struct>");
    } else {
        out += encodeScalar(value);
    }
    out += QStringLiteral("</value>");
}

} // namespace

QVariant XMLRPCEventBasedParser::parse()
{
    m_methodName.clear();
    m_error.clear();
    m_isFault = false;

    QXmlStreamReader xml(m_data);
    std::vector<std::unique_ptr<Reader>> stack;
    std::unique_ptr<Reader> root;
    bool rootDone = false;

    auto fail = [this](const QString& why) {
        m_error = why;
        return QVariant();
    };

    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            return fail(QStringLiteral("document type declarations are not read"));
        case QXmlStreamReader::StartElement: {
            const QStringView name = xml.name();
            Reader* current = stack.empty() ? nullptr : stack.back().get();
            if (!current) {
                if (rootDone || (name != u"methodCall" && name != u"value" && name != u"methodResponse"))
                    return fail(QStringLiteral("not an XML-RPC document"));
                // A bare value document: the root reader is that value's reader.
                stack.push_back(std::make_unique<Reader>(name == u"value" ? Reader::ElementType::Value
                                                                          : Reader::ElementType::Root));
                break;
            }
            if (stack.size() >= maxDepth)
                return fail(QStringLiteral("nested too deeply"));
            if (name == u"fault") {
                m_isFault = true;
            } else if (name == u"array" || name == u"params") {
                current->makeArray();
            } else if (name == u"struct") {
                current->makeStruct();
            } else if (name == u"value") {
                stack.push_back(std::make_unique<Reader>(Reader::ElementType::Value, current));
            } else if (name == u"member") {
                stack.push_back(std::make_unique<Reader>(Reader::ElementType::Member, current));
            } else if (name == u"name") {
                stack.push_back(std::make_unique<Reader>(Reader::ElementType::Name, current));
            } else if (const auto type = valueTypeFor(name); type != Reader::ValueType::None) {
                current->setValueType(type);
                current->clearText();
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (!stack.empty())
                stack.back()->appendText(xml.text().toString());
            break;
        case QXmlStreamReader::EndElement: {
            if (stack.empty())
                break;
            const QStringView name = xml.name();
            Reader* current = stack.back().get();
            if (name == u"methodName" && current->elementType() == Reader::ElementType::Root) {
                m_methodName = NSString_ext::trim(current->text());
                current->clearText();
            } else if (valueTypeFor(name) != Reader::ValueType::None &&
                       current->valueType() == valueTypeFor(name)) {
                if (!convert(*current, current->text()))
                    return fail(QStringLiteral("bad %1 value").arg(name));
            } else if (name == u"value" || name == u"member" || name == u"name" || name == u"methodCall" ||
                       name == u"methodResponse") {
                std::unique_ptr<Reader> done = std::move(stack.back());
                stack.pop_back();
                Reader* parent = stack.empty() ? nullptr : stack.back().get();
                if (!parent) {
                    root = std::move(done);
                    rootDone = true;
                } else if (done->elementType() == Reader::ElementType::Name) {
                    parent->setKey(NSString_ext::trim(done->text()));
                } else if (done->elementType() == Reader::ElementType::Member) {
                    if (parent->isStruct())
                        parent->setObjectForKey(done->value(), done->key());
                } else if (parent->elementType() == Reader::ElementType::Member) {
                    parent->setScalar(done->value());
                } else if (parent->isArray()) {
                    parent->addObject(done->value());
                } else {
                    parent->setScalar(done->value());
                }
            }
            break;
        }
        default:
            break;
        }
    }
    if (xml.hasError())
        return fail(xml.errorString());
    if (!root)
        return fail(QStringLiteral("no XML-RPC document"));
    if (root->elementType() == Reader::ElementType::Root && !root->isArray() && !root->hasScalar())
        return QVariantList();
    return root->value();
}

QString XMLRPCEventBasedParser::encodeValue(const QVariant& value)
{
    QString out;
    encode(value, out, 0);
    return out;
}

} // namespace stroven
