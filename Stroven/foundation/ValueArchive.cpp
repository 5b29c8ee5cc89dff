#include "Stroven/foundation/ValueArchive.h"

#include "platform/values/Values.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QUrl>
#include <QtEndian>

#include <bit>

namespace stroven::ValueArchive {

namespace {

const QByteArray kObjectMagic = QByteArrayLiteral("TSVK\x01");
const QByteArray kColorMagic = QByteArrayLiteral("TSVC\x01");
constexpr int kMaxDepth = 64;

enum Tag : char {
    Nil = 'n',
    Null = 'N',
    Bool = 'b',
    Int = 'i',
    UInt = 'u',
    Double = 'd',
    String = 's',
    Data = 'D',
    Date = 't',
    Url = 'U',
    List = 'l',
    Map = 'm',
    Color = 'c',
    Extension = 'x',
};

struct Codec
{
    QString tag;
    Encoder encode;
    Decoder decode;
};

struct Registry
{
    QMutex mutex;
    QHash<int, Codec> byType;
    QHash<QString, Codec> byTag;
};

Registry& registry()
{
    static Registry* r = new Registry;
    return *r;
}

class Writer
{
public:
    QByteArray bytes;
    bool ok = true;

    void tag(Tag t) { bytes.append(char(t)); }
    void u8(quint8 v) { bytes.append(char(v)); }
    void u32(quint32 v)
    {
        char b[4];
        qToBigEndian(v, b);
        bytes.append(b, 4);
    }
    void u64(quint64 v)
    {
        char b[8];
        qToBigEndian(v, b);
        bytes.append(b, 8);
    }
    void f64(double v) { u64(std::bit_cast<quint64>(v)); }
    void blob(const QByteArray& b)
    {
        u32(quint32(b.size()));
        bytes.append(b);
    }
    void text(const QString& s) { blob(s.toUtf8()); }

    void color(const QColor& c)
    {
        u8(c.isValid() ? 1 : 0);
        float r = 0, g = 0, b = 0, a = 0;
        if (c.isValid())
            c.getRgbF(&r, &g, &b, &a);
        for (float x : {r, g, b, a})
            f64(double(x));
    }

    void value(const QVariant& v, int depth)
    {
        if (!ok)
            return;
        if (depth > kMaxDepth) {
            ok = false;
            return;
        }
        if (platform::isNil(v))
            return tag(Nil);
        if (platform::isNullObject(v))
            return tag(Null);
        switch (v.metaType().id()) {
        case QMetaType::Bool:
            tag(Bool);
            return u8(v.toBool() ? 1 : 0);
        case QMetaType::Double:
        case QMetaType::Float:
            tag(Double);
            return f64(v.toDouble());
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::ULong:
        case QMetaType::UShort:
        case QMetaType::UChar:
            tag(UInt);
            return u64(v.toULongLong());
        case QMetaType::QString:
            tag(String);
            return text(v.toString());
        case QMetaType::QByteArray:
            tag(Data);
            return blob(v.toByteArray());
        case QMetaType::QDateTime: {
            const QDateTime d = v.toDateTime();
            tag(Date);
            u8(d.isValid() ? 1 : 0);
            return u64(quint64(d.isValid() ? d.toMSecsSinceEpoch() : 0));
        }
        case QMetaType::QUrl:
            tag(Url);
            return text(v.toUrl().toString(QUrl::FullyEncoded));
        case QMetaType::QColor:
            tag(Color);
            return color(v.value<QColor>());
        default:
            break;
        }
        if (platform::isNumber(v)) {
            tag(Int);
            return u64(quint64(v.toLongLong()));
        }
        if (platform::isList(v)) {
            const QVariantList list = v.toList();
            tag(List);
            u32(quint32(list.size()));
            for (const QVariant& e : list)
                value(e, depth + 1);
            return;
        }
        if (platform::isMap(v)) {
            const QVariantMap map = v.toMap();
            tag(Map);
            u32(quint32(map.size()));
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                text(it.key());
                value(it.value(), depth + 1);
            }
            return;
        }
        Codec codec;
        {
            Registry& r = registry();
            QMutexLocker lock(&r.mutex);
            codec = r.byType.value(v.metaType().id());
        }
        if (!codec.encode) {
            ok = false;
            return;
        }
        tag(Extension);
        text(codec.tag);
        value(codec.encode(v), depth + 1);
    }
};

class Reader
{
public:
    explicit Reader(const QByteArray& b, qsizetype start) : bytes(b), pos(start) {}

    const QByteArray& bytes;
    qsizetype pos;
    bool ok = true;

