#include "Stroven/foundation/NSString_ext.h"

#include "Stroven/foundation/Json_p.h"
#include "Stroven/foundation/NSData_ext.h"
#include "platform/format/Format.h"
#include "platform/values/Values.h"

#include <QLoggingCategory>
#include <QUuid>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <unicode/ustring.h>

#include <algorithm>

namespace stroven::NSString_ext {

namespace {

Q_LOGGING_CATEGORY(lcStrings, "stroven.foundation", QtInfoMsg)

int index(qsizetype i)
{
    return static_cast<int>(i);
}

QByteArray utf8UpToNul(const QString& s)
{
    QByteArray bytes = s.toUtf8();
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return bytes;
}

const QString& defaultSeparators()
{
    static const QString separators = QStringLiteral("\n\t ");
    return separators;
}

// The five predefined XML entities.
struct Entity
{
    QChar character;
    QLatin1StringView name;
};
constexpr Entity kEntities[] = {{u'&', QLatin1StringView("amp")},
                                {u'<', QLatin1StringView("lt")},
                                {u'>', QLatin1StringView("gt")},
                                {u'"', QLatin1StringView("quot")},
                                {u'\'', QLatin1StringView("apos")}};

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isTrimmed(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// --- regular expressions ---

// Whole match and groups 1 to 9.
constexpr uint32_t kPairs = 10;
// Enough for any pattern the callers write over titles, paths and request lines; a runaway backtrack
// stops as "no match" instead of holding the thread.
constexpr uint32_t kMatchLimit = 5'000'000;
constexpr uint32_t kDepthLimit = 100'000;
constexpr uint32_t kHeapLimitKiB = 64 * 1024;
constexpr int kMaxReplacements = 5000;

// One compiled pattern with its match data, for the length of one call.
class Search
{
public:
    Search(const QString& pattern, const QString& s) : subject_(utf8UpToNul(s))
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        const QByteArray bytes = utf8UpToNul(pattern);
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(bytes.constData()), PCRE2_SIZE(bytes.size()),
                              PCRE2_UTF, &error, &offset, nullptr);
        if (!code_) {
            PCRE2_UCHAR message[256];
            pcre2_get_error_message(error, message, sizeof message);
            qCWarning(lcStrings).noquote()
                << platform::format(QStringLiteral("PCRE compilation failed at offset %d: %s"),
                                    {int(offset), QString::fromUtf8(reinterpret_cast<const char*>(message))});
            return;
        }
        data_ = pcre2_match_data_create(kPairs, nullptr);
        context_ = pcre2_match_context_create(nullptr);
        pcre2_set_match_limit(context_, kMatchLimit);
        pcre2_set_depth_limit(context_, kDepthLimit);
        pcre2_set_heap_limit(context_, kHeapLimitKiB);
    }
    ~Search()
    {
        pcre2_match_context_free(context_);
        pcre2_match_data_free(data_);
        pcre2_code_free(code_);
    }
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    bool compiled() const { return code_ != nullptr; }
    const QByteArray& subject() const { return subject_; }
    qsizetype size() const { return subject_.size(); }

    // The count of pieces (0 when a group above 9 took part), or negative when nothing matched.
    int from(qsizetype start)
    {
        // The first search checks the subject's UTF-8 once; later ones start on character boundaries.
        const uint32_t options = checked_ ? PCRE2_NO_UTF_CHECK : 0;
        checked_ = true;
        start_ = start;
        const int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(subject_.constData()),
                                   PCRE2_SIZE(subject_.size()), PCRE2_SIZE(start), options, data_, context_);
        if (rc < 0 && rc != PCRE2_ERROR_NOMATCH) {
            PCRE2_UCHAR message[256];
            pcre2_get_error_message(rc, message, sizeof message);
            qCWarning(lcStrings).noquote() << QStringLiteral("regular expression search stopped:")
                                           << QString::fromUtf8(reinterpret_cast<const char*>(message));
        }
        return rc;
    }

