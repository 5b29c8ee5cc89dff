#include "platform/scripting/Descriptor.h"

#include <QStringList>
#include <QTimeZone>

#include <atomic>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// Seconds from 1 January 1904 to 1 January 1970.
constexpr qint64 kSeconds1904To1970 = 2082844800;

template<typename T>
QByteArray bytesOf(T v)
{
    return QByteArray(reinterpret_cast<const char*>(&v), sizeof v);
}

template<typename T>
T valueOf(const QByteArray& data)
{
    T v{};
    if (data.size() == qsizetype(sizeof v))
        std::memcpy(&v, data.constData(), sizeof v);
    return v;
}

bool isContainer(DescType t)
{
    return t == desc::List || t == desc::Record || t == desc::AppleEvent;
}

} // namespace

QString descTypeText(DescType code)
{
    const char c[4] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
    return QString::fromLatin1(c, 4);
}

Descriptor::Descriptor() = default;
Descriptor::Descriptor(DescType type, QByteArray data) : m_type(type), m_data(std::move(data)) {}
Descriptor::Descriptor(const Descriptor&) = default;
Descriptor::Descriptor(Descriptor&&) noexcept = default;
Descriptor& Descriptor::operator=(const Descriptor&) = default;
Descriptor& Descriptor::operator=(Descriptor&&) noexcept = default;
Descriptor::~Descriptor() = default;

Descriptor Descriptor::text(const QString& s)
{
    return Descriptor(desc::UnicodeText,
                      QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * qsizetype(sizeof(char16_t))));
}

Descriptor Descriptor::textOfType(DescType type, const QString& s)
{
    if (type == desc::UnicodeText)
        return text(s);
    QByteArray bytes = s.toUtf8();
    if (type == desc::CString)
        bytes.append('\0');
    return Descriptor(type, bytes);
}

Descriptor Descriptor::int16(qint16 v) { return Descriptor(desc::SInt16, bytesOf(v)); }
Descriptor Descriptor::int32(qint32 v) { return Descriptor(desc::SInt32, bytesOf(v)); }
Descriptor Descriptor::uint32(quint32 v) { return Descriptor(desc::UInt32, bytesOf(v)); }
Descriptor Descriptor::boolean(bool v) { return Descriptor(desc::Boolean, bytesOf(quint8(v ? 1 : 0))); }
Descriptor Descriptor::trueValue() { return Descriptor(desc::True, {}); }
Descriptor Descriptor::falseValue() { return Descriptor(desc::False, {}); }
Descriptor Descriptor::real(double v) { return Descriptor(desc::Float64, bytesOf(v)); }
Descriptor Descriptor::longDateTime(qint64 s) { return Descriptor(desc::LongDateTime, bytesOf(s)); }

Descriptor Descriptor::date(const QDateTime& date)
{
    if (!date.isValid())
        return {};
    const qint64 ms = date.toMSecsSinceEpoch();
    const qint64 s = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    return longDateTime(s + kSeconds1904To1970);
}

Descriptor Descriptor::alias(const QString& path) { return Descriptor(desc::Alias, path.toUtf8()); }
Descriptor Descriptor::typeCode(DescType code) { return Descriptor(desc::TypeCode, bytesOf(code)); }
Descriptor Descriptor::nullDescriptor() { return Descriptor(desc::Null, {}); }
Descriptor Descriptor::list() { return Descriptor(desc::List, {}); }
Descriptor Descriptor::record() { return Descriptor(desc::Record, {}); }

Descriptor Descriptor::appleEvent(DescType eventClass, DescType eventID)
{
    static std::atomic<qint32> lastReturnID{0};
    Descriptor event(desc::AppleEvent, {});
    event.setDescriptorForKeyword(typeCode(eventClass), desc::EventClass);
    event.setDescriptorForKeyword(typeCode(eventID), desc::EventID);
    // The current process: high part 0, low part 2.
    event.setDescriptorForKeyword(Descriptor(desc::ProcessSerialNumber, bytesOf(quint32(0)) + bytesOf(quint32(2))),
                                  desc::Address);
    event.setDescriptorForKeyword(int32(++lastReturnID), desc::ReturnID);
    return event;
}

QString Descriptor::stringValue() const
{
    switch (m_type) {
    case desc::UnicodeText:
        return QString(reinterpret_cast<const QChar*>(m_data.constData()), m_data.size() / qsizetype(sizeof(char16_t)));
    case desc::UTF8Text:
    case desc::Text:
        return QString::fromUtf8(m_data);
    case desc::CString: {
        const qsizetype end = m_data.indexOf('\0');
        return QString::fromUtf8(end < 0 ? m_data : m_data.left(end));
    }
    default:
        return {};
    }
}

qint32 Descriptor::int32Value() const
{
    switch (m_type) {
    case desc::SInt16:
        return valueOf<qint16>(m_data);
    case desc::SInt32:
        return valueOf<qint32>(m_data);
    case desc::UInt32:
        return qint32(valueOf<quint32>(m_data));
    case desc::Boolean:
        return valueOf<quint8>(m_data) ? 1 : 0;
    case desc::True:
        return 1;
    default:
        return 0;
    }
}

bool Descriptor::booleanValue() const { return int32Value() != 0; }

