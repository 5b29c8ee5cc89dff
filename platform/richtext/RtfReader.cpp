#include "platform/richtext/RtfReader_p.h"

#include "platform/richtext/RichText.h"

#include <QDateTime>
#include <QHash>

#include <cctype>
#include <vector>

namespace platform::richtext::detail {

namespace {

enum class Dest : quint8 {
    Text,
    Skip,
    FontTable,
    ColorTable,
    Info,
    InfoText,
    InfoTime,
    FieldInstruction,
    Picture,
    Attachment,
};

struct CharState
{
    bool bold = false, italic = false, underline = false, strike = false;
    qint8 vertical = 0;
    int halfPoints = 0;
    int font = -1;
    int foreground = -1, background = -1;
    int field = -1; // the field whose result this is
};

struct State
{
    Dest dest = Dest::Text;
    CharState chr;
    BlockStyle para;
    int unicodeFallback = 1;
    int infoKey = -1;
    int field = -1;           // the field this group belongs to
    bool swallowChar = false; // the attachment character that follows an attachment group
};

struct Font
{
    QString name;
    int codePage = 0; // 0: the document's
};

struct InfoTime
{
    int values[6] = {0, 1, 1, 0, 0, 0}; // year month day hour minute second
};

const QString* const kInfoTextKeys[] = {&kTitle, &kAuthor, &kSubject, &kKeywords, &kComment, &kCopyright};

int codePageOfCharset(long long charset)
{
    switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;
    }
}

// Destinations whose content is not shown and that need no reading of their own.
bool isSkippedDestination(QByteArrayView word)
{
    static const char* const skipped[] = {
        "stylesheet", "listtable",  "listoverridetable", "rsidtbl",     "generator",          "themedata",
        "colorschememapping", "datastore", "latentstyles", "xmlnsdecls", "filetbl",            "revtbl",
        "pgdsctbl",   "nonshppict", "object",            "header",      "headerl",            "headerr",
        "headerf",    "footer",     "footerl",           "footerr",     "footerf",            "footnote",
        "xe",         "tc",         "bkmkstart",         "bkmkend",     "expandedcolortbl",   "operator",
        "company",    "userprops",  "docvar",            "printim",     "buptim",             "template",
    };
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

constexpr Special kSpecials[] = {{"tab", u'\t'},       {"cell", u'\t'},        {"nestcell", u'\t'},
                                 {"line", 0x2028},     {"emdash", 0x2014},     {"endash", 0x2013},
                                 {"bullet", 0x2022},   {"lquote", 0x2018},     {"rquote", 0x2019},
                                 {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", 0x2003},
                                 {"enspace", 0x2002},  {"qmspace", 0x2005}};

constexpr const char* kParagraphWords[] = {"par", "sect", "page", "row"};

// The target of a HYPERLINK field instruction, its quoted argument with backslash escapes undone.
QString hyperlinkTarget(const QString& instruction)
{
    const QString s = instruction.trimmed();
    if (!s.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive))
        return {};
    qsizetype i = 9;
    while (i < s.size() && s[i].isSpace())
        ++i;
    // Switches before the target ("\l" names a place in the document).
    QString anchor;
    while (i + 1 < s.size() && s[i] == QLatin1Char('\\') && s[i + 1] != QLatin1Char('"')) {
        const bool local = s[i + 1] == QLatin1Char('l');
        i += 2;
        while (i < s.size() && s[i].isSpace())
            ++i;
        if (local)
            anchor = QStringLiteral("#");
    }
    QString target;
    if (i < s.size() && s[i] == QLatin1Char('"')) {
        for (++i; i < s.size() && s[i] != QLatin1Char('"'); ++i) {
            if (s[i] == QLatin1Char('\\') && i + 1 < s.size())
                ++i;
            target.append(s[i]);
        }
    } else {
        while (i < s.size() && !s[i].isSpace())
            target.append(s[i++]);
    }
    return anchor + target;
}

class Reader
{
public:
    Reader(const QByteArray& in, qsizetype start, RtfSink& sink) : m_in(in), m_pos(start), m_sink(sink) {}

    QVariantMap read()
    {
        while (m_pos < m_in.size()) {
            const char c = m_in[m_pos++];
            switch (c) {
            case '{':
                openGroup();
                break;
            case '}':
                closeGroup();
                break;
            case '\\':
                controlSequence();
                break;
            case '\r':
            case '\n':
                break;
            default:
                character(c);
            }
        }
        flush();
        resolveSurrogate();
        flushRun();
        m_sink.endBlock(m_state.para, true);
        return m_info;
    }

private:
    // --- groups

    void openGroup()
    {
        flush();
        m_fallback = 0;
        m_star = false;
        if (m_stack.size() < size_t(kMaxGroupDepth))
            m_stack.push_back(m_state);
        else
            ++m_overflow;
        m_state.swallowChar = false;
    }

    void closeGroup()
    {
        flush();
        m_fallback = 0;
        m_star = false;
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        if (m_stack.empty())
            return;
        const State ended = m_state;
        m_state = m_stack.back();
        m_stack.pop_back();
        endDestination(ended);
    }

    void endDestination(const State& ended)
    {
        if (ended.dest == Dest::FontTable && m_fontNumber >= 0)
            endFont(); // an entry without its semicolon
        if (ended.dest == m_state.dest)
            return; // a group inside the same destination
        switch (ended.dest) {
        case Dest::Picture:
            endPicture(ended);
            break;
        case Dest::Attachment:
            if (m_state.dest == Dest::Text) {
                flushRun();
                resolveSurrogate();
                m_sink.attachment(m_attachmentName.trimmed(), m_objectSize, runStyle(m_state.chr));
                m_state.swallowChar = true;
            }
            break;
        case Dest::InfoTime:
            if (ended.infoKey >= 0) {
                const auto& v = m_time.values;
                const QDateTime t(QDate(v[0], v[1], v[2]), QTime(v[3], v[4], v[5]));
                if (t.isValid())
                    m_info.insert(ended.infoKey == 0 ? kCreationTime : kModificationTime, t);
            }
            break;
        default:
            break;
        }
    }

    // --- characters

    bool consumeFallback()
    {
        if (m_fallback <= 0)
            return false;
        --m_fallback;
        return true;
    }

    void character(char c)
    {
        if (m_star) {
            m_star = false;
            m_state.dest = Dest::Skip;
        }
        if (consumeFallback())
            return;
        const auto u = uchar(c);
        switch (m_state.dest) {
        case Dest::Picture:
            if (std::isxdigit(u))
                hexDigit(u);
            return;
        case Dest::Skip:
        case Dest::Info:
        case Dest::InfoTime:
            return;
        case Dest::Attachment:
            if (m_attachmentName.size() < 1024)
                m_attachmentName.append(QLatin1Char(c));
            return;
        case Dest::ColorTable:
            if (c == ';')
                endColor();
            return;
        default:
            break;
        }
        if (u >= 0x80) {
            m_bytes.append(c);
            return;
        }
        if (u < 0x20)
            return;
        if (m_state.dest == Dest::FontTable && c == ';') {
            flush();
            endFont();
            return;
        }
        flushBytes();
        put(QChar(char16_t(u)));
    }

    // Text of the current destination; byte runs are decoded before it.
    void put(QChar c)
    {
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7f)
            return; // control characters are not text, however they come
        switch (m_state.dest) {
        case Dest::Text:
            if (m_state.swallowChar) {
                m_state.swallowChar = false;
                return;
            }
            resolveSurrogate();
            if (m_run.isEmpty())
                m_runChar = m_state.chr;
            else if (!sameRunStyle(m_runChar, m_state.chr)) {
                flushRun();
                m_runChar = m_state.chr;
            }
            m_run.append(c);
            return;
        case Dest::FontTable:
            if (m_fontName.size() < 256)
                m_fontName.append(c);
            return;
        case Dest::InfoText:
            if (m_infoText.size() < 64 * 1024)
                m_infoText.append(c);
            return;
        case Dest::FieldInstruction:
            if (m_fields.back().size() < 64 * 1024)
                m_fields.back().append(c);
            return;
        default:
            return;
        }
    }

    void putText(QStringView s)
    {
        for (QChar c : s)
            put(c);
    }

    int codePage() const
    {
        const auto f = m_fonts.constFind(m_state.chr.font);
        if (f != m_fonts.cend() && f->codePage != 0)
            return f->codePage;
        return m_codePage;
    }

    // Consecutive 8-bit bytes are decoded together, so multi-byte code pages come out whole.
    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        const QString decoded = decodeCodePage(m_bytes, codePage());
        m_bytes.clear();
        putText(decoded);
    }

