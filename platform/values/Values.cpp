#include "platform/values/Values.h"

#include <QDateTime>
#include <QObject>
#include <QTimeZone>
#include <QUrl>
#include <cmath>

namespace platform {

QVariant nullObject()
{
    return QVariant::fromValue(nullptr);
}

bool isNullObject(const QVariant& v)
{
    return v.isValid() && v.metaType().id() == QMetaType::Nullptr;
}

bool isString(const QVariant& v)
{
    return v.metaType().id() == QMetaType::QString;
}

bool isNumber(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isList(const QVariant& v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QVariantList || id == QMetaType::QStringList;
}

bool isMap(const QVariant& v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QVariantMap || id == QMetaType::QVariantHash;
}

bool isDate(const QVariant& v)
{
    return v.metaType().id() == QMetaType::QDateTime;
}

bool isData(const QVariant& v)
{
    return v.metaType().id() == QMetaType::QByteArray;
}

bool isUrl(const QVariant& v)
{
    return v.metaType().id() == QMetaType::QUrl;
}

namespace {

bool isFloating(const QVariant& v)
{
    const int id = v.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

QString numberText(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (isFloating(v)) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17 - 2);
    }
    if (v.metaType().id() == QMetaType::ULongLong || v.metaType().id() == QMetaType::ULong)
        return QString::number(v.toULongLong());
    return QString::number(v.toLongLong());
}

bool needsQuotes(const QString& s)
{
    if (s.isEmpty())
        return true;
    for (QChar c : s) {
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'/' || c == u'$' || c == u':'))
            return true;
    }
    return false;
}

QString quoted(const QString& s)
{
    if (!needsQuotes(s))
        return s;
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        if (c == u'\n') {
            out += QStringLiteral("\\n");
            continue;
        }
        out += c;
    }
    out += u'"';
    return out;
}

QString describeNested(const QVariant& v, int level);

QString element(const QVariant& v, int level)
{
    if (isString(v))
        return quoted(v.toString());
    return describeNested(v, level);
}

QString describeNested(const QVariant& v, int level)
{
    const QString indent(4 * (level + 1), u' ');
    const QString closing(4 * level, u' ');
    if (isList(v)) {
        const QVariantList list = v.toList();
        if (list.isEmpty())
            return QStringLiteral("(\n)");
        QString out = QStringLiteral("(\n");
        for (int i = 0; i < list.size(); ++i) {
            out += indent + element(list.at(i), level + 1);
            out += i + 1 < list.size() ? QStringLiteral(",\n") : QStringLiteral("\n");
        }
        return out + closing + u')';
    }
    if (isMap(v)) {
        const QVariantMap map = v.toMap();
        QString out = QStringLiteral("{\n");
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            out += indent + quoted(it.key()) + QStringLiteral(" = ") + element(it.value(), level + 1) +
                   QStringLiteral(";\n");
        return out + closing + u'}';
    }
    return description(v);
}

int kindRank(const QVariant& v)
{
    if (isNil(v))
        return 0;
    if (isNullObject(v))
        return 1;
    if (isNumber(v))
        return 2;
    if (isString(v))
        return 3;
    if (isDate(v))
        return 4;
    if (isData(v))
        return 5;
    if (isList(v))
        return 6;
    if (isMap(v))
        return 7;
    return 8;
}

} // namespace

QString description(const QVariant& v)
{
    if (isNil(v))
        return QStringLiteral("(null)");
    if (isNullObject(v))
        return QStringLiteral("<null>");
    if (isString(v))
        return v.toString();
    if (isNumber(v))
        return numberText(v);
    if (isDate(v))
        return v.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
    if (isUrl(v))
        return v.toUrl().toString(QUrl::FullyEncoded);
    if (isData(v)) {
        const QByteArray hex = v.toByteArray().toHex();
        QString out = QStringLiteral("<");
        for (int i = 0; i < hex.size(); i += 8) {
            if (i)
                out += u' ';
            out += QString::fromLatin1(hex.mid(i, 8));
        }
        return out + u'>';
    }
    if (isList(v) || isMap(v))
        return describeNested(v, 0);
    if (auto* kvo = keyValueObject(v)) {
        Q_UNUSED(kvo);
        if (QObject* o = v.value<QObject*>())
            return QStringLiteral("<%1: 0x%2>")
                .arg(QString::fromLatin1(o->metaObject()->className()))
                .arg(quintptr(o), 0, 16);
    }
    if (v.canConvert<QString>())
        return v.toString();
    return QString::fromLatin1(v.typeName());
}

