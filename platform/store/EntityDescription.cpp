#include "platform/store/EntityDescription.h"

#include "platform/store/ManagedObject.h"
#include "platform/values/Values.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace platform {

QString attributeTypeName(AttributeType type)
{
    switch (type) {
    case AttributeType::String:
        return QStringLiteral("string");
    case AttributeType::Integer16:
        return QStringLiteral("integer16");
    case AttributeType::Integer32:
        return QStringLiteral("integer32");
    case AttributeType::Integer64:
        return QStringLiteral("integer64");
    case AttributeType::Double:
        return QStringLiteral("double");
    case AttributeType::Boolean:
        return QStringLiteral("boolean");
    case AttributeType::Date:
        return QStringLiteral("date");
    case AttributeType::Binary:
        return QStringLiteral("binary");
    case AttributeType::Transformable:
        return QStringLiteral("transformable");
    }
    return {};
}

namespace {

bool numberFrom(const QVariant& value, double* d, qint64* i, bool* isInt)
{
    if (isNumber(value)) {
        const int id = value.metaType().id();
        *isInt = id != QMetaType::Double && id != QMetaType::Float;
        *d = value.toDouble();
        *i = *isInt ? value.toLongLong() : 0;
        return true;
    }
    if (isString(value)) {
        const QString s = value.toString().trimmed();
        bool ok = false;
        *i = s.toLongLong(&ok);
        if (ok) {
            *isInt = true;
            *d = double(*i);
            return true;
        }
        *d = s.toDouble(&ok);
        *isInt = false;
        return ok;
    }
    return false;
}

} // namespace

QVariant coerceAttributeValue(const AttributeDescription& attribute, const QVariant& value, bool* ok)
{
    *ok = true;
    if (isNilOrNull(value))
        return {};
    double d = 0;
    qint64 i = 0;
    bool isInt = false;
    switch (attribute.type) {
    case AttributeType::String:
        if (isString(value))
            return value;
        if (isUrl(value))
            return value.toUrl().toString(QUrl::FullyEncoded);
        break;
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64: {
        if (!numberFrom(value, &d, &i, &isInt))
            break;
        if (!isInt) {
            if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
                break;
            i = qint64(d); // truncates toward zero, as an integer attribute does
        }
        const qint64 limit = attribute.type == AttributeType::Integer16 ? std::numeric_limits<qint16>::max()
                             : attribute.type == AttributeType::Integer32
                                 ? std::numeric_limits<qint32>::max()
                                 : std::numeric_limits<qint64>::max();
        if (i > limit || i < -limit - 1)
            break;
        return QVariant(qlonglong(i));
    }
    case AttributeType::Double:
        if (!numberFrom(value, &d, &i, &isInt))
            break;
        return QVariant(d);
    case AttributeType::Boolean:
        if (isNumber(value) || isString(value))
            return QVariant(boolValue(value));
        break;
    case AttributeType::Date:
        if (isDate(value) && value.toDateTime().isValid())
            return QVariant(value.toDateTime().toUTC());
        break;
    case AttributeType::Binary:
        if (isData(value))
            return value;
        break;
    case AttributeType::Transformable:
        return value;
    }
    *ok = false;
    return {};
}

EntityDescription::EntityDescription(const QString& name, int index) : m_name(name), m_index(index) {}

EntityDescription& EntityDescription::addAttribute(const QString& name, AttributeType type,
                                                   const QVariant& defaultValue, int flags)
{
    AttributeDescription a;
    a.name = name;
    a.type = type;
    a.options.optional = !(flags & Required);
    a.options.indexed = flags & Indexed;
    a.slot = int(m_attributes.size());
    bool ok = true;
    a.options.defaultValue = coerceAttributeValue(a, defaultValue, &ok);
    m_slots.insert(name, a.slot);
    if (a.options.indexed)
        m_indexedSlots.append(a.slot);
    m_attributes.push_back(a);
    return *this;
}

EntityDescription& EntityDescription::setObjectFactory(Factory factory)
{
    m_factory = std::move(factory);
    return *this;
}

const AttributeDescription* EntityDescription::attribute(const QString& name) const
{
    const int slot = slotOf(name);
    return slot < 0 ? nullptr : &m_attributes[size_t(slot)];
}

ManagedObject* EntityDescription::makeObject() const
{
    return m_factory ? m_factory() : new ManagedObject;
}

} // namespace platform