double Descriptor::doubleValue() const
{
    switch (m_type) {
    case desc::Float64:
        return valueOf<double>(m_data);
    case desc::Float32:
        return valueOf<float>(m_data);
    case desc::UInt32:
        return valueOf<quint32>(m_data);
    default:
        return int32Value();
    }
}

qint64 Descriptor::longDateTimeValue() const
{
    return m_type == desc::LongDateTime ? valueOf<qint64>(m_data) : 0;
}

QDateTime Descriptor::dateValue() const
{
    if (m_type != desc::LongDateTime || m_data.size() != 8)
        return {};
    return QDateTime::fromSecsSinceEpoch(longDateTimeValue() - kSeconds1904To1970, Qt::UTC);
}

QString Descriptor::aliasPath() const { return m_type == desc::Alias ? QString::fromUtf8(m_data) : QString(); }

DescType Descriptor::typeCodeValue() const { return m_type == desc::TypeCode ? valueOf<DescType>(m_data) : 0; }

const Descriptor::Items& Descriptor::items() const
{
    static const Items none;
    return m_items ? *m_items : none;
}

Descriptor::Items& Descriptor::mutableItems()
{
    if (!m_items)
        m_items = std::make_shared<Items>();
    else if (m_items.use_count() > 1)
        m_items = std::make_shared<Items>(*m_items);
    return *m_items;
}

int Descriptor::numberOfItems() const { return int(items().size()); }

Descriptor Descriptor::descriptorAtIndex(int index) const
{
    if (index < 1 || index > numberOfItems())
        return {};
    return items()[size_t(index - 1)].value;
}

DescType Descriptor::keywordAtIndex(int index) const
{
    if (index < 1 || index > numberOfItems())
        return 0;
    return items()[size_t(index - 1)].keyword;
}

void Descriptor::insertDescriptorAtIndex(const Descriptor& d, int index)
{
    if (!d.isValid() || m_type != desc::List)
        return;
    Items& list = mutableItems();
    if (index <= 0 || index > int(list.size()))
        list.push_back({0, d});
    else
        list.insert(list.begin() + (index - 1), DescriptorItem{0, d});
}

Descriptor Descriptor::descriptorForKeyword(DescType keyword) const
{
    for (const auto& item : items()) {
        if (item.keyword == keyword)
            return item.value;
    }
    return {};
}

void Descriptor::setDescriptorForKeyword(const Descriptor& d, DescType keyword)
{
    if (m_type != desc::Record && m_type != desc::AppleEvent)
        return;
    Items& fields = mutableItems();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it->keyword == keyword) {
            if (d.isValid())
                it->value = d;
            else
                fields.erase(it);
            return;
        }
    }
    if (d.isValid())
        fields.push_back({keyword, d});
}

Descriptor Descriptor::coerceToDescriptorType(DescType type) const
{
    if (!isValid())
        return {};
    if (type == m_type)
        return *this;
    if (type == desc::List) {
        Descriptor out = list();
        if (m_type == desc::Record) {
            Items& values = out.mutableItems();
            for (const auto& item : items())
                values.push_back({0, item.value});
        } else {
            out.mutableItems().push_back({0, *this});
        }
        return out;
    }
    if (type == desc::Record && m_type == desc::AppleEvent) {
        Descriptor out = record();
        out.m_items = m_items;
        return out;
    }
    return {};
}

bool Descriptor::operator==(const Descriptor& other) const
{
    const Items& mine = items();
    const Items& theirs = other.items();
    if (m_type != other.m_type || m_data != other.m_data || mine.size() != theirs.size())
        return false;
    for (size_t i = 0; i < mine.size(); ++i) {
        if (mine[i].keyword != theirs[i].keyword || mine[i].value != theirs[i].value)
            return false;
    }
    return true;
}

QString Descriptor::debugText() const
{
    if (!isValid())
        return QStringLiteral("(no descriptor)");
    const QString code = QString(u'\'' + descTypeText(m_type) + u'\'');
    if (isContainer(m_type)) {
        QStringList parts;
        for (const auto& item : items()) {
            parts << (item.keyword ? QString(u'\'' + descTypeText(item.keyword) + QStringLiteral("': ") + item.value.debugText())
                                   : item.value.debugText());
        }
        const bool isList = m_type == desc::List;
        return code + (isList ? u'[' : u'{') + parts.join(QStringLiteral(", ")) + (isList ? u']' : u'}');
    }
    switch (m_type) {
    case desc::UnicodeText:
    case desc::Text:
    case desc::UTF8Text:
    case desc::CString:
        return code + QStringLiteral("(\"") + stringValue() + QStringLiteral("\")");
    case desc::SInt16:
    case desc::SInt32:
    case desc::UInt32:
    case desc::Boolean:
        return code + u'(' + QString::number(int32Value()) + u')';
    case desc::Float64:
    case desc::Float32:
        return code + u'(' + QString::number(doubleValue()) + u')';
    case desc::LongDateTime:
        return code + u'(' + QString::number(longDateTimeValue()) + u')';
    case desc::Alias:
        return code + u'(' + aliasPath() + u')';
    case desc::TypeCode:
        return code + QStringLiteral("('") + descTypeText(typeCodeValue()) + QStringLiteral("')");
    default:
        return code + u'(' + QString::fromLatin1(m_data.toHex()) + u')';
    }
}

} // namespace platform
