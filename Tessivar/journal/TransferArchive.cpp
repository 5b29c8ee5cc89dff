#include "Tessivar/journal/TransferArchive_p.h"

#include "platform/plist/PropertyList.h"
#include "platform/values/Values.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace tessivar::detail {

namespace {

const QString kArchiver = QStringLiteral("NSKeyedArchiver");
const QString kNull = QStringLiteral("$null");
const QString kClass = QStringLiteral("$class");
const QString kClassName = QStringLiteral("$classname");
const QString kObjectsKey = QStringLiteral("NS.objects");
const QString kKeysKey = QStringLiteral("NS.keys");
constexpr qint64 kArchiveVersion = 100000;

// The binary property-list objects an archive needs. Containers refer to other objects by index.
struct Node
{
    enum class Kind { String, Integer, Uid, Array, Dict };
    Kind kind;
    QString text;
    qint64 number = 0;
    // Array: the elements; dictionary: the keys, then the values.
    std::vector<int> refs;
};

// Builds the object table of one binary property list; texts are stored once.
class BinaryPlistWriter
{
public:
    int string(const QString& text)
    {
        const auto it = m_strings.constFind(text);
        if (it != m_strings.constEnd())
            return *it;
        const int ref = add({Node::Kind::String, text, 0, {}});
        m_strings.insert(text, ref);
        return ref;
    }
    int integer(qint64 value) { return add({Node::Kind::Integer, {}, value, {}}); }
    int uid(qint64 value) { return add({Node::Kind::Uid, {}, value, {}}); }
    int array(std::vector<int> elements) { return add({Node::Kind::Array, {}, 0, std::move(elements)}); }
    int dict(const std::vector<std::pair<QString, int>>& entries)
    {
        std::vector<int> refs;
        for (const auto& entry : entries)
            refs.push_back(string(entry.first));
        for (const auto& entry : entries)
            refs.push_back(entry.second);
        return add({Node::Kind::Dict, {}, 0, std::move(refs)});
    }

    QByteArray data(int top) const
    {
        const int refSize = m_nodes.size() < 256 ? 1 : m_nodes.size() < 65536 ? 2 : 4;
        QByteArray out("bplist00");
        std::vector<quint64> offsets;
        for (const Node& node : m_nodes) {
            offsets.push_back(quint64(out.size()));
            writeNode(out, node, refSize);
        }
        const quint64 tableOffset = quint64(out.size());
        const int offsetSize = tableOffset < 256            ? 1
                               : tableOffset < 65536        ? 2
                               : tableOffset < (1ull << 32) ? 4
                                                            : 8;
        for (quint64 offset : offsets)
            appendBigEndian(out, offset, offsetSize);
        out.append(6, '\0');
        out.append(char(offsetSize));
        out.append(char(refSize));
        appendBigEndian(out, m_nodes.size(), 8);
        appendBigEndian(out, quint64(top), 8);
        appendBigEndian(out, tableOffset, 8);
        return out;
    }

private:
    int add(Node node)
    {
        m_nodes.push_back(std::move(node));
        return int(m_nodes.size() - 1);
    }

    static void appendBigEndian(QByteArray& out, quint64 value, int size)
    {
        for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
            out.append(char((value >> shift) & 0xff));
    }

    // A marker with its count in the low nibble, or 0xF and the count as an integer object.
    static void appendMarker(QByteArray& out, quint8 high, quint64 count)
    {
        if (count < 15) {
            out.append(char(high | count));
            return;
        }
        out.append(char(high | 0x0f));
        appendInteger(out, qint64(count));
    }

    static void appendInteger(QByteArray& out, qint64 value)
    {
        if (value >= 0 && value < 256) {
            out.append(char(0x10));
            appendBigEndian(out, quint64(value), 1);
        } else if (value >= 0 && value < 65536) {
            out.append(char(0x11));
            appendBigEndian(out, quint64(value), 2);
        } else if (value >= 0 && value < (qint64(1) << 32)) {
            out.append(char(0x12));
            appendBigEndian(out, quint64(value), 4);
        } else {
            out.append(char(0x13));
            appendBigEndian(out, quint64(value), 8);
        }
    }