    // The search from the start; negative too when the pattern did not compile.
    int first() { return compiled() ? from(0) : -1; }

    // The byte offsets of the whole match, held inside the subject and in order.
    qsizetype matchStart() const { return std::clamp(qsizetype(vector()[0]), start_, size()); }
    qsizetype matchEnd() const { return std::clamp(qsizetype(vector()[1]), matchStart(), size()); }

    // Where the piece k ends; the match's end for a group that took no part.
    qsizetype pieceEnd(int k) const
    {
        const PCRE2_SIZE end = vector()[2 * k + 1];
        return end == PCRE2_UNSET ? matchEnd() : qsizetype(end);
    }

    QString piece(int k) const
    {
        const PCRE2_SIZE* v = vector();
        if (v[2 * k] == PCRE2_UNSET)
            return QString();
        return QString::fromUtf8(subject_.constData() + v[2 * k], qsizetype(v[2 * k + 1] - v[2 * k]));
    }

    QStringList pieces(int count) const
    {
        QStringList out;
        out.reserve(count);
        for (int k = 0; k < count; ++k)
            out.append(piece(k));
        return out;
    }

    // The start of the search after this match: next, unless that would not pass the match's start (an
    // empty match, a piece that ends early); then one character past it, so loops always move on.
    qsizetype advance(qsizetype next) const
    {
        const qsizetype start = matchStart();
        if (next > start)
            return next;
        if (start >= size())
            return size() + 1;
        const auto lead = static_cast<uchar>(subject_[start]);
        return start + (lead < 0xc0 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4);
    }

private:
    const PCRE2_SIZE* vector() const { return pcre2_get_ovector_pointer(data_); }

    QByteArray subject_;
    pcre2_code* code_ = nullptr;
    pcre2_match_data* data_ = nullptr;
    pcre2_match_context* context_ = nullptr;
    qsizetype start_ = 0;
    bool checked_ = false;
};

} // namespace

// --- searching and tests ---

int indexOfCharacter(const QString& s, QChar c)
{
    return index(s.indexOf(c));
}

bool containsCharacter(const QString& s, QChar c)
{
    return s.contains(c);
}

int countOfCharacters(const QString& s, const QString& chars)
{
    int count = 0;
    for (const QChar c : s)
        count += index(chars.count(c));
    return count;
}

int indexOfString(const QString& s, const QString& needle)
{
    return needle.isEmpty() ? -1 : index(s.indexOf(needle));
}

int lastIndexOfString(const QString& s, const QString& needle)
{
    return needle.isEmpty() ? -1 : index(s.lastIndexOf(needle, Qt::CaseSensitive));
}

int indexOfStringOptions(const QString& s, const QString& needle, unsigned options)
{
    if (needle.isEmpty())
        return -1;
    const Qt::CaseSensitivity cs =
        (options & CaseInsensitiveSearch) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool backwards = options & BackwardsSearch;
    if (options & AnchoredSearch) {
        if (backwards)
            return s.endsWith(needle, cs) ? index(s.size() - needle.size()) : -1;
        return s.startsWith(needle, cs) ? 0 : -1;
    }
    return index(backwards ? s.lastIndexOf(needle, cs) : s.indexOf(needle, 0, cs));
}

int indexOfStringFrom(const QString& s, const QString& needle, unsigned start)
{
    if (needle.isEmpty() || qsizetype(start) > s.size())
        return -1;
    return index(s.indexOf(needle, qsizetype(start)));
}

bool containsString(const QString& s, const QString& needle)
{
    return !needle.isEmpty() && s.contains(needle);
}

bool startsWith(const QString& s, const QString& prefix)
{
    return !prefix.isEmpty() && s.startsWith(prefix);
}

bool endsWith(const QString& s, const QString& suffix)
{
    return !suffix.isEmpty() && s.endsWith(suffix);
}

bool isNotEqualToString(const QString& s, const QString& other)
{
    return s != other;
}