    qsizetype remaining() const { return bytes.size() - pos; }
    bool need(qsizetype n)
    {
        if (!ok || remaining() < n)
            ok = false;
        return ok;
    }
    quint8 u8()
    {
        if (!need(1))
            return 0;
        return quint8(bytes.at(pos++));
    }
    quint32 u32()
    {
        if (!need(4))
            return 0;
        const quint32 v = qFromBigEndian<quint32>(bytes.constData() + pos);
        pos += 4;
        return v;
    }
    quint64 u64()
    {
        if (!need(8))
            return 0;
        const quint64 v = qFromBigEndian<quint64>(bytes.constData() + pos);
        pos += 8;
        return v;
    }
    double f64() { return std::bit_cast<double>(u64()); }
    QByteArray blob()
    {
        const quint32 n = u32();
        if (!need(qsizetype(n)))
            return {};
        QByteArray b = bytes.mid(pos, qsizetype(n));
        pos += qsizetype(n);
        return b;
    }
    QString text() { return QString::fromUtf8(blob()); }

    QColor color()
    {
        const bool valid = u8() != 0;
        double c[4];
        for (double& x : c)
            x = f64();
        if (!ok || !valid)
            return {};
        for (double x : c)
            if (!(x >= 0.0 && x <= 1.0)) {
                ok = false;
                return {};
            }
        return QColor::fromRgbF(float(c[0]), float(c[1]), float(c[2]), float(c[3]));
    }

    QVariant value(int depth)
    {
        if (depth > kMaxDepth)
            ok = false;
        const char t = char(u8());
        if (!ok)
            return {};
        switch (t) {
        case Nil:
            return {};
        case Null:
            return platform::nullObject();
        case Bool:
            return QVariant(u8() != 0);
        case Int:
            return QVariant(qint64(u64()));
        case UInt:
            return QVariant(qulonglong(u64()));
        case Double:
            return QVariant(f64());
        case String:
            return QVariant(text());
        case Data:
            return QVariant(blob());
        case Date: {
            const bool valid = u8() != 0;
            const qint64 ms = qint64(u64());
            return valid ? QVariant(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)) : QVariant(QDateTime());
        }
        case Url:
            return QVariant(QUrl(text(), QUrl::StrictMode));
        case Color:
            return QVariant(color());
        case List: {
            const quint32 n = u32();
            // Each element takes at least one byte, so a count above what is left is a lie.
            if (!need(qsizetype(n)))
                return {};
            QVariantList list;
            list.reserve(qsizetype(n));
            for (quint32 i = 0; i < n && ok; ++i)
                list.append(value(depth + 1));
            return list;
        }
        case Map: {
            const quint32 n = u32();
            if (!need(qsizetype(n) * 5))
                return {};
            QVariantMap map;
            for (quint32 i = 0; i < n && ok; ++i) {
                const QString key = text();
                map.insert(key, value(depth + 1));
            }
            return map;
        }
        case Extension: {
            const QString tag = text();
            const QVariant payload = value(depth + 1);
            if (!ok)
                return {};
            Codec codec;
            {
                Registry& r = registry();
                QMutexLocker lock(&r.mutex);
                codec = r.byTag.value(tag);
            }
            if (!codec.decode) {
                ok = false;
                return {};
            }
            return codec.decode(payload);
        }
        default:
            ok = false;
            return {};
        }
    }
};

} // namespace

QByteArray archivedData(const QVariant& value)
{
    Writer w;
    w.bytes = kObjectMagic;
    w.value(value, 0);
    return w.ok ? w.bytes : QByteArray();
}

QVariant unarchive(const QByteArray& data)
{
    if (!data.startsWith(kObjectMagic))
        return {};
    Reader r(data, kObjectMagic.size());
    const QVariant v = r.value(0);
    if (!r.ok || r.remaining() != 0)
        return {};
    return v;
}

QByteArray archivedColorData(const QColor& color)
{
    Writer w;
    w.bytes = kColorMagic;
    w.color(color);
    return w.bytes;
}

QColor unarchiveColor(const QByteArray& data)
{
    if (!data.startsWith(kColorMagic))
        return {};
    Reader r(data, kColorMagic.size());
    const QColor c = r.color();
    if (!r.ok || r.remaining() != 0)
        return {};
    return c;
}

void registerType(QMetaType type, const QString& tag, Encoder encode, Decoder decode)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    const Codec codec{tag, std::move(encode), std::move(decode)};
    r.byType.insert(type.id(), codec);
    r.byTag.insert(tag, codec);
}

} // namespace stroven::ValueArchive