    static void writeNode(QByteArray& out, const Node& node, int refSize)
    {
        switch (node.kind) {
        case Node::Kind::String: {
            bool ascii = true;
            for (QChar c : node.text)
                ascii = ascii && c.unicode() < 0x80;
            if (ascii) {
                appendMarker(out, 0x50, quint64(node.text.size()));
                out.append(node.text.toLatin1());
            } else {
                appendMarker(out, 0x60, quint64(node.text.size()));
                for (QChar c : node.text)
                    appendBigEndian(out, c.unicode(), 2);
            }
            break;
        }
        case Node::Kind::Integer:
            appendInteger(out, node.number);
            break;
        case Node::Kind::Uid: {
            const quint64 v = quint64(node.number);
            const int size = v < 256 ? 1 : v < 65536 ? 2 : 4;
            out.append(char(0x80 | (size - 1)));
            appendBigEndian(out, v, size);
            break;
        }
        case Node::Kind::Array:
            appendMarker(out, 0xa0, node.refs.size());
            for (int ref : node.refs)
                appendBigEndian(out, quint64(ref), refSize);
            break;
        case Node::Kind::Dict:
            appendMarker(out, 0xd0, node.refs.size() / 2);
            for (int ref : node.refs)
                appendBigEndian(out, quint64(ref), refSize);
            break;
        }
    }

    std::vector<Node> m_nodes;
    QHash<QString, int> m_strings;
};

// The archive's object table: "$objects" of the property list, filled in order.
class ArchiveObjects
{
public:
    explicit ArchiveObjects(BinaryPlistWriter& writer) : m_writer(writer)
    {
        m_objects.push_back(m_writer.string(kNull));
    }

    // Index in "$objects" of the text, stored once.
    qint64 string(const QString& text)
    {
        const auto it = m_strings.constFind(text);
        if (it != m_strings.constEnd())
            return *it;
        const qint64 index = reserve();
        m_objects[size_t(index)] = m_writer.string(text);
        m_strings.insert(text, index);
        return index;
    }
    qint64 reserve()
    {
        m_objects.push_back(-1);
        return qint64(m_objects.size() - 1);
    }
    void fill(qint64 index, int node) { m_objects[size_t(index)] = node; }
    qint64 classOf(const QString& name)
    {
        const auto it = m_classes.constFind(name);
        if (it != m_classes.constEnd())
            return *it;
        const qint64 index = reserve();
        const int classes =
            m_writer.array({m_writer.string(name), m_writer.string(QStringLiteral("NSObject"))});
        fill(index,
             m_writer.dict({{kClassName, m_writer.string(name)}, {QStringLiteral("$classes"), classes}}));
        m_classes.insert(name, index);
        return index;
    }
    std::vector<int> uids(const std::vector<qint64>& indexes)
    {
        std::vector<int> refs;
        for (qint64 index : indexes)
            refs.push_back(m_writer.uid(index));
        return refs;
    }
    int table() const { return m_writer.array(m_objects); }

private:
    BinaryPlistWriter& m_writer;
    std::vector<int> m_objects;
    QHash<QString, qint64> m_strings;
    QHash<QString, qint64> m_classes;
};

// What a reference in the archive points at: a "$objects" index held as a UID (read as an integer).
std::optional<qsizetype> objectIndex(const QVariant& ref, qsizetype count)
{
    if (!platform::isNumber(ref))
        return std::nullopt;
    const qint64 index = ref.toLongLong();
    if (index < 0 || index >= count)
        return std::nullopt;
    return qsizetype(index);
}

class ArchiveReader
{
public:
    explicit ArchiveReader(QVariantList objects) : m_objects(std::move(objects)) {}

    enum class Kind { Null, String, Array, Dictionary };

    struct Object
    {
        Kind kind = Kind::Null;
        QString text;
        QVariantList refs;
        QVariantList keys;
    };

