#pragma once
// Text helpers used by every layer: integer index searches (-1 when absent), splitting and trimming with
// fixed character sets, literal and regular-expression replacement, URL and XML escaping, MD5 digests.
//
// Indexes count UTF-16 code units, except inside the regular expressions (see below). An empty needle
// is never found: the index searches answer -1 and the tests answer false for it, unlike QString.
// Results that can be nil are std::optional; nil is never folded into the empty string.
// Nothing here keeps state, so every function may run on any thread.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace stroven::NSString_ext {

// Options of indexOfStringOptions, combined with "|".
enum SearchOption : unsigned {
    CaseInsensitiveSearch = 1,
    LiteralSearch = 2, // comparisons are always by code unit; accepted for callers that pass it
    BackwardsSearch = 4,
    AnchoredSearch = 8, // only at the start (or, searching backwards, at the end)
};

// Searching and tests

int indexOfCharacter(const QString& s, QChar c);
bool containsCharacter(const QString& s, QChar c);
// For every unit of s, the number of equal units in chars, summed (a unit listed twice counts twice).
int countOfCharacters(const QString& s, const QString& chars);
int indexOfString(const QString& s, const QString& needle);
// Where the last occurrence begins.
int lastIndexOfString(const QString& s, const QString& needle);
int indexOfStringOptions(const QString& s, const QString& needle, unsigned options);
// The first occurrence at or after start; a start past the end answers -1.
int indexOfStringFrom(const QString& s, const QString& needle, unsigned start);
bool containsString(const QString& s, const QString& needle);
bool startsWith(const QString& s, const QString& prefix);
bool endsWith(const QString& s, const QString& suffix);
bool isNotEqualToString(const QString& s, const QString& other);
// False for nil, the null object and values that are not strings.
bool isEqualToStringIgnoringCase(const QString& s, const QVariant& other);
// True at or past the end (a negative index counts as past the end); else whether the unit is white
// space or a line break in Unicode's sense.
bool isWhitespaceCharacterAtIndex(const QString& s, qint64 index);

// Pieces and rewriting

// Units from a up to, not including, b; both are held to the length, and b before a gives "".
QString substringTo(const QString& s, unsigned a, unsigned b);
// s without its last n units ("" when n is the length or more).
QString substringBackToIndex(const QString& s, unsigned n);
// splitUsingInclusive(s, separators, false).
QStringList split(const QString& s, const std::optional<QString>& separators = std::nullopt);
// Cuts s at every unit that occurs in separators (nil: line feed, tab and space). Empty pieces are
// dropped; inclusive mode keeps each separator as a one-unit piece of its own.
QStringList splitUsingInclusive(const QString& s, const std::optional<QString>& separators, bool inclusive);
// Strips space, tab, line feed and carriage return at both ends, and no other character.
QString trim(const QString& s);
// CR LF pairs, then lone CRs, become LF.
QString normalizeNL(const QString& s);
// The first character title-cased, the rest unchanged.
QString capitalizedFirstChar(const QString& s);
// Every literal occurrence of search replaced; an empty search text changes nothing.
QString stringByReplacingWith(const QString& s, const QString& search, const QString& replacement);
// A fresh random UUID: 36 characters, upper-case hexadecimal in groups of 8-4-4-4-12.
QString stringByGeneratingUUID();

// Encodings

// %XX escapes (of the UTF-8 bytes) for every character outside letters, digits and -_.!~*'();/:@$,
// so "?", "=", "&" and "+" are escaped too.
QString stringURLEncoded(const QString& s);
// The same of the text up to its first NUL.
QString URLEncodedString(const QString& s);
// Percent escapes decoded and read as UTF-8 ("+" stays "+", a "%" without two hex digits stays as it is);
// nil when the bytes are not valid UTF-8.
std::optional<QString> decodeURL(const QString& s);
// &, <, >, " and ' as the five predefined XML entities.
QString XMLEncodedString(const QString& s);
QString stringXMLEncoded(const QString& s);
// The five predefined entities and numeric character references (&#N; &#xH;) decoded, in one pass;
// anything else, an invalid code point included, stays as it is.
QString decodeXML(const QString& s);
QByteArray dataAsUTF8EncodedString(const QString& s);
// MD5 of the UTF-8 bytes up to the first NUL, as 32 lower-case hex digits.
QString md5HexDigest(const QString& s);

// Regular expressions (PCRE2 syntax, UTF mode)
//
// The subject is the UTF-8 text of s up to its first NUL; every piece is decoded back from whole
// characters. A search records the whole match and groups 1 to 9: when a group above 9 takes part the
// match counts no pieces. A group that took no part gives "". Each call compiles its pattern and frees
// it; a pattern that does not compile is logged and answers nil (matches answers false). Searches run
// under match, depth and heap limits; one that hits a limit counts as no match.
// A loop over matches starts each next search where the previous match (for matchAll, its last piece) ends;
// when that is at or before the match's start (an empty match, a group inside a look-behind), it starts
// one character after the match's start instead, so every loop ends and no match is found twice.

bool matches(const QString& s, const QString& pattern);
// Group 1 of the first match; the whole of s when no group took part (or the pattern has none); nil
// without a match.
std::optional<QString> matchFirst(const QString& s, const QString& pattern);
// The first match's pieces: [0] the whole match, [k] group k, up to the last group that took part;
// empty when a group above 9 took part; nil without a match.
std::optional<QStringList> matchMultiple(const QString& s, const QString& pattern);
// One piece list per successive match; each search after the first starts where the previous match's
// last piece ends. Nil when nothing matches.
std::optional<QList<QStringList>> matchAll(const QString& s, const QString& pattern);
// Each whole match replaced by replacement, taken literally; at most 5000 replacements. Without a match,
// s comes back unchanged.
std::optional<QString> stringByReplacingAllMatchesWith(const QString& s, const QString& pattern,
                                                       const QString& replacement);

// The text as a quoted, escaped JSON string.
QString JSONString(const QString& s);

} // namespace stroven::NSString_ext
