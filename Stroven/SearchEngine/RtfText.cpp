#include "Stroven/SearchEngine/RtfText_p.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <cctype>

#include <vector>

namespace stroven::detail {

namespace {

// Windows-1252 at 0x80..0x9F; the rest of the page is Latin-1. Undefined places keep their code.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Groups nested deeper than this are read as if they were one level, so hostile nesting costs no memory.
constexpr int kMaxDepth = 1024;

// Destinations whose text is not part of the document's text.
bool isSkippedDestination(QByteArrayView word)
{
    static const char* const skipped[] = {"fonttbl",
                                          "colortbl",
                                          "expandedcolortbl",
                                          "stylesheet",
                                          "info",
                                          "pict",
                                          "object",
                                          "listtable",
                                          "listoverridetable",
                                          "rsidtbl",
                                          "generator",
                                          "themedata",
                                          "colorschememapping",
                                          "datastore",
                                          "latentstyles",
                                          "xmlnsdecls",
                                          "filetbl",
                                          "revtbl",
                                          "fldinst",
                                          "NeXTGraphic",
                                          "pgdsctbl"};
    for (const char* s : skipped)
        if (word == QByteArrayView(s))
            return true;
    return false;
}

struct Special
{
    const char* word;
    char16_t text;
};

constexpr Special kSpecials[] = {{"par", u'\n'},      {"line", u'\n'},       {"sect", u'\n'},
                                 {"page", u'\n'},     {"row", u'\n'},        {"tab", u'\t'},
                                 {"cell", u'\t'},     {"nestcell", u'\t'},   {"emdash", 0x2014},
                                 {"endash", 0x2013},  {"bullet", 0x2022},    {"lquote", 0x2018},
                                 {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
                                 {"emspace", 0x2003}, {"enspace", 0x2002},   {"qmspace", 0x2005}};

class Reader
{
public:
    Reader(const QByteArray& in, qsizetype start) : m_in(in), m_pos(start) {}

    QString read()
    {
        while (m_pos < m_in.size()) {
            const char c = m_in[m_pos++];
            switch (c) {
            case '{':
                flushBytes();
                m_fallback = 0;
                if (m_stack.size() < kMaxDepth)
                    m_stack.push_back(m_state);
                else
                    ++m_overflow;
                break;
            case '}':
                flushBytes();
                m_fallback = 0;
                if (m_overflow > 0)
                    --m_overflow;
                else if (!m_stack.empty()) {
                    m_state = m_stack.back();
                    m_stack.pop_back();
                }
                break;
            case '\\':
                controlSequence();
                break;
            case '\r':
            case '\n':
                break;
            default:
                text(c);
            }
        }
        flushBytes();
        return m_out;
    }

private:
    struct State
    {
        bool skip = false;
        int unicodeFallback = 1; // characters that follow each \u as its stand-in
    };

    bool consumeFallback()
    {
        if (m_fallback <= 0)
            return false;
        --m_fallback;
        return true;
    }

    void text(char c)
    {
        if (consumeFallback() || m_state.skip)
            return;
        if (uchar(c) >= 0x80) {
            m_bytes.append(c);
            return;
        }
        flushBytes();
        m_out.append(QLatin1Char(c));
    }

    void append(QChar c)
    {
        if (m_state.skip)
            return;
        flushBytes();
        m_out.append(c);
    }

    // Consecutive 8-bit bytes are decoded together, so multi-byte code pages come out whole.
    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        m_out.append(decodeCodePage(m_bytes, m_codePage));
        m_bytes.clear();
    }

    void controlSequence()
    {
        if (m_pos >= m_in.size())
            return;
        const char c = m_in[m_pos];
        if (!std::isalpha(uchar(c))) {
            ++m_pos;
            controlSymbol(c);
            return;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_in.size() && m_pos - start < 32 && std::isalpha(uchar(m_in[m_pos])))
            ++m_pos;
        const QByteArrayView word(m_in.constData() + start, m_pos - start);
        bool hasParameter = false;
        bool negative = false;
        long long parameter = 0;
        if (m_pos < m_in.size() && m_in[m_pos] == '-') {
            negative = true;
            ++m_pos;
        }
        for (int digits = 0; m_pos < m_in.size() && std::isdigit(uchar(m_in[m_pos])); ++m_pos, ++digits) {
            if (digits < 10)
                parameter = parameter * 10 + (m_in[m_pos] - '0');
            hasParameter = true;
        }
        if (negative)
            parameter = -parameter;
        if (m_pos < m_in.size() && m_in[m_pos] == ' ')
            ++m_pos;
        controlWord(word, hasParameter ? parameter : 0, hasParameter);
    }

    void controlSymbol(char c)
    {
        switch (c) {
        case '\'': {
            if (m_pos + 1 >= m_in.size() || !std::isxdigit(uchar(m_in[m_pos])) ||
                !std::isxdigit(uchar(m_in[m_pos + 1])))
                return;
            const QByteArray byte = QByteArray::fromHex(m_in.mid(m_pos, 2));
            m_pos += 2;
            if (consumeFallback() || m_state.skip)
                return;
            m_bytes.append(byte);
            return;
        }
        case '*':
            m_state.skip = true;
            return;
        case '\\':
        case '{':
        case '}':
            if (!consumeFallback())
                append(QLatin1Char(c));
            return;
        case '~':
            append(QChar(0x00A0));
            return;
        case '_':
            append(QLatin1Char('-'));
            return;
        case '\n':
        case '\r':
            append(QLatin1Char('\n'));
            return;
        default: // "\-" (optional hyphen) and unknown symbols
            return;
        }
    }

    void controlWord(QByteArrayView word, long long parameter, bool hasParameter)
    {
        if (word == "u" && hasParameter) {
            // A signed 16-bit unit; surrogate pairs come as two of them and join in the output.
            append(QChar(char16_t(parameter < 0 ? parameter + 65536 : parameter)));
            m_fallback = m_state.unicodeFallback;
            return;
        }
        if (consumeFallback())
            return;
        if (word == "uc") {
            m_state.unicodeFallback = int(qBound(0LL, parameter, 16LL));
        } else if (word == "ansicpg") {
            flushBytes();
            m_codePage = int(parameter);
        } else if (word == "bin") {
            m_pos += qBound(0LL, parameter, qint64(m_in.size() - m_pos));
        } else if (isSkippedDestination(word)) {
            m_state.skip = true;
        } else {
            for (const Special& s : kSpecials)
                if (word == QByteArrayView(s.word)) {
                    append(QChar(s.text));
                    return;
                }
        }
    }

    const QByteArray& m_in;
    qsizetype m_pos;
    QString m_out;
    QByteArray m_bytes;
    int m_codePage = 1252;
    int m_fallback = 0;
    int m_overflow = 0;
    State m_state;
    std::vector<State> m_stack;
};

} // namespace

QString decodeCodePage(const QByteArray& bytes, int codePage)
{
    if (codePage != 1252) {
        const QByteArray name = "windows-" + QByteArray::number(codePage);
        QStringDecoder decoder(name.constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = uchar(b);
        out.append(u >= 0x80 && u < 0xA0 ? QChar(kCp1252High[u - 0x80]) : QChar(char16_t(u)));
    }
    return out;
}

std::optional<QString> plainTextOfRtf(const QByteArray& rtf)
{
    qsizetype start = 0;
    while (start < rtf.size() && std::isspace(uchar(rtf[start])))
        ++start;
    if (!QByteArrayView(rtf).sliced(start).startsWith("{\\rtf"))
        return std::nullopt;
    return Reader(rtf, start).read();
}

} // namespace stroven::detail
