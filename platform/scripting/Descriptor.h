#pragma once
// A typed value as scripts exchange it with the program: a four-character type code with its bytes, or
// a list or record of further descriptors. Lists and records are indexed from 1.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

namespace platform {

using DescType = quint32;

constexpr DescType descType(const char (&code)[5])
{
    return (DescType(quint8(code[0])) << 24) | (DescType(quint8(code[1])) << 16) | (DescType(quint8(code[2])) << 8)
        | DescType(quint8(code[3]));
}

// The four characters of a code, e.g. "utxt".
QString descTypeText(DescType code);

namespace desc {
inline constexpr DescType UnicodeText = descType("utxt");
inline constexpr DescType Text = descType("TEXT");
inline constexpr DescType UTF8Text = descType("utf8");
inline constexpr DescType CString = descType("cstr");
inline constexpr DescType Boolean = descType("bool");
inline constexpr DescType True = descType("true");
inline constexpr DescType False = descType("fals");
inline constexpr DescType SInt16 = descType("shor");
inline constexpr DescType SInt32 = descType("long");
inline constexpr DescType UInt32 = descType("magn");
inline constexpr DescType Float64 = descType("doub");
inline constexpr DescType Float32 = descType("sing");
inline constexpr DescType List = descType("list");
inline constexpr DescType Record = descType("reco");
inline constexpr DescType LongDateTime = descType("ldt ");
inline constexpr DescType Alias = descType("alis");
inline constexpr DescType FileURL = descType("furl");
inline constexpr DescType Enumerated = descType("enum");
inline constexpr DescType TypeCode = descType("type");
inline constexpr DescType Null = descType("null");
inline constexpr DescType ProcessSerialNumber = descType("psn ");
inline constexpr DescType AppleEvent = descType("aevt");
// record keyword of the user-labelled list: label, value, label, value...
inline constexpr DescType UserRecordFields = descType("usrf");
inline constexpr DescType DirectObject = descType("----");
inline constexpr DescType SubroutineName = descType("snam");
inline constexpr DescType EventClass = descType("evcl");
inline constexpr DescType EventID = descType("evid");
inline constexpr DescType Address = descType("addr");
inline constexpr DescType ReturnID = descType("rtid");
inline constexpr DescType ScriptSuite = descType("ascr");
inline constexpr DescType SubroutineEvent = descType("psbr");
} // namespace desc

struct DescriptorItem;

class Descriptor
{
public:
    // No descriptor at all (what nil converts to); isValid() is false.
    Descriptor();
    // A scalar descriptor of any type with its raw bytes.
    Descriptor(DescType type, QByteArray data);
    Descriptor(const Descriptor&);
    Descriptor(Descriptor&&) noexcept;
    Descriptor& operator=(const Descriptor&);
    Descriptor& operator=(Descriptor&&) noexcept;
    ~Descriptor();

    // "utxt" (UTF-16); the other text types through textOfType ("TEXT", "utf8" and "cstr" hold UTF-8).
    static Descriptor text(const QString& s);
    static Descriptor textOfType(DescType type, const QString& s);
    static Descriptor int16(qint16 v);
    static Descriptor int32(qint32 v);
    static Descriptor uint32(quint32 v);
    static Descriptor boolean(bool v);  // "bool"
    static Descriptor trueValue();      // "true"
    static Descriptor falseValue();     // "fals"
    static Descriptor real(double v);   // "doub"
    static Descriptor longDateTime(qint64 secondsSince1904);
    // "ldt ": whole seconds since 1 January 1904 00:00 UTC (fractions cut towards the past). An invalid
    // date gives no descriptor.
    static Descriptor date(const QDateTime& date);
    static Descriptor alias(const QString& path);
    static Descriptor typeCode(DescType code);
    static Descriptor nullDescriptor();
    static Descriptor list();
    static Descriptor record();
    // A subroutine call addressed to the current process; its parameters are set with
    // setDescriptorForKeyword.
    static Descriptor appleEvent(DescType eventClass, DescType eventID);

    bool isValid() const { return m_type != 0; }
    DescType type() const { return m_type; }
    QByteArray data() const { return m_data; }
    bool isList() const { return m_type == desc::List; }
    bool isRecord() const { return m_type == desc::Record; }

    // The text of a text descriptor; a null QString for other types.
    QString stringValue() const;
    // Integer and boolean types; 0 for others.
    qint32 int32Value() const;
    bool booleanValue() const;
    // Integer and real types; 0 for others.
    double doubleValue() const;
    qint64 longDateTimeValue() const;
    // The "ldt " descriptor as a UTC date; invalid for other types.
    QDateTime dateValue() const;
    QString aliasPath() const;
    DescType typeCodeValue() const;

    // Items of a list, record or event; 0 for scalars.
    int numberOfItems() const;
    // 1-based; an invalid descriptor when out of range.
    Descriptor descriptorAtIndex(int index) const;
    // The keyword of a record item (0 for list items and out of range).
    DescType keywordAtIndex(int index) const;
    // Appends to a list; an invalid descriptor is not inserted. index 0 appends, otherwise 1-based.
    void insertDescriptorAtIndex(const Descriptor& d, int index);
    Descriptor descriptorForKeyword(DescType keyword) const;
    // Replaces the item of that keyword, or appends one; an invalid descriptor removes the keyword.
    void setDescriptorForKeyword(const Descriptor& d, DescType keyword);

    // Coercions the converters need: any descriptor to a list (a record gives its values, a scalar a
    // one-item list), a record or event to a record. Anything else gives an invalid descriptor.
    Descriptor coerceToDescriptorType(DescType type) const;

    bool operator==(const Descriptor& other) const;
    bool operator!=(const Descriptor& other) const { return !(*this == other); }

    // For test failures and logs: 'long'(2), 'utxt'("a"), 'list'[...], 'reco'{'usrf': ...}.
    QString debugText() const;

private:
    using Items = std::vector<DescriptorItem>;
    const Items& items() const;
    // Copies the items first when another descriptor shares them.
    Items& mutableItems();

    DescType m_type = 0;
    QByteArray m_data;
    // Shared between copies, so nested descriptors copy in constant time.
    std::shared_ptr<Items> m_items;
};

struct DescriptorItem {
    DescType keyword = 0;
    Descriptor value;
};

} // namespace platform