    void flush()
    {
        flushBytes();
        if (m_state.dest == Dest::InfoText && !m_infoText.isEmpty() && m_state.infoKey >= 0) {
            const QString& key = *kInfoTextKeys[m_state.infoKey];
            m_info.insert(key, QString(m_info.value(key).toString() + m_infoText));
            m_infoText.clear();
        }
    }

    // A high surrogate waits for its low half; alone it becomes U+FFFD.
    void resolveSurrogate()
    {
        if (m_highSurrogate == 0)
            return;
        m_highSurrogate = 0;
        appendUnit(QChar::ReplacementCharacter);
    }

    void appendUnit(char16_t u) { put(QChar(u)); }

    void unicode(long long value)
    {
        if (value < -32768 || value > 65535)
            value = QChar::ReplacementCharacter;
        const auto u = char16_t(value < 0 ? value + 65536 : value);
        if (u < 0x20)
            return; // control characters are not text
        if (QChar::isHighSurrogate(u)) {
            resolveSurrogate();
            m_highSurrogate = u;
        } else if (QChar::isLowSurrogate(u)) {
            if (m_highSurrogate == 0) {
                appendUnit(QChar::ReplacementCharacter);
                return;
            }
            const char16_t high = m_highSurrogate;
            m_highSurrogate = 0;
            if (m_state.swallowChar) {
                m_state.swallowChar = false;
                return;
            }
            put(QChar(high));
            put(QChar(u));
        } else {
            resolveSurrogate();
            put(QChar(u));
        }
    }

