#include "platform/scripting/ScriptValueConversion.h"

#include "platform/scripting/DescriptorConversion.h"

#include <QJSEngine>
#include <QJSValueIterator>

#include <cmath>
#include <limits>

namespace platform {

namespace {

constexpr int kMaxDepth = 64;
// Shared sub-objects are converted each time they appear; this bounds the work for any object graph.
constexpr int kMaxValues = 20000;

struct Walk {
    const QJSEngine* engine = nullptr;
    int values = 0;
    QList<QJSValue> path; // the objects being converted, outermost first

    bool exhausted() const { return values >= kMaxValues || (engine && engine->isInterrupted()); }
    bool onPath(const QJSValue& v) const
    {
        for (const QJSValue& p : path) {
            if (p.strictlyEquals(v))
                return true;
        }
        return false;
    }
};

Descriptor numberDescriptor(double d)
{
    if (std::isfinite(d) && d == std::trunc(d) && d >= double(std::numeric_limits<qint32>::min())
        && d <= double(std::numeric_limits<qint32>::max()))
        return Descriptor::int32(qint32(d));
    return Descriptor::real(d);
}

Descriptor fromScript(const QJSValue& v, Walk& walk)
{
    ++walk.values;
    if (v.isUndefined())
        return {};
    if (v.isNull() || walk.exhausted() || walk.path.size() >= kMaxDepth)
        return Descriptor::nullDescriptor();
    if (v.isBool())
        return Descriptor::boolean(v.toBool());
    if (v.isNumber())
        return numberDescriptor(v.toNumber());
    if (v.isString())
        return Descriptor::text(v.toString());
    if (v.isDate()) {
        const Descriptor d = Descriptor::date(v.toDateTime());
        return d.isValid() ? d : Descriptor::nullDescriptor();
    }
    // A cycle ends in null where it closes.
    if (v.isObject() && walk.onPath(v))
        return Descriptor::nullDescriptor();
    if (v.isArray()) {
        Descriptor list = Descriptor::list();
        walk.path.append(v);
        const quint32 length = v.property(QStringLiteral("length")).toUInt();
        for (quint32 i = 0; i < length && !walk.exhausted(); ++i) {
            const Descriptor item = fromScript(v.property(i), walk);
            list.insertDescriptorAtIndex(item.isValid() ? item : Descriptor::nullDescriptor(), 0);
        }
        walk.path.removeLast();
        return list;
    }
    if (v.isVariant()) {
        const Descriptor d = descriptorFromValue(v.toVariant());
        return d.isValid() ? d : Descriptor::nullDescriptor();
    }
    if (v.isCallable() || v.isError() || v.isRegExp() || v.isQObject() || v.isQMetaObject() || !v.isObject())
        return Descriptor::nullDescriptor();
    Descriptor fields = Descriptor::list();
    walk.path.append(v);
    QJSValueIterator it(v);
    while (it.hasNext() && !walk.exhausted()) {
        it.next();
        const Descriptor item = fromScript(it.value(), walk);
        fields.insertDescriptorAtIndex(Descriptor::text(it.name()), 0);
        fields.insertDescriptorAtIndex(item.isValid() ? item : Descriptor::nullDescriptor(), 0);
    }
    walk.path.removeLast();
    Descriptor record = Descriptor::record();
    record.setDescriptorForKeyword(fields, desc::UserRecordFields);
    return record;
}

} // namespace

Descriptor descriptorFromScriptValue(const QJSValue& value, const QJSEngine* engine)
{
    Walk walk;
    walk.engine = engine;
    return fromScript(value, walk);
}

QJSValue scriptValueFromDescriptor(QJSEngine& engine, const Descriptor& d)
{
    switch (d.type()) {
    case 0:
        return QJSValue(QJSValue::UndefinedValue);
    case desc::UnicodeText:
    case desc::Text:
    case desc::UTF8Text:
    case desc::CString:
        return QJSValue(d.stringValue());
    case desc::True:
    case desc::False:
    case desc::Boolean:
        return QJSValue(d.booleanValue());
    case desc::SInt16:
    case desc::SInt32:
        return QJSValue(d.int32Value());
    case desc::UInt32:
    case desc::Float32:
    case desc::Float64:
        return QJSValue(d.doubleValue());
    case desc::LongDateTime: {
        const QDateTime date = d.dateValue();
        return date.isValid() ? engine.toScriptValue(date) : QJSValue(QJSValue::NullValue);
    }
    case desc::Alias:
        return QJSValue(d.aliasPath());
    case desc::List: {
        QJSValue array = engine.newArray(quint32(d.numberOfItems()));
        for (int i = 1; i <= d.numberOfItems(); ++i)
            array.setProperty(quint32(i - 1), scriptValueFromDescriptor(engine, d.descriptorAtIndex(i)));
        return array;
    }
    case desc::Record: {
        QJSValue object = engine.newObject();
        for (int i = 1; i <= d.numberOfItems(); ++i) {
            const DescType keyword = d.keywordAtIndex(i);
            const Descriptor item = d.descriptorAtIndex(i);
            if (keyword != desc::UserRecordFields) {
                object.setProperty(descTypeText(keyword), scriptValueFromDescriptor(engine, item));
                continue;
            }
            const Descriptor fields = item.coerceToDescriptorType(desc::List);
            for (int j = 1; j + 1 <= fields.numberOfItems(); j += 2) {
                const std::optional<QString> label = recordLabelKey(fields.descriptorAtIndex(j));
                if (label)
                    object.setProperty(*label, scriptValueFromDescriptor(engine, fields.descriptorAtIndex(j + 1)));
            }
        }
        return object;
    }
    default:
        return QJSValue(QJSValue::NullValue);
    }
}

} // namespace platform
