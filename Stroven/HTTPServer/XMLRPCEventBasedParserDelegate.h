#pragma once
// One element reader of the XML-RPC reader: a "value", "member" or "name" element (or the document's
// root), with the text it gathered and the value it built.

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace stroven {

class XMLRPCEventBasedParserDelegate
{
public:
    enum class ElementType { Root, Value, Member, Name };
    enum class ValueType { None, Integer, Double, Boolean, String, Date, Base64 };

    explicit XMLRPCEventBasedParserDelegate(ElementType type,
                                            XMLRPCEventBasedParserDelegate* parent = nullptr)
        : m_type(type), m_parent(parent)
    {
    }

    ElementType elementType() const { return m_type; }
    XMLRPCEventBasedParserDelegate* parent() const { return m_parent; }

    void appendText(const QString& text) { m_text += text; }
    QString text() const { return m_text; }
    void clearText() { m_text.clear(); }

    // "array"/"params" and "struct" turn this reader's value into a container.
    void makeArray() { m_container = Container::Array; }
    void makeStruct() { m_container = Container::Struct; }
    bool isArray() const { return m_container == Container::Array; }
    bool isStruct() const { return m_container == Container::Struct; }

    void setValueType(ValueType type) { m_valueType = type; }
    ValueType valueType() const { return m_valueType; }

    void addObject(const QVariant& value) { m_array.append(value); }
    void setObjectForKey(const QVariant& value, const QString& key) { m_struct.insert(key, value); }
    void setScalar(const QVariant& value)
    {
        m_scalar = value;
        m_hasScalar = true;
    }
    bool hasScalar() const { return m_hasScalar; }

    // A member's name, given by its "name" reader.
    void setKey(const QString& key) { m_key = key; }
    QString key() const { return m_key; }

    // The value built so far: the container, else the scalar, else the gathered text as a string.
    QVariant value() const
    {
        if (m_container == Container::Array)
            return m_array;
        if (m_container == Container::Struct)
            return m_struct;
        if (m_hasScalar)
            return m_scalar;
        return m_text;
    }

private:
    enum class Container { None, Array, Struct };

    ElementType m_type;
    XMLRPCEventBasedParserDelegate* m_parent;
    QString m_text;
    QString m_key;
    Container m_container = Container::None;
    ValueType m_valueType = ValueType::None;
    QVariantList m_array;
    QVariantMap m_struct;
    QVariant m_scalar;
    bool m_hasScalar = false;
};

} // namespace stroven
