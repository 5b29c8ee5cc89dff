#include "platform/store/ValueArchive.h"

#include "platform/plist/PropertyList.h"
#include "platform/store/Predicate.h"
#include "platform/store/SortDescriptor.h"
#include "platform/values/Values.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QUrl>

namespace platform {

namespace {

const QString kClass = QStringLiteral("$class");

struct ArchivedType
{
    QString className;
    std::function<QVariant(const QVariant&)> encode;
    std::function<QVariant(const QVariantMap&)> decode;
};

QHash<int, ArchivedType>& typesById()
{
    static QHash<int, ArchivedType> types;
    return types;
}

QHash<QString, ArchivedType>& typesByName()
{
    static QHash<QString, ArchivedType> types;
    return types;
}

QVariantMap tagged(const QString& name)
{
    QVariantMap m;
    m.insert(kClass, name);
    return m;
}

bool encode(const QVariant& v, QVariant* out, QString* error)
{
    if (isNilOrNull(v)) {
        *out = tagged(QStringLiteral("null"));
        return true;
    }
    const int id = v.metaType().id();
    switch (id) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::Bool:
    case QMetaType::Double:
        *out = v;
        return true;
    case QMetaType::Float:
        *out = QVariant(v.toDouble());
        return true;
    case QMetaType::QDateTime:
        *out = QVariant(v.toDateTime().toUTC());
        return true;
    case QMetaType::QUrl: {
        QVariantMap m = tagged(QStringLiteral("url"));
        m.insert(QStringLiteral("text"), v.toUrl().toString(QUrl::FullyEncoded));
        *out = m;
        return true;
    }
    case QMetaType::QColor: {
        const QColor c = v.value<QColor>().toRgb();
        QVariantMap m = tagged(QStringLiteral("color"));
        m.insert(QStringLiteral("components"), QVariantList{c.redF(), c.greenF(), c.blueF(), c.alphaF()});
        *out = m;
        return true;
    }
    default:
        break;
    }
    if (isNumber(v)) {
        *out = QVariant(qlonglong(v.toLongLong()));
        return true;
    }
    if (isList(v)) {
        QVariantList items;
        for (const QVariant& e : v.toList()) {
            QVariant enc;
            if (!encode(e, &enc, error))
                return false;
            items.append(enc);
        }
        *out = items;
        return true;
    }
    if (isMap(v)) {
        const QVariantMap map = v.toMap();
        QVariantMap entries;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            QVariant enc;
            if (!encode(it.value(), &enc, error))
                return false;
            entries.insert(it.key(), enc);
        }
        if (entries.contains(kClass)) {
            QVariantMap m = tagged(QStringLiteral("dictionary"));
            m.insert(QStringLiteral("entries"), entries);
            *out = m;
        } else {
            *out = entries;
        }
        return true;
    }
    if (v.metaType() == QMetaType::fromType<Predicate>()) {
        QVariantMap m = tagged(QStringLiteral("predicate"));
        const Predicate p = v.value<Predicate>();
        if (p.isValid())
            m.insert(QStringLiteral("format"), p.predicateFormat());
        *out = m;
        return true;
    }
    if (v.metaType() == QMetaType::fromType<SortDescriptor>()) {
        QVariantMap m = v.value<SortDescriptor>().toMap();
        m.insert(kClass, QStringLiteral("sortdescriptor"));
        *out = m;
        return true;
    }
    if (v.metaType() == QMetaType::fromType<QList<SortDescriptor>>())
        return encode(SortDescriptor::toValue(v.value<QList<SortDescriptor>>()), out, error);
    auto it = typesById().constFind(id);
    if (it != typesById().cend()) {
        QVariant enc = it->encode(v);
        QVariantMap m = isMap(enc) ? enc.toMap() : QVariantMap{{QStringLiteral("value"), enc}};
        m.insert(kClass, it->className);
        *out = m;
        return true;
    }
    if (error)
        *error = QStringLiteral("cannot archive a value of type ") + QString::fromLatin1(v.typeName());
    return false;
}

QVariant decode(const QVariant& v)
{
    if (isList(v)) {
        QVariantList items;
        for (const QVariant& e : v.toList())
            items.append(decode(e));
        return items;
    }
    if (!isMap(v))
        return v;
    const QVariantMap m = v.toMap();
    if (!m.contains(kClass)) {
        QVariantMap out;
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            out.insert(it.key(), decode(it.value()));
        return out;
    }
    const QString name = m.value(kClass).toString();
    if (name == QStringLiteral("null"))
        return nullObject();
    if (name == QStringLiteral("url"))
        return QUrl(m.value(QStringLiteral("text")).toString());
    if (name == QStringLiteral("color")) {
        const QVariantList c = m.value(QStringLiteral("components")).toList();
        if (c.size() != 4)
            return {};
        return QColor::fromRgbF(float(c[0].toDouble()), float(c[1].toDouble()), float(c[2].toDouble()),
                                float(c[3].toDouble()));
    }
    if (name == QStringLiteral("predicate")) {
        const QString format = m.value(QStringLiteral("format")).toString();
        return QVariant::fromValue(format.isEmpty() ? Predicate() : Predicate::fromFormat(format));
    }
    if (name == QStringLiteral("sortdescriptor"))
        return QVariant::fromValue(SortDescriptor::fromMap(m));
    if (name == QStringLiteral("dictionary")) {
        QVariantMap out;
        const QVariantMap entries = m.value(QStringLiteral("entries")).toMap();
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            out.insert(it.key(), decode(it.value()));
        return out;
    }
    auto it = typesByName().constFind(name);
    if (it != typesByName().cend())
        return it->decode(m);
    return {};
}

} // namespace

QByteArray archiveValue(const QVariant& value, QString* error)
{
    if (isNil(value)) {
        if (error)
            *error = QStringLiteral("nil cannot be archived");
        return {};
    }
    QVariant encoded;
    if (!encode(value, &encoded, error))
        return {};
    return plist::toData(encoded, plist::Format::Binary, error);
}

QVariant unarchiveValue(const QByteArray& data, QString* error)
{
    const QVariant root = plist::fromData(data, error);
    if (isNil(root))
        return {};
    return decode(root);
}

void registerArchivedType(QMetaType type, const QString& className,
                          std::function<QVariant(const QVariant&)> encode,
                          std::function<QVariant(const QVariantMap&)> decode)
{
    ArchivedType t{className, std::move(encode), std::move(decode)};
    typesById().insert(type.id(), t);
    typesByName().insert(className, t);
}

} // namespace platform