    // The object a reference names; nothing for a bad reference or a class that is not plain.
    std::optional<Object> resolve(const QVariant& ref) const
    {
        const auto index = objectIndex(ref, m_objects.size());
        if (!index)
            return std::nullopt;
        const QVariant& v = m_objects.at(*index);
        // Index 0 is always "$null".
        if (*index == 0)
            return Object{Kind::Null, {}, {}, {}};
        if (platform::isString(v))
            return Object{Kind::String, v.toString(), {}, {}};
        if (!platform::isMap(v))
            return std::nullopt;
        const QVariantMap map = v.toMap();
        const std::optional<QString> className = classNameOf(map.value(kClass));
        if (!className)
            return std::nullopt;
        if (*className == QStringLiteral("NSString") || *className == QStringLiteral("NSMutableString")) {
            const QVariant text = map.value(QStringLiteral("NS.string"));
            if (!platform::isString(text))
                return std::nullopt;
            return Object{Kind::String, text.toString(), {}, {}};
        }
        const QVariant objects = map.value(kObjectsKey);
        if (!platform::isList(objects))
            return std::nullopt;
        if (*className == QStringLiteral("NSArray") || *className == QStringLiteral("NSMutableArray"))
            return Object{Kind::Array, {}, objects.toList(), {}};
        if (*className == QStringLiteral("NSDictionary") ||
            *className == QStringLiteral("NSMutableDictionary")) {
            const QVariant keys = map.value(kKeysKey);
            if (!platform::isList(keys) || keys.toList().size() != objects.toList().size())
                return std::nullopt;
            return Object{Kind::Dictionary, {}, objects.toList(), keys.toList()};
        }
        return std::nullopt;
    }

private:
    std::optional<QString> classNameOf(const QVariant& ref) const
    {
        const auto index = objectIndex(ref, m_objects.size());
        if (!index || !platform::isMap(m_objects.at(*index)))
            return std::nullopt;
        const QVariant name = m_objects.at(*index).toMap().value(kClassName);
        if (!platform::isString(name))
            return std::nullopt;
        return name.toString();
    }

    QVariantList m_objects;
};

} // namespace

QByteArray archivedRecords(const QList<QVariantMap>& records)
{
    BinaryPlistWriter writer;
    ArchiveObjects objects(writer);

    const qint64 root = objects.reserve();
    std::vector<qint64> elements;
    for (const QVariantMap& record : records) {
        const qint64 index = objects.reserve();
        std::vector<qint64> keys, values;
        for (auto it = record.constBegin(); it != record.constEnd(); ++it) {
            if (!platform::isString(it.value()))
                continue;
            keys.push_back(objects.string(it.key()));
            values.push_back(objects.string(it.value().toString()));
        }
        const int dict = writer.dict({{kKeysKey, writer.array(objects.uids(keys))},
                                      {kObjectsKey, writer.array(objects.uids(values))},
                                      {kClass, writer.uid(objects.classOf(QStringLiteral("NSDictionary")))}});
        objects.fill(index, dict);
        elements.push_back(index);
    }
    objects.fill(root, writer.dict({{kObjectsKey, writer.array(objects.uids(elements))},
                                    {kClass, writer.uid(objects.classOf(QStringLiteral("NSArray")))}}));

    const int top =
        writer.dict({{QStringLiteral("$version"), writer.integer(kArchiveVersion)},
                     {QStringLiteral("$archiver"), writer.string(kArchiver)},
                     {QStringLiteral("$top"), writer.dict({{QStringLiteral("root"), writer.uid(root)}})},
                     {QStringLiteral("$objects"), objects.table()}});
    return writer.data(top);
}

std::optional<QList<QVariantMap>> unarchiveRecords(const QByteArray& data)
{
    const QVariant plist = platform::plist::fromData(data);
    if (!platform::isMap(plist))
        return std::nullopt;
    const QVariantMap archive = plist.toMap();
    if (archive.value(QStringLiteral("$archiver")) != kArchiver ||
        !platform::isList(archive.value(QStringLiteral("$objects"))) ||
        !platform::isMap(archive.value(QStringLiteral("$top"))))
        return std::nullopt;
    const ArchiveReader reader(archive.value(QStringLiteral("$objects")).toList());

    const auto root =
        reader.resolve(archive.value(QStringLiteral("$top")).toMap().value(QStringLiteral("root")));
    if (!root || root->kind != ArchiveReader::Kind::Array)
        return std::nullopt;
    QList<QVariantMap> records;
    for (const QVariant& elementRef : root->refs) {
        const auto element = reader.resolve(elementRef);
        if (!element || element->kind != ArchiveReader::Kind::Dictionary)
            return std::nullopt;
        QVariantMap record;
        for (qsizetype i = 0; i < element->keys.size(); ++i) {
            const auto key = reader.resolve(element->keys.at(i));
            const auto value = reader.resolve(element->refs.at(i));
            if (!key || key->kind != ArchiveReader::Kind::String || !value)
                return std::nullopt;
            if (value->kind == ArchiveReader::Kind::String)
                record.insert(key->text, value->text);
        }
        records.append(record);
    }
    return records;
}

} // namespace tessivar::detail