bool isEqualToStringIgnoringCase(const QString& s, const QVariant& other)
{
    if (!platform::isString(other))
        return false;
    return s.compare(other.toString(), Qt::CaseInsensitive) == 0;
}

bool isWhitespaceCharacterAtIndex(const QString& s, qint64 index)
{
    if (index < 0 || index >= s.size())
        return true;
    return s.at(qsizetype(index)).isSpace();
}

// --- pieces and rewriting ---

QString substringTo(const QString& s, unsigned a, unsigned b)
{
    const qsizetype from = std::min<qsizetype>(a, s.size());
    const qsizetype to = std::min<qsizetype>(b, s.size());
    return to <= from ? QString() : s.mid(from, to - from);
}

QString substringBackToIndex(const QString& s, unsigned n)
{
    return qsizetype(n) >= s.size() ? QString() : s.left(s.size() - n);
}

QStringList split(const QString& s, const std::optional<QString>& separators)
{
    return splitUsingInclusive(s, separators, false);
}

QStringList splitUsingInclusive(const QString& s, const std::optional<QString>& separators, bool inclusive)
{
    const QString& cuts = separators ? *separators : defaultSeparators();
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (!cuts.contains(s[i]))
            continue;
        if (i > start)
            pieces.append(s.mid(start, i - start));
        if (inclusive)
            pieces.append(QString(s[i]));
        start = i + 1;
    }
    if (start < s.size())
        pieces.append(s.mid(start));
    return pieces;
}

QString trim(const QString& s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && isTrimmed(s[from]))
        ++from;
    while (to > from && isTrimmed(s[to - 1]))
        --to;
    return s.mid(from, to - from);
}

QString normalizeNL(const QString& s)
{
    QString out = s;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

QString capitalizedFirstChar(const QString& s)
{
    if (s.isEmpty())
        return s;
    // A surrogate pair is one character: capitalising half of it would do nothing.
    const qsizetype first = (s.size() > 1 && s[0].isHighSurrogate() && s[1].isLowSurrogate()) ? 2 : 1;
    UChar title[8];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_strToTitle(title, 8, reinterpret_cast<const UChar*>(s.constData()),
                                        int32_t(first), nullptr, "", &status);
    if (U_FAILURE(status))
        return s;
    return QString(reinterpret_cast<const QChar*>(title), length) + s.mid(first);
}

QString stringByReplacingWith(const QString& s, const QString& search, const QString& replacement)
{
    if (search.isEmpty())
        return s;
    return QString(s).replace(search, replacement);
}

QString stringByGeneratingUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// --- encodings ---

QString stringURLEncoded(const QString& s)
{
    return QString::fromLatin1(s.toUtf8().toPercentEncoding("!*'();/:@$,"));
}

QString URLEncodedString(const QString& s)
{
    return QString::fromLatin1(utf8UpToNul(s).toPercentEncoding("!*'();/:@$,"));
}

std::optional<QString> decodeURL(const QString& s)
{
    const QByteArray in = s.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const int high = i + 2 < in.size() && in[i] == '%' ? hexValue(in[i + 1]) : -1;
        const int low = high < 0 ? -1 : hexValue(in[i + 2]);
        if (low < 0) {
            out.append(in[i]);
            continue;
        }
        out.append(char(high << 4 | low));
        i += 2;
    }
    return NSData_ext::UTF8String(out);
}

QString XMLEncodedString(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        const auto* e = std::find_if(std::begin(kEntities), std::end(kEntities),
                                     [c](const Entity& e) { return e.character == c; });
        if (e == std::end(kEntities))
            out += c;
        else
            out += u'&' + e->name + u';';
    }
    return out;
}

QString stringXMLEncoded(const QString& s)
{
    return XMLEncodedString(s);
}

