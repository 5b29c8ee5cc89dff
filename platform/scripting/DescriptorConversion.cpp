#include "platform/scripting/DescriptorConversion.h"

#include "platform/values/Values.h"

#include <QFileInfo>
#include <QUrl>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace platform {

namespace {

enum class Kind { Number, Text, Date, Map, List };

qint32 int32FromNumber(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = std::trunc(v.toDouble());
        if (std::isnan(d))
            return 0;
        if (d >= double(std::numeric_limits<qint32>::max()))
            return std::numeric_limits<qint32>::max();
        if (d <= double(std::numeric_limits<qint32>::min()))
            return std::numeric_limits<qint32>::min();
        return qint32(d);
    }
    default:
        // Wider integers keep their low 32 bits, as a 32-bit read of them would.
        return qint32(quint32(v.toULongLong()));
    }
}

bool isKind(const QVariant& v, Kind kind)
{
    switch (kind) {
    case Kind::Number:
        return isNumber(v);
    case Kind::Text:
        return isString(v);
    case Kind::Date:
        return isDate(v);
    case Kind::Map:
        return isMap(v);
    case Kind::List:
        return isList(v);
    }
    return false;
}

Descriptor convertAs(const QVariant& v, Kind kind)
{
    switch (kind) {
    case Kind::Number:
        return Descriptor::int32(int32FromNumber(v));
    case Kind::Text:
        return Descriptor::text(v.toString());
    case Kind::Date:
        return Descriptor::date(v.toDateTime());
    case Kind::Map:
        return recordDescriptorFromMap(v.toMap());
    case Kind::List:
        return listDescriptorFromList(v.toList());
    }
    return {};
}

Descriptor convertInOrder(const QVariant& v, std::initializer_list<Kind> order)
{
    for (Kind kind : order) {
        if (isKind(v, kind))
            return convertAs(v, kind);
    }
    return {};
}

} // namespace

Descriptor descriptorFromValue(const QVariant& value)
{
    return convertInOrder(value, {Kind::Number, Kind::Text, Kind::Date, Kind::Map, Kind::List});
}

Descriptor listDescriptorFromList(const QVariantList& list)
{
    Descriptor out = Descriptor::list();
    for (const QVariant& v : list)
        out.insertDescriptorAtIndex(convertInOrder(v, {Kind::Number, Kind::Date, Kind::Text, Kind::List, Kind::Map}), 0);
    return out;
}

Descriptor recordDescriptorFromMap(const QVariantMap& map)
{
    Descriptor fields = Descriptor::list();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const Descriptor value =
            convertInOrder(it.value(), {Kind::Number, Kind::Text, Kind::Date, Kind::List, Kind::Map});
        if (!value.isValid())
            continue;
        fields.insertDescriptorAtIndex(Descriptor::text(it.key()), 0);
        fields.insertDescriptorAtIndex(value, 0);
    }
    Descriptor out = Descriptor::record();
    out.setDescriptorForKeyword(fields, desc::UserRecordFields);
    return out;
}

QVariant valueFromDescriptor(const Descriptor& d)
{
    switch (d.type()) {
    case desc::UnicodeText:
    case desc::Text:
    case desc::UTF8Text:
    case desc::CString:
        return d.stringValue();
    case desc::True:
    case desc::False:
    case desc::Boolean:
        return d.booleanValue();
    case desc::SInt16:
    case desc::SInt32:
    case desc::UInt32:
        return int(d.int32Value());
    case desc::List:
        return listFromDescriptor(d);
    case desc::Record:
        return mapFromDescriptor(d);
    case desc::LongDateTime: {
        const QDateTime date = d.dateValue();
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case desc::Alias: {
        const QFileInfo info(d.aliasPath());
        if (d.aliasPath().isEmpty() || !info.exists())
            return {};
        return QUrl::fromLocalFile(info.canonicalFilePath());
    }
    default:
        return {};
    }
}

QVariantList listFromDescriptor(const Descriptor& d)
{
    const Descriptor list = d.coerceToDescriptorType(desc::List);
    QVariantList out;
    for (int i = 1; i <= list.numberOfItems(); ++i) {
        QVariant v = valueFromDescriptor(list.descriptorAtIndex(i));
        if (!isNil(v))
            out.append(std::move(v));
    }
    return out;
}

std::optional<QString> recordLabelKey(const Descriptor& label)
{
    const QVariant key = valueFromDescriptor(label);
    if (isNil(key))
        return std::nullopt;
    return isString(key) ? key.toString() : description(key);
}

QString recordKeywordKey(DescType keyword)
{
    return QString::number(qint32(keyword));
}

QVariantMap mapFromDescriptor(const Descriptor& d)
{
    const Descriptor record = d.coerceToDescriptorType(desc::Record);
    QVariantMap out;
    for (int i = 1; i <= record.numberOfItems(); ++i) {
        const DescType keyword = record.keywordAtIndex(i);
        const Descriptor item = record.descriptorAtIndex(i);
        if (keyword == desc::UserRecordFields) {
            const Descriptor fields = item.coerceToDescriptorType(desc::List);
            for (int j = 1; j + 1 <= fields.numberOfItems(); j += 2) {
                const std::optional<QString> key = recordLabelKey(fields.descriptorAtIndex(j));
                QVariant value = valueFromDescriptor(fields.descriptorAtIndex(j + 1));
                if (key && !isNil(value))
                    out.insert(*key, std::move(value));
            }
            continue;
        }
        QVariant value = valueFromDescriptor(item);
        if (!isNil(value))
            out.insert(recordKeywordKey(keyword), std::move(value));
    }
    return out;
}

} // namespace platform
