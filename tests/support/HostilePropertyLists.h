#pragma once
// Property lists made to hurt a reader: each is small to send and huge, endless or broken to parse.
// Made in memory, so no big fixture is committed.

#include <QByteArray>
#include <QList>

namespace tessivar::test {

inline void appendBigEndian(QByteArray& out, quint64 value, int bytes)
{
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xff));
}

// A binary list of the given encoded objects, with 8-byte offsets.
inline QByteArray binaryList(const QList<QByteArray>& objects, quint64 top, int refSize)
{
    QByteArray out("bplist00");
    QList<quint64> offsets;
    for (const QByteArray& object : objects) {
        offsets.append(quint64(out.size()));
        out += object;
    }
    const quint64 table = quint64(out.size());
    for (quint64 offset : offsets)
        appendBigEndian(out, offset, 8);
    out.append(6, '\0');
    out.append(char(8));
    out.append(char(refSize));
    appendBigEndian(out, quint64(objects.size()), 8);
    appendBigEndian(out, top, 8);
    appendBigEndian(out, table, 8);
    return out;
}

inline QByteArray arrayObject(const QList<quint64>& refs, int refSize)
{
    QByteArray out(1, char(0xA0 | qMin<qsizetype>(refs.size(), 15)));
    if (refs.size() >= 15) {
        out.append(char(0x12));
        appendBigEndian(out, quint64(refs.size()), 4);
    }
    for (quint64 ref : refs)
        appendBigEndian(out, ref, refSize);
    return out;
}

inline QByteArray asciiObject(const QByteArray& text)
{
    QByteArray out(1, char(0x50 | qMin<qsizetype>(text.size(), 15)));
    if (text.size() >= 15) {
        out.append(char(0x12));
        appendBigEndian(out, quint64(text.size()), 4);
    }
    return out + text;
}

// Arrays each naming the next twice: 2^levels values once every reference is followed.
inline QByteArray sharedChain(int levels)
{
    QList<QByteArray> objects;
    for (int i = 0; i < levels; ++i)
        objects.append(arrayObject({quint64(i + 1), quint64(i + 1)}, 1));
    objects.append(asciiObject("x"));
    return binaryList(objects, 0, 1);
}

inline QByteArray nestedBinary(int levels)
{
    QList<QByteArray> objects;
    for (int i = 0; i < levels; ++i)
        objects.append(arrayObject({quint64(i + 1)}, 4));
    objects.append(arrayObject({}, 4));
    return binaryList(objects, 0, 4);
}

inline QByteArray nestedXml(int levels)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" +
           QByteArray("<array>").repeated(levels) + QByteArray("</array>").repeated(levels) + "</plist>\n";
}

struct HostileList
{
    const char* name;
    QByteArray data;
    const char* why; // a word of the reader's refusal
};

// The lists that fit in memory; a 100 MB list is made where it is used (a sparse file, say).
inline QList<HostileList> hostilePropertyLists()
{
    const QByteArray valid =
        binaryList({arrayObject({1, 2}, 1), asciiObject("one"), asciiObject("two")}, 0, 1);
    const qsizetype table = qsizetype(valid.right(8).toHex().toULongLong(nullptr, 16));
    const qsizetype tableSize = valid.size() - 32 - table;
    QByteArray intoTheTable = valid;
    intoTheTable.replace(table, tableSize, QByteArray(tableSize, char(0x7f)));
    QByteArray tableOutside = valid;
    tableOutside[tableOutside.size() - 1] = char(0xff);
    return {
        {"shared-reference chain", sharedChain(64), "shared"},
        {"circular reference", binaryList({arrayObject({0, 0}, 1)}, 0, 1), "circular"},
        {"1 000 000 nested arrays, binary", nestedBinary(1000000), "deep"},
        {"1 000 000 nested arrays, XML", nestedXml(1000000), "deep"},
        {"a million values, XML",
         "<plist version=\"1.0\"><array>" + QByteArray("<true/>").repeated(1000000) + "</array></plist>",
         "values"},
        {"a 4 KB string named 5000 times",
         binaryList({arrayObject(QList<quint64>(5000, 1), 1), asciiObject(QByteArray(4096, 'w'))}, 0, 1),
         "take more"},
        {"NUL in a binary string", binaryList({asciiObject(QByteArray("a\0b", 3))}, 0, 1), "NUL"},
        {"NUL in an XML string", "<plist version=\"1.0\"><string>a&#x0000;b</string></plist>", "NUL"},
        {"truncated binary", valid.left(valid.size() / 2), "damaged"},
        {"offsets into the offset table", intoTheTable, "damaged"},
        {"offset table outside the file", tableOutside, "damaged"},
    };
}

} // namespace tessivar::test
