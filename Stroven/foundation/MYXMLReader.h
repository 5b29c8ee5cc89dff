#pragma once
// XML documents as nested maps and lists, read with key paths instead of parser callbacks: each element a
// map of its attributes, its children under their names (a list once a name repeats) and its character
// data under "text". One running text buffer credits character data to the next element that ends, so
// the text before a child (its line break and indentation) is part of the child's "text".
// Outside documents are read safely: no external entity is fetched, nesting and entity expansion are
// bounded, and what cannot be read whole fails the parse.

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace stroven {

class MYXMLReader
{
public:
    // Deeper documents fail: nested maps are freed recursively.
    static constexpr int maxDepth = 256;

    // error, when given, receives "line:column: message" when a parse fails.
    explicit MYXMLReader(QString* error = nullptr) : m_error(error) {}

    // The root map holding the document element under its name; nullopt when the data does not parse.
    std::optional<QVariantMap> objectWithData(const QByteArray& data);

    static std::optional<QVariantMap> dictionaryWithXMLDataError(const QByteArray& data, QString* error);
    static std::optional<QVariantMap> dictionaryWithXMLStringError(const QString& text, QString* error);

private:
    QString* m_error;
};

} // namespace stroven
