#include "platform/scripting/ScriptWire_p.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

namespace platform::detail {

namespace {

constexpr auto kVersion = QDataStream::Qt_6_4;
constexpr int kMaxDepth = 100;

void writeDescriptor(QDataStream& out, const Descriptor& d)
{
    out << quint32(d.type()) << d.data();
    const int n = d.numberOfItems();
    out << qint32(n);
    for (int i = 1; i <= n; ++i) {
        out << quint32(d.keywordAtIndex(i));
        writeDescriptor(out, d.descriptorAtIndex(i));
    }
}

Descriptor readDescriptor(QDataStream& in, int depth)
{
    quint32 type = 0;
    QByteArray data;
    qint32 n = 0;
    in >> type >> data >> n;
    if (in.status() != QDataStream::Ok || depth > kMaxDepth || n < 0 || quint32(n) > kMaxFrameBytes)
        return {};
    const bool container = type == desc::List || type == desc::Record || type == desc::AppleEvent;
    if (type == 0 || (!container && n != 0))
        return {};
    Descriptor d(type, container ? QByteArray() : data);
    for (qint32 i = 0; i < n; ++i) {
        quint32 keyword = 0;
        in >> keyword;
        const Descriptor item = readDescriptor(in, depth + 1);
        if (in.status() != QDataStream::Ok || !item.isValid())
            return {};
        if (type == desc::List)
            d.insertDescriptorAtIndex(item, 0);
        else
            d.setDescriptorForKeyword(item, keyword);
    }
    return d;
}

} // namespace

QByteArray encodeFrame(WireKind kind, const QVariantList& items)
{
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(kVersion);
        out << QVariantList(QVariantList{int(kind)} + items);
    }
    QByteArray frame(4, '\0');
    qToBigEndian(quint32(payload.size()), frame.data());
    return frame + payload;
}

std::optional<QVariantList> takeFrame(QByteArray& buffer, bool* bad)
{
    *bad = false;
    if (buffer.size() < 4)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    if (length > kMaxFrameBytes) {
        *bad = true;
        return std::nullopt;
    }
    if (quint32(buffer.size() - 4) < length)
        return std::nullopt;
    QVariantList items;
    {
        QDataStream in(QByteArray::fromRawData(buffer.constData() + 4, qsizetype(length)));
        in.setVersion(kVersion);
        in >> items;
        *bad = in.status() != QDataStream::Ok || items.isEmpty();
    }
    buffer.remove(0, qsizetype(length) + 4);
    if (*bad)
        return std::nullopt;
    return items;
}

QByteArray encodeDescriptor(const Descriptor& d)
{
    QByteArray bytes;
    if (!d.isValid())
        return bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kVersion);
    writeDescriptor(out, d);
    return bytes;
}

Descriptor decodeDescriptor(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    QDataStream in(bytes);
    in.setVersion(kVersion);
    return readDescriptor(in, 0);
}

} // namespace platform::detail