QString decodeXML(const QString& s)
{
    // The longest reference we decode, "#x10FFFF", has 8 characters between "&" and ";".
    constexpr qsizetype kLongestName = 8;
    const QStringView text(s);
    QString out;
    out.reserve(s.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype amp = text.indexOf(u'&', i);
        if (amp < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, amp - i);
        const qsizetype semi = text.mid(amp + 1, kLongestName + 1).indexOf(u';');
        const QStringView name = semi < 0 ? QStringView() : text.mid(amp + 1, semi);
        QString decoded;
        if (name.startsWith(u'#')) {
            const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
            const QStringView digits = name.mid(hex ? 2 : 1);
            bool ok = !digits.isEmpty() && digits[0] != u'+' && digits[0] != u'-';
            const char32_t code = ok ? digits.toUInt(&ok, hex ? 16 : 10) : 0;
            if (ok && code > 0 && code <= 0x10ffff && !QChar::isSurrogate(code))
                decoded = QString::fromUcs4(&code, 1);
        } else if (!name.isEmpty()) {
            for (const Entity& e : kEntities)
                if (name == e.name)
                    decoded = e.character;
        }
        if (decoded.isEmpty()) {
            // Not a reference we know: keep the "&" and go on right after it.
            out += u'&';
            i = amp + 1;
        } else {
            out += decoded;
            i = amp + 1 + semi + 1;
        }
    }
    return out;
}

QByteArray dataAsUTF8EncodedString(const QString& s)
{
    return s.toUtf8();
}

QString md5HexDigest(const QString& s)
{
    return NSData_ext::md5HexDigest(utf8UpToNul(s));
}

// --- regular expressions ---

bool matches(const QString& s, const QString& pattern)
{
    Search search(pattern, s);
    return search.first() >= 0;
}

std::optional<QString> matchFirst(const QString& s, const QString& pattern)
{
    Search search(pattern, s);
    const int count = search.first();
    if (count < 0)
        return std::nullopt;
    if (count == 1)
        return s;
    // Group 1 is known even when a group above 9 took part: the vector is filled as far as it goes.
    return search.piece(1);
}

std::optional<QStringList> matchMultiple(const QString& s, const QString& pattern)
{
    Search search(pattern, s);
    const int count = search.first();
    if (count < 0)
        return std::nullopt;
    return search.pieces(count);
}

std::optional<QList<QStringList>> matchAll(const QString& s, const QString& pattern)
{
    Search search(pattern, s);
    if (!search.compiled())
        return std::nullopt;
    QList<QStringList> all;
    qsizetype start = 0;
    while (start <= search.size()) {
        const int count = search.from(start);
        if (count < 0)
            break;
        // A match whose groups do not fit counts no pieces: it stands as an empty list and the next
        // search starts at its end.
        all.append(search.pieces(count));
        start = search.advance(count > 0 ? search.pieceEnd(count - 1) : search.matchEnd());
    }
    if (all.isEmpty())
        return std::nullopt;
    return all;
}

std::optional<QString> stringByReplacingAllMatchesWith(const QString& s, const QString& pattern,
                                                       const QString& replacement)
{
    Search search(pattern, s);
    if (!search.compiled())
        return std::nullopt;
    if (search.from(0) < 0)
        return s;
    const QByteArray& subject = search.subject();
    const QByteArray with = replacement.toUtf8();
    QByteArray out;
    out.reserve(subject.size());
    qsizetype copied = 0;
    for (int replaced = 1;; ++replaced) {
        out.append(subject.constData() + copied, search.matchStart() - copied);
        out.append(with);
        copied = search.matchEnd();
        const qsizetype next = search.advance(copied);
        // Stepping over a character after an empty match: that character is kept.
        if (next > copied) {
            const qsizetype through = std::min(next, search.size());
            out.append(subject.constData() + copied, through - copied);
            copied = through;
        }
        if (replaced == kMaxReplacements || next > search.size() || search.from(next) < 0)
            break;
    }
    out.append(subject.constData() + copied, subject.size() - copied);
    return QString::fromUtf8(out);
}

QString JSONString(const QString& s)
{
    return detail::jsonText(s);
}

} // namespace stroven::NSString_ext
