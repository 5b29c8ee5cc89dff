#pragma once
// One typed attribute of an entity. Values are kept in the type's canonical form: strings as QString,
// every integer width as qint64, doubles, booleans as bool, dates as UTC QDateTime, binary data as
// QByteArray; a transformable attribute holds any archivable value (see ValueArchive.h).

#include <QString>
#include <QVariant>

namespace platform {

enum class AttributeType {
    String,
    Integer16,
    Integer32,
    Integer64,
    Double,
    Boolean,
    Date,
    Binary,
    Transformable
};

enum AttributeFlag {
    // Look-ups by equality on this attribute go through an index (SQL and in the context).
    Indexed = 1,
    // An attribute that must have a value: a save fails while it has none.
    Required = 2,
};

struct AttributeOptions
{
    bool optional = true;
    // What a newly inserted object holds (nil for none); also the value that rows written before the
    // attribute existed take when a store gains its column.
    QVariant defaultValue;
    bool indexed = false;
};

struct AttributeDescription
{
    QString name;
    AttributeType type = AttributeType::String;
    AttributeOptions options;
    int slot = -1; // position in the entity's slot vector

    bool isInteger() const
    {
        return type == AttributeType::Integer16 || type == AttributeType::Integer32 ||
               type == AttributeType::Integer64;
    }
};

// The name of a type in the schema table and in the documentation ("string", "integer32", ...).
QString attributeTypeName(AttributeType type);

// The value in the attribute's canonical form, or nil with *ok false when it cannot be one. nil and the
// null object give nil with *ok true.
QVariant coerceAttributeValue(const AttributeDescription& attribute, const QVariant& value, bool* ok);

} // namespace platform