bool isEqual(const QVariant& a, const QVariant& b)
{
    if (isNil(a) || isNil(b))
        return isNil(a) && isNil(b);
    if (isNullObject(a) || isNullObject(b))
        return isNullObject(a) && isNullObject(b);
    if (isNumber(a) && isNumber(b)) {
        if (isFloating(a) || isFloating(b))
            return a.toDouble() == b.toDouble();
        return a.toLongLong() == b.toLongLong();
    }
    if (isString(a) && isString(b))
        return a.toString() == b.toString();
    if (isDate(a) && isDate(b))
        return a.toDateTime() == b.toDateTime();
    if (isList(a) && isList(b)) {
        const QVariantList la = a.toList(), lb = b.toList();
        if (la.size() != lb.size())
            return false;
        for (int i = 0; i < la.size(); ++i)
            if (!isEqual(la.at(i), lb.at(i)))
                return false;
        return true;
    }
    if (isMap(a) && isMap(b)) {
        const QVariantMap ma = a.toMap(), mb = b.toMap();
        if (ma.size() != mb.size())
            return false;
        for (auto it = ma.cbegin(); it != ma.cend(); ++it) {
            auto jt = mb.constFind(it.key());
            if (jt == mb.cend() || !isEqual(it.value(), jt.value()))
                return false;
        }
        return true;
    }
    if (a.metaType() != b.metaType())
        return false;
    return a == b;
}

int compare(const QVariant& a, const QVariant& b)
{
    const int ra = kindRank(a), rb = kindRank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (isNumber(a)) {
        if (isFloating(a) || isFloating(b)) {
            const double x = a.toDouble(), y = b.toDouble();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isString(a)) {
        const int c = QString::compare(a.toString(), b.toString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (isDate(a)) {
        const qint64 x = a.toDateTime().toMSecsSinceEpoch(), y = b.toDateTime().toMSecsSinceEpoch();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isData(a)) {
        const int c = a.toByteArray().compare(b.toByteArray());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const int c = QString::compare(description(a), description(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QObject* objectInValue(const QVariant& v)
{
    if (!v.isValid() || !v.metaType().flags().testFlag(QMetaType::PointerToQObject))
        return nullptr;
    return v.value<QObject*>();
}

bool isSameItem(const QVariant& a, const QVariant& b)
{
    const QObject* oa = objectInValue(a);
    const QObject* ob = objectInValue(b);
    if (oa || ob)
        return oa == ob;
    return isEqual(a, b);
}

KeyValueObject* keyValueObject(const QVariant& v)
{
    if (!v.isValid() || !v.metaType().flags().testFlag(QMetaType::PointerToQObject))
        return nullptr;
    return dynamic_cast<KeyValueObject*>(v.value<QObject*>());
}

QVariant valueForKey(const QVariant& object, const QString& key)
{
    if (isNilOrNull(object))
        return {};
    if (isMap(object))
        return object.toMap().value(key);
    if (isList(object)) {
        if (key == QStringLiteral("@count"))
            return QVariant(qint64(object.toList().size()));
        QVariantList out;
        const QVariantList list = object.toList();
        out.reserve(list.size());
        for (const QVariant& e : list) {
            QVariant r = valueForKey(e, key);
            out.append(isNil(r) ? nullObject() : r);
        }
        return out;
    }
    if (auto* kvo = keyValueObject(object))
        return kvo->valueForKey(key);
    if (object.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
        if (QObject* o = object.value<QObject*>())
            return o->property(key.toUtf8().constData());
    }
    return {};
}

QVariant valueForKeyPath(const QVariant& object, const QString& keyPath)
{
    const int dot = keyPath.indexOf(u'.');
    if (dot < 0)
        return valueForKey(object, keyPath);
    const QVariant first = valueForKey(object, keyPath.left(dot));
    return valueForKeyPath(first, keyPath.mid(dot + 1));
}

qint64 integerValue(const QVariant& v)
{
    if (isNilOrNull(v))
        return 0;
    if (isString(v)) {
        bool ok = false;
        const QString s = v.toString().trimmed();
        qint64 n = s.toLongLong(&ok);
        if (ok)
            return n;
        return qint64(s.toDouble());
    }
    if (isFloating(v))
        return qint64(v.toDouble());
    return v.toLongLong();
}

double doubleValue(const QVariant& v)
{
    if (isNilOrNull(v))
        return 0.0;
    if (isString(v))
        return v.toString().trimmed().toDouble();
    return v.toDouble();
}

bool boolValue(const QVariant& v)
{
    if (isNilOrNull(v))
        return false;
    if (isString(v)) {
        const QString s = v.toString().trimmed();
        if (s.compare(QStringLiteral("yes"), Qt::CaseInsensitive) == 0 ||
            s.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
            return true;
        return s.toLongLong() != 0;
    }
    if (isNumber(v))
        return isFloating(v) ? v.toDouble() != 0.0 : v.toLongLong() != 0;
    return v.toBool();
}

} // namespace platform
