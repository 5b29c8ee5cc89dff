#include "platform/plist/PropertyListScan_p.h"

#include <QByteArrayView>

#include <cctype>
#include <vector>

namespace platform::plist::detail {

namespace {

constexpr qsizetype kTrailerSize = 32;

QString tooDeep()
{
    return QStringLiteral("property list nested more than %1 levels deep").arg(kMaxDepth);
}

QString tooMany()
{
    return QStringLiteral("property list holds more than %1 values").arg(kMaxNodes);
}

QString nulInString()
{
    return QStringLiteral("property list with a NUL character in a string");
}

class BinaryScan
{
public:
    explicit BinaryScan(const QByteArray& data) : m_data(data) {}

    std::optional<QString> run()
    {
        const qsizetype size = m_data.size();
        if (size < 8 + kTrailerSize)
            return damaged();
        const qsizetype trailer = size - kTrailerSize;
        m_offsetSize = uchar(m_data[trailer + 6]);
        m_refSize = uchar(m_data[trailer + 7]);
        const quint64 count = number(trailer + 8, 8);
        const quint64 top = number(trailer + 16, 8);
        const quint64 table = number(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8 || count == 0 ||
            top >= count || table < 8 || table > quint64(trailer) ||
            count > (quint64(trailer) - table) / m_offsetSize)
            return damaged();
        m_end = quint64(table);
        m_table = qsizetype(table);
        m_count = count;
        return walk(top);
    }

private:
    static QString damaged() { return QStringLiteral("damaged binary property list"); }

    quint64 number(qsizetype at, int bytes) const
    {
        quint64 v = 0;
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | uchar(m_data[at + i]);
        return v;
    }

    struct Object
    {
        quint64 refs = 0;   // references a container holds
        quint64 refsAt = 0; // where they are
        quint64 bytes = 0;  // what a leaf's value takes
    };

    // Depth first with a stack of our own; each reference is counted when it is met, so the stack
    // never holds more than the node limit. Each object is measured once, however often it is named.
    std::optional<QString> walk(quint64 top)
    {
        std::vector<bool> seen(m_count, false);
        std::vector<quint64> leafBytes(m_count, 0);
        std::vector<std::pair<quint64, int>> stack{{top, 1}};
        qint64 nodes = 1;
        quint64 expanded = 0;
        while (!stack.empty()) {
            const auto [object, depth] = stack.back();
            stack.pop_back();
            if (seen[object]) {
                // Shared strings and numbers are what writers make, but the parser copies each
                // use; a shared or circular container is how a few bytes grow into gigabytes.
                if (leafBytes[object] == 0 && isContainer(object))
                    return QStringLiteral("binary property list whose containers are shared or circular");
                expanded += leafBytes[object];
                if (expanded > quint64(kMaxBytes))
                    return tooLarge();
                continue;
            }
            seen[object] = true;
            Object o;
            if (const std::optional<QString> why = measure(offsetOf(object), &o))
                return why;
            leafBytes[object] = o.bytes;
            expanded += o.bytes;
            if (expanded > quint64(kMaxBytes))
                return tooLarge();
            if (o.refs == 0)
                continue;
            if (depth >= kMaxDepth)
                return tooDeep();
            nodes += qint64(o.refs);
            if (nodes > kMaxNodes)
                return tooMany();
            for (quint64 i = 0; i < o.refs; ++i) {
                const quint64 child = number(qsizetype(o.refsAt + i * m_refSize), m_refSize);
                if (child >= m_count)
                    return damaged();
                stack.emplace_back(child, depth + 1);
            }
        }
        return std::nullopt;
    }

    quint64 offsetOf(quint64 object) const
    {
        return number(m_table + qsizetype(object) * m_offsetSize, m_offsetSize);
    }

    bool isContainer(quint64 object) const
    {
        const quint64 start = offsetOf(object);
        const int kind = uchar(m_data[qsizetype(start)]) >> 4;
        return kind == 0xA || kind == 0xC || kind == 0xD;
    }

    static QString tooLarge()
    {
        return QStringLiteral("binary property list whose values, once every reference is followed, "
                              "take more than %1 bytes")
            .arg(kMaxBytes);
    }