    static bool sameRunStyle(const CharState& a, const CharState& b)
    {
        return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline && a.strike == b.strike &&
               a.vertical == b.vertical && a.halfPoints == b.halfPoints && a.font == b.font &&
               a.foreground == b.foreground && a.background == b.background && a.field == b.field;
    }

    RunStyle runStyle(const CharState& c) const
    {
        RunStyle s;
        s.bold = c.bold;
        s.italic = c.italic;
        s.underline = c.underline;
        s.strike = c.strike;
        s.vertical = c.vertical;
        s.pointSize = c.halfPoints / 2.0;
        if (c.font >= 0)
            s.family = m_fonts.value(c.font).name;
        if (c.foreground > 0 && size_t(c.foreground) < m_colors.size())
            s.foreground = m_colors[c.foreground];
        if (c.background > 0 && size_t(c.background) < m_colors.size())
            s.background = m_colors[c.background];
        if (c.field >= 0 && size_t(c.field) < m_fields.size())
            s.href = hyperlinkTarget(m_fields[c.field]);
        return s;
    }

    void flushRun()
    {
        if (m_run.isEmpty())
            return;
        m_sink.text(m_run, runStyle(m_runChar));
        m_run.clear();
    }

    void endParagraph()
    {
        flush();
        resolveSurrogate();
        flushRun();
        m_state.swallowChar = false;
        m_sink.endBlock(m_state.para, false);
    }

    // --- tables and objects

    void endFont()
    {
        if (m_fontNumber >= 0 && (m_fonts.size() < kMaxFonts || m_fonts.contains(m_fontNumber))) {
            Font& f = m_fonts[m_fontNumber];
            f.name = m_fontName.trimmed();
            f.codePage = m_fontCodePage;
        }
        m_fontName.clear();
        m_fontNumber = -1;
        m_fontCodePage = 0;
    }

    void endColor()
    {
        if (m_colors.size() < kMaxColors)
            m_colors.push_back(m_colorGiven ? QColor(m_rgb[0], m_rgb[1], m_rgb[2]) : QColor());
        m_rgb[0] = m_rgb[1] = m_rgb[2] = 0;
        m_colorGiven = false;
    }

