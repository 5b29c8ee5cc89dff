#include "Stroven/foundation/MYXMLReader.h"

#include <QVariantList>
#include <QXmlStreamReader>

#include <vector>

namespace stroven {

namespace {

// A second value under a key makes the key a list of both, the old value first.
void addValue(QVariantMap& map, const QString& key, const QVariant& value)
{
    const auto it = map.find(key);
    if (it == map.end()) {
        map.insert(key, value);
        return;
    }
    if (it->typeId() == QMetaType::QVariantList) {
        // In place: copying the list for every sibling made wide documents quadratic.
        static_cast<QVariantList*>(it->data())->append(value);
        return;
    }
    *it = QVariantList{*it, value};
}

struct Open
{
    QString name;
    QVariantMap map;
};

} // namespace

std::optional<QVariantMap> MYXMLReader::objectWithData(const QByteArray& data)
{
    QXmlStreamReader xml(data);
    xml.setNamespaceProcessing(false);
    // An internal entity may grow to this many characters; more is a bomb.
    xml.setEntityExpansionLimit(4096);

    std::vector<Open> stack;
    stack.push_back({QString(), QVariantMap()});
    QString buffer;

    while (!xml.atEnd() && !xml.hasError()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD: {
            // References to external entities would be dropped without a word: refuse the document.
            const auto declarations = xml.entityDeclarations();
            for (const auto& declaration : declarations)
                if (!declaration.systemId().isEmpty() || !declaration.publicId().isEmpty())
                    xml.raiseError(QStringLiteral("external entity %1 is not read").arg(declaration.name()));
            break;
        }
        case QXmlStreamReader::EntityReference:
            xml.raiseError(QStringLiteral("entity %1 cannot be expanded").arg(xml.name()));
            break;
        case QXmlStreamReader::StartElement: {
            if (int(stack.size()) > maxDepth) {
                xml.raiseError(QStringLiteral("elements nested deeper than %1").arg(maxDepth));
                break;
            }
            QVariantMap attributes;
            const auto attrs = xml.attributes();
            for (const auto& attribute : attrs)
                addValue(attributes, attribute.qualifiedName().toString(), attribute.value().toString());
            stack.push_back({xml.qualifiedName().toString(), attributes});
            break;
        }
        case QXmlStreamReader::Characters:
            buffer += xml.text();
            break;
        case QXmlStreamReader::EndElement: {
            Open done = std::move(stack.back());
            stack.pop_back();
            if (!buffer.isEmpty()) {
                done.map.insert(QStringLiteral("text"), buffer);
                buffer.clear();
            }
            addValue(stack.back().map, done.name, done.map);
            break;
        }
        default:
            break;
        }
    }
    if (xml.hasError() || stack.size() != 1) {
        if (m_error) {
            const QString message =
                xml.hasError() ? xml.errorString() : QStringLiteral("the document ends early");
            *m_error = QStringLiteral("%1:%2: %3").arg(xml.lineNumber()).arg(xml.columnNumber()).arg(message);
        }
        return std::nullopt;
    }
    return stack.front().map;
}

std::optional<QVariantMap> MYXMLReader::dictionaryWithXMLDataError(const QByteArray& data, QString* error)
{
    return MYXMLReader(error).objectWithData(data);
}

std::optional<QVariantMap> MYXMLReader::dictionaryWithXMLStringError(const QString& text, QString* error)
{
    return MYXMLReader(error).objectWithData(text.toUtf8());
}

} // namespace stroven
