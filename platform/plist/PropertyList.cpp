#include "platform/plist/PropertyList.h"

#include "platform/files/AtomicWrite.h"
#include "platform/plist/PropertyListScan_p.h"
#include "platform/values/Values.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>
#include <QVariantList>
#include <QVariantMap>

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace platform::plist {

namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 GMT.
constexpr qint64 kReferenceEpochOffset = 978307200;

struct PlistDeleter {
    void operator()(plist_t p) const { plist_free(p); }
};
using PlistPtr = std::unique_ptr<std::remove_pointer_t<plist_t>, PlistDeleter>;

QVariant toVariant(plist_t node, int depth)
{
    if (!node || depth >= detail::kMaxDepth)
        return {};
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return QVariant(b != 0);
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        return QVariant(qint64(v));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return QVariant(d);
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        char* s = nullptr;
        if (plist_get_node_type(node) == PLIST_KEY)
            plist_get_key_val(node, &s);
        else
            plist_get_string_val(node, &s);
        QString text = s ? QString::fromUtf8(s) : QStringLiteral("");
        free(s);
        return QVariant(text);
    }
    case PLIST_DATA: {
        char* d = nullptr;
        uint64_t len = 0;
        plist_get_data_val(node, &d, &len);
        QByteArray bytes(d ? d : "", qsizetype(len));
        free(d);
        return QVariant(bytes);
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        const qint64 ms = (qint64(sec) + kReferenceEpochOffset) * 1000 + usec / 1000;
        return QVariant(QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()));
    }
    case PLIST_ARRAY: {
        QVariantList list;
        list.reserve(plist_array_get_size(node));
        // By iterator: a parsed array finds its n-th item by walking from the first.
        plist_array_iter it = nullptr;
        plist_array_new_iter(node, &it);
        for (;;) {
            plist_t item = nullptr;
            plist_array_next_item(node, it, &item);
            if (!item)
                break;
            QVariant e = toVariant(item, depth + 1);
            list.append(e.isValid() ? e : nullObject());
        }
        free(it);
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            if (!key)
                break;
            QVariant v = toVariant(value, depth + 1);
            if (v.isValid())
                map.insert(QString::fromUtf8(key), v);
            free(key);
        }
        free(it);
        return map;
    }
    case PLIST_UID: {
        uint64_t v = 0;
        plist_get_uid_val(node, &v);
        return QVariant(qint64(v));
    }
    default:
        return {};
    }
}

plist_t fromVariant(const QVariant& v, QString* error, int depth)
{
    // Deeper than the reader takes: such a file could not be read back.
    if (depth >= detail::kMaxDepth) {
        if (error)
            *error = QStringLiteral("property list nested too deeply");
        return nullptr;
    }
    if (isNilOrNull(v)) {
        if (error)
            *error = QStringLiteral("nil or null values cannot be stored in a property list");
        return nullptr;
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return plist_new_bool(v.toBool() ? 1 : 0);
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(v.toDouble());
    case QMetaType::QString:
        return plist_new_string(v.toString().toUtf8().constData());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return plist_new_data(b.constData(), uint64_t(b.size()));
    }
    case QMetaType::QDateTime: {
        const qint64 ms = v.toDateTime().toMSecsSinceEpoch() - kReferenceEpochOffset * 1000;
        const qint64 sec = qint64(std::floor(double(ms) / 1000.0));
        return plist_new_date(int32_t(sec), int32_t((ms - sec * 1000) * 1000));
    }
    case QMetaType::QUrl:
        return plist_new_string(v.toUrl().toString(QUrl::FullyEncoded).toUtf8().constData());
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        plist_t arr = plist_new_array();
        for (const QVariant& e : v.toList()) {
            plist_t item = fromVariant(e, error, depth + 1);
            if (!item) {
                plist_free(arr);
                return nullptr;
            }
            plist_array_append_item(arr, item);
        }
        return arr;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = v.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            plist_t item = fromVariant(it.value(), error, depth + 1);
            if (!item) {
                plist_free(dict);
                return nullptr;
            }
            plist_dict_set_item(dict, it.key().toUtf8().constData(), item);
        }
        return dict;
    }
    default:
        if (isNumber(v))
            return plist_new_uint(uint64_t(v.toLongLong()));
        if (error)
            *error = QStringLiteral("values of type %1 cannot be stored in a property list")
                         .arg(QString::fromLatin1(v.typeName()));
        return nullptr;
    }
}

} // namespace

QVariant fromData(const QByteArray& data, QString* error)
{
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("empty property list");
        return {};
    }
    if (const std::optional<QString> why = detail::refusal(data)) {
        if (error)
            *error = *why;
        return {};
    }
    plist_t root = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &root);
    PlistPtr holder(root);
    if (!root) {
        if (error)
            *error = QStringLiteral("not a property list");
        return {};
    }
    return toVariant(root, 0);
}

QVariant read(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return {};
    }
    // One byte past the limit is enough to refuse it, also for a file that never ends. Read as it
    // comes rather than into a buffer of the limit: most lists are a few hundred bytes.
    const qint64 limit = detail::kMaxBytes + 1;
    QByteArray data;
    data.reserve(qsizetype(std::min<qint64>(file.isSequential() ? 0 : file.size(), detail::kMaxBytes) + 1));
    char chunk[16384];
    while (data.size() < limit) {
        const qint64 n = file.read(chunk, std::min<qint64>(qint64(sizeof chunk), limit - data.size()));
        if (n < 0) {
            if (error)
                *error = file.errorString();
            return {};
        }
        if (n == 0)
            break;
        data.append(chunk, qsizetype(n));
    }
    return fromData(data, error);
}

QByteArray toData(const QVariant& value, Format format, QString* error)
{
    PlistPtr root(fromVariant(value, error, 0));
    if (!root)
        return {};
    char* out = nullptr;
    uint32_t len = 0;
    if (format == Format::Xml)
        plist_to_xml(root.get(), &out, &len);
    else
        plist_to_bin(root.get(), &out, &len);
    QByteArray bytes(out, qsizetype(len));
    if (format == Format::Xml)
        plist_to_xml_free(out);
    else
        plist_to_bin_free(out);
    if (bytes.isEmpty() && error)
        *error = QStringLiteral("property list could not be written");
    return bytes;
}

bool write(const QVariant& value, const QString& path, Format format, QString* error)
{
    const QByteArray bytes = toData(value, format, error);
    return !bytes.isEmpty() && writeFileAtomically(path, bytes, error);
}

} // namespace platform::plist