    // Checks that the object at `start` lies within the object area and that a string holds no NUL,
    // which the parser's readers stop on.
    std::optional<QString> measure(quint64 start, Object* o) const
    {
        if (start < 8 || start >= m_end)
            return damaged();
        const uchar marker = uchar(m_data[qsizetype(start)]);
        const int kind = marker >> 4;
        const int low = marker & 0x0f;
        quint64 at = start + 1;
        quint64 length = 0;
        switch (kind) {
        case 0x0:
            return std::nullopt;
        case 0x1:
        case 0x2:
            if (low > 4)
                return damaged();
            length = quint64(1) << low;
            break;
        case 0x3:
            length = 8;
            break;
        case 0x8:
            length = quint64(low) + 1;
            break;
        case 0x4:
        case 0x5:
        case 0x6:
        case 0x7:
        case 0xA:
        case 0xC:
        case 0xD: {
            quint64 n = quint64(low);
            if (low == 0x0f && !extendedCount(&at, &n))
                return damaged();
            const quint64 unit = kind == 0x6   ? 2
                                 : kind >= 0xA ? quint64(m_refSize) * (kind == 0xD ? 2 : 1)
                                               : 1;
            if (n > (m_end - at) / unit)
                return damaged();
            length = n * unit;
            if (kind >= 0xA) {
                o->refs = n * (kind == 0xD ? 2 : 1);
                o->refsAt = at;
            }
            break;
        }
        default:
            return damaged();
        }
        if (length > m_end - at)
            return damaged();
        if (kind < 0xA)
            o->bytes = length;
        const QByteArrayView payload(m_data.constData() + at, qsizetype(length));
        if ((kind == 0x5 || kind == 0x7) && payload.contains('\0'))
            return nulInString();
        if (kind == 0x6)
            for (qsizetype i = 0; i + 1 < payload.size(); i += 2)
                if (payload[i] == 0 && payload[i + 1] == 0)
                    return nulInString();
        return std::nullopt;
    }

    // A count of 15 or more follows the marker as an integer object.
    bool extendedCount(quint64* at, quint64* n) const
    {
        if (*at >= m_end)
            return false;
        const uchar marker = uchar(m_data[qsizetype(*at)]);
        if ((marker >> 4) != 0x1 || (marker & 0x0f) > 3)
            return false;
        const int bytes = 1 << (marker & 0x0f);
        if (quint64(bytes) > m_end - *at - 1)
            return false;
        *n = number(qsizetype(*at + 1), bytes);
        *at += 1 + quint64(bytes);
        return true;
    }

    const QByteArray& m_data;
    int m_offsetSize = 0;
    int m_refSize = 0;
    qsizetype m_table = 0;
    quint64 m_end = 0; // where the objects end: the offset table
    quint64 m_count = 0;
};

// "&#0;", "&#x00;" and the like.
bool hasNulReference(QByteArrayView text)
{
    for (qsizetype at = text.indexOf("&#"); at >= 0; at = text.indexOf("&#", at + 2)) {
        qsizetype i = at + 2;
        const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex)
            ++i;
        bool zero = true;
        bool digits = false;
        for (; i < text.size() && text[i] != ';'; ++i) {
            const char c = text[i];
            if (!(std::isdigit(uchar(c)) || (hex && std::isxdigit(uchar(c)))))
                break;
            digits = true;
            zero = zero && c == '0';
        }
        if (digits && zero && i < text.size() && text[i] == ';')
            return true;
    }
    return false;
}

// Elements are counted and their nesting measured; text, comments, processing instructions, the
// document type and CDATA sections are stepped over.
std::optional<QString> scanXml(const QByteArray& data)
{
    const QByteArrayView text(data);
    const QString damaged = QStringLiteral("damaged XML property list");
    if (text.contains('\0') || hasNulReference(text))
        return nulInString();
    // The <plist> element is one level above the root value.
    const int maxDepth = kMaxDepth + 1;
    int depth = 0;
    qint64 nodes = 0;
    qsizetype pos = 0;
    const auto skipPast = [&](QByteArrayView end) {
        const qsizetype found = text.indexOf(end, pos);
        if (found < 0)
            return false;
        pos = found + end.size();
        return true;
    };
    // To the '>' that closes a tag or declaration, over quoted texts and a bracketed subset.
    const auto skipTag = [&] {
        char quote = 0;
        int brackets = 0;
        for (; pos < text.size(); ++pos) {
            const char c = text[pos];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                ++pos;
                return true;
            }
        }
        return false;
    };
    for (;;) {
        pos = text.indexOf('<', pos);
        if (pos < 0)
            return std::nullopt;
        const QByteArrayView rest = text.sliced(pos);
        bool ok = true;
        if (rest.startsWith("<!--")) {
            ok = skipPast("-->");
        } else if (rest.startsWith("<![CDATA[")) {
            ok = skipPast("]]>");
        } else if (rest.startsWith("<?")) {
            ok = skipPast("?>");
        } else if (rest.startsWith("<!")) {
            ok = skipTag();
        } else if (rest.startsWith("</")) {
            if (--depth < 0)
                return damaged;
            ok = skipTag();
        } else {
            ok = skipTag();
            if (ok && text[pos - 2] != '/' && ++depth > maxDepth)
                return tooDeep();
            if (++nodes > kMaxNodes + 1)
                return tooMany();
        }
        if (!ok)
            return damaged;
    }
}

} // namespace

std::optional<QString> refusal(const QByteArray& data)
{
    if (data.size() > kMaxBytes)
        return QStringLiteral("property list larger than %1 bytes").arg(kMaxBytes);
    // The parser reads a list as binary exactly when it starts so.
    if (data.startsWith("bplist00"))
        return BinaryScan(data).run();
    return scanXml(data);
}

} // namespace platform::plist::detail