    void hexDigit(uchar c)
    {
        const int v = std::isdigit(c) ? c - '0' : (std::tolower(c) - 'a' + 10);
        if (m_halfByte < 0) {
            m_halfByte = v;
            return;
        }
        if (m_picture.size() < kMaxPictureBytes)
            m_picture.append(char(m_halfByte * 16 + v));
        else
            m_pictureTooBig = true;
        m_halfByte = -1;
    }

    void endPicture(const State& ended)
    {
        Q_UNUSED(ended);
        if (m_pictureFormat && !m_pictureTooBig && !m_picture.isEmpty() && m_state.dest == Dest::Text) {
            flushRun();
            resolveSurrogate();
            m_sink.picture(m_picture, m_pictureFormat, m_objectSize, runStyle(m_state.chr));
        }
        m_picture.clear();
        m_pictureFormat = nullptr;
        m_pictureTooBig = false;
        m_halfByte = -1;
    }

    // --- control words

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
        if (m_pos + 1 < m_in.size() && m_in[m_pos] == '-' && std::isdigit(uchar(m_in[m_pos + 1]))) {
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
        controlWord(word, parameter, hasParameter);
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
            if (m_star) {
                m_star = false;
                m_state.dest = Dest::Skip;
            }
            if (consumeFallback())
                return;
            if (m_state.dest == Dest::Text || m_state.dest == Dest::FontTable || m_state.dest == Dest::InfoText ||
                m_state.dest == Dest::FieldInstruction)
                m_bytes.append(byte);
            return;
        }
        case '*':
            m_star = true;
            return;
        case '\\':
        case '{':
        case '}':
            if (!consumeFallback())
                literal(QLatin1Char(c));
            return;
        case '~':
            literal(QChar(0x00A0));
            return;
        case '_':
            literal(QLatin1Char('-'));
            return;
        case '\n':
        case '\r':
            if (m_state.dest == Dest::Text)
                endParagraph();
            return;
        default: // "\-" (optional hyphen) and unknown symbols
            return;
        }
    }

    void literal(QChar c)
    {
        flushBytes();
        put(c);
    }

    static int clampInt(long long v, long long lo, long long hi) { return int(qBound(lo, v, hi)); }

    // Twips as points, within a page's reach.
    static double points(long long twips) { return clampInt(twips, -(1 << 20), 1 << 20) / 20.0; }

    void controlWord(QByteArrayView word, long long p, bool hasParameter)
    {
        if (word == "bin") {
            binary(hasParameter ? p : 0);
            return;
        }
        if (word == "u" && hasParameter) {
            flushBytes();
            if (m_star) {
                m_star = false;
                m_state.dest = Dest::Skip;
            }
            unicode(p);
            m_fallback = m_state.unicodeFallback;
            return;
        }
        if (consumeFallback())
            return;
        flushBytes();
        const bool starred = m_star;
        m_star = false;
        if (destination(word, starred))
            return;
        if (starred) {
            m_state.dest = Dest::Skip;
            return;
        }
        switch (m_state.dest) {
        case Dest::Skip:
            return;
        case Dest::FontTable:
            if (word == "f")
                m_fontNumber = clampInt(p, 0, 1 << 20);
            else if (word == "fcharset")
                m_fontCodePage = m_fontCodePage ? m_fontCodePage : codePageOfCharset(p);
            else if (word == "cpg")
                m_fontCodePage = clampInt(p, 0, 65535);
            return;
        case Dest::ColorTable:
            if (word == "red" || word == "green" || word == "blue") {
                m_rgb[word == "red" ? 0 : word == "green" ? 1 : 2] = clampInt(p, 0, 255);
                m_colorGiven = true;
            }
            return;
        case Dest::InfoTime: {
            static const char* const parts[] = {"yr", "mo", "dy", "hr", "min", "sec"};
            for (int i = 0; i < 6; ++i)
                if (word == QByteArrayView(parts[i]))
                    m_time.values[i] = clampInt(p, 0, 9999);
            return;
        }
        case Dest::Picture:
            if (word == "pngblip")
                m_pictureFormat = "png";
            else if (word == "jpegblip")
                m_pictureFormat = "jpeg";
            else if (word == "picwgoal")
                m_objectSize.setWidth(points(p));
            else if (word == "pichgoal")
                m_objectSize.setHeight(points(p));
            return;
        case Dest::Attachment:
            if (word == "width")
                m_objectSize.setWidth(points(p));
            else if (word == "height")
                m_objectSize.setHeight(points(p));
            return;
        default:
            break;
        }
        if (documentWord(word, p, hasParameter) || paragraphWord(word, p) || characterWord(word, p, hasParameter))
            return;
        for (const char* w : kParagraphWords)
            if (word == QByteArrayView(w)) {
                if (m_state.dest == Dest::Text)
                    endParagraph();
                return;
            }
        for (const Special& s : kSpecials)
            if (word == QByteArrayView(s.word)) {
                put(QChar(s.text));
                return;
            }
    }

    // Words that open a destination of their own; true when the word was one.
    bool destination(QByteArrayView word, bool starred)
    {
        const Dest here = m_state.dest;
        if (here == Dest::Skip)
            return true;
        if (word == "fonttbl") {
            m_state.dest = Dest::FontTable;
            m_fontNumber = -1;
        } else if (word == "colortbl") {
            m_state.dest = Dest::ColorTable;
        } else if (word == "info") {
            m_state.dest = Dest::Info;
        } else if (here == Dest::Info) {
            static const char* const texts[] = {"title", "author", "subject", "keywords", "doccomm", "copyright"};
            for (int i = 0; i < 6; ++i)
                if (word == QByteArrayView(texts[i])) {
                    m_state.dest = Dest::InfoText;
                    m_state.infoKey = i;
                    m_info.remove(*kInfoTextKeys[i]);
                    return true;
                }
            if (word == "creatim" || word == "revtim") {
                m_state.dest = Dest::InfoTime;
                m_state.infoKey = word == "creatim" ? 0 : 1;
                m_time = InfoTime();
                return true;
            }
            return false;
        } else if (word == "field") {
            if (m_fields.size() < size_t(kMaxGroupDepth) * 64) {
                m_fields.emplace_back();
                m_state.field = int(m_fields.size() - 1);
            } else {
                m_state.field = -1;
            }
        } else if (word == "fldinst") {
            m_state.dest = m_state.field >= 0 && size_t(m_state.field) + 1 == m_fields.size()
                               ? Dest::FieldInstruction
                               : Dest::Skip;
        } else if (word == "fldrslt") {
            m_state.chr.field = m_state.field;
        } else if (word == "pict") {
            m_state.dest = Dest::Picture;
            m_picture.clear();
            m_pictureFormat = nullptr;
            m_pictureTooBig = false;
            m_halfByte = -1;
            m_objectSize = {};
        } else if (word == "shppict") {
            // Word processors write each picture twice; this copy is the one to read.
        } else if (word == "NeXTGraphic") {
            m_state.dest = Dest::Attachment;
            m_attachmentName.clear();
            m_objectSize = {};
        } else if (isSkippedDestination(word)) {
            m_state.dest = Dest::Skip;
        } else {
            return false;
        }
        Q_UNUSED(starred);
        return true;
    }

    bool documentWord(QByteArrayView word, long long p, bool hasParameter)
    {
        if (word == "ansi") {
            m_codePage = 1252;
        } else if (word == "mac") {
            m_codePage = 10000;
        } else if (word == "pc") {
            m_codePage = 437;
        } else if (word == "pca") {
            m_codePage = 850;
        } else if (word == "ansicpg") {
            if (hasParameter)
                m_codePage = clampInt(p, 0, 65535);
        } else if (word == "uc") {
            m_state.unicodeFallback = clampInt(p, 0, 16);
        } else if (word == "paperw" || word == "paperh") {
            QSizeF size = m_info.value(kPaperSize).toSizeF();
            (word == "paperw" ? size.rwidth() : size.rheight()) = points(p);
            m_info.insert(kPaperSize, size);
        } else if (word == "margl" || word == "margr" || word == "margt" || word == "margb") {
            static const char* const sides[] = {"left", "right", "top", "bottom"};
            QVariantMap margins = m_info.value(kMargins).toMap();
            for (const char* side : sides)
                if (word.sliced(4) == QByteArrayView(side, 1))
                    margins.insert(QLatin1String(side), points(p));
            m_info.insert(kMargins, margins);
        } else {
            return false;
        }
        return true;
    }

    bool paragraphWord(QByteArrayView word, long long p)
    {
        BlockStyle& s = m_state.para;
        if (word == "pard")
            s = BlockStyle();
        else if (word == "ql")
            s.alignment = 0;
        else if (word == "qc")
            s.alignment = 1;
        else if (word == "qr")
            s.alignment = 2;
        else if (word == "qj")
            s.alignment = 3;
        else if (word == "li")
            s.left = points(p);
        else if (word == "ri")
            s.right = points(p);
        else if (word == "fi")
            s.firstLine = points(p);
        else if (word == "sb")
            s.before = points(p);
        else if (word == "sa")
            s.after = points(p);
        else
            return false;
        return true;
    }

    bool characterWord(QByteArrayView word, long long p, bool hasParameter)
    {
        CharState& c = m_state.chr;
        const bool on = !hasParameter || p != 0;
        if (word == "plain") {
            const int field = c.field;
            c = CharState();
            c.field = field;
        } else if (word == "b") {
            c.bold = on;
        } else if (word == "i") {
            c.italic = on;
        } else if (word == "ulnone") {
            c.underline = false;
        } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" || word == "uldash" ||
                   word == "ulwave" || word == "ulth") {
            c.underline = on;
        } else if (word == "strike" || word == "striked") {
            c.strike = on;
        } else if (word == "fs") {
            c.halfPoints = hasParameter ? clampInt(p, 1, 3200) : 24;
        } else if (word == "f") {
            c.font = clampInt(p, 0, 1 << 20);
        } else if (word == "cf") {
            c.foreground = clampInt(p, 0, kMaxColors);
        } else if (word == "cb" || word == "highlight" || word == "chcbpat") {
            c.background = clampInt(p, 0, kMaxColors);
        } else if (word == "super") {
            c.vertical = 1;
        } else if (word == "sub") {
            c.vertical = -1;
        } else if (word == "nosupersub") {
            c.vertical = 0;
        } else {
            return false;
        }
        return true;
    }

    // \binN: N raw bytes, never past the end of the input.
    void binary(long long n)
    {
        const qsizetype count = qsizetype(qBound(0LL, n, qint64(m_in.size() - m_pos)));
        if (m_state.dest == Dest::Picture) {
            if (m_picture.size() + count <= kMaxPictureBytes)
                m_picture.append(m_in.constData() + m_pos, count);
            else
                m_pictureTooBig = true;
        }
        m_pos += count;
    }

    const QByteArray& m_in;
    qsizetype m_pos;
    RtfSink& m_sink;
    QVariantMap m_info;
    State m_state;
    std::vector<State> m_stack;
    int m_overflow = 0;
    bool m_star = false;
    int m_fallback = 0;
    int m_codePage = 1252;
    char16_t m_highSurrogate = 0;
    QByteArray m_bytes;
    QString m_run;
    CharState m_runChar;
    QHash<int, Font> m_fonts;
    QString m_fontName;
    int m_fontNumber = -1;
    int m_fontCodePage = 0;
    std::vector<QColor> m_colors;
    int m_rgb[3] = {0, 0, 0};
    bool m_colorGiven = false;
    QString m_infoText;
    InfoTime m_time;
    std::vector<QString> m_fields;
    QByteArray m_picture;
    const char* m_pictureFormat = nullptr;
    bool m_pictureTooBig = false;
    int m_halfByte = -1;
    QSizeF m_objectSize;
    QString m_attachmentName;
};

} // namespace

std::optional<QVariantMap> readRtf(const QByteArray& rtf, RtfSink& sink)
{
    qsizetype start = 0;
    while (start < rtf.size() && std::isspace(uchar(rtf[start])))
        ++start;
    if (!QByteArrayView(rtf).sliced(start).startsWith("{\\rtf1"))
        return std::nullopt;
    return Reader(rtf, start, sink).read();
}

} // namespace platform::richtext::detail
