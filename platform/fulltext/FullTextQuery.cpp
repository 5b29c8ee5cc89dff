#include "platform/fulltext/FullTextQuery.h"

#include <QList>
#include <QStringList>

namespace platform {

namespace {

enum class Kind { Term, Or, Not, And };

struct Token
{
    Kind kind;
    QString text;
    bool prefix = false;
};

bool isBlank(QChar c)
{
    // Control characters (a NUL above all) would cut the text short inside SQLite.
    return c.isSpace() || c.category() == QChar::Other_Control;
}

// The characters the unicode61 tokenizer keeps in a token: letters, digits, private use.
bool hasTokenCharacter(const QString& text)
{
    const QList<uint> codePoints = text.toUcs4();
    for (uint cp : codePoints) {
        switch (QChar::category(char32_t(cp))) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Number_DecimalDigit:
        case QChar::Number_Letter:
        case QChar::Number_Other:
        case QChar::Other_PrivateUse:
            return true;
        default:
            break;
        }
    }
    return false;
}

QList<Token> lex(const QString& query)
{
    QList<Token> tokens;
    const qsizetype n = query.size();
    qsizetype i = 0;
    auto takeStars = [&] {
        bool stars = false;
        while (i < n && query.at(i) == u'*') {
            stars = true;
            ++i;
        }
        return stars;
    };
    while (i < n) {
        const QChar c = query.at(i);
        if (isBlank(c)) {
            ++i;
        } else if (c == u'"') {
            qsizetype end = query.indexOf(u'"', i + 1);
            if (end < 0)
                end = n;
            Token t{Kind::Term, query.mid(i + 1, end - i - 1)};
            i = qMin(end + 1, n);
            t.prefix = takeStars();
            tokens.append(t);
        } else if (c == u'|') {
            tokens.append({Kind::Or, {}});
            ++i;
        } else if (c == u'&') {
            tokens.append({Kind::And, {}});
            ++i;
        } else if (c == u'!') {
            // Only at the start of a word: "wow!" stays a word.
            tokens.append({Kind::Not, {}});
            ++i;
        } else {
            const qsizetype start = i;
            while (i < n) {
                const QChar d = query.at(i);
                if (isBlank(d) || d == u'"' || d == u'|' || d == u'&')
                    break;
                ++i;
            }
            QString word = query.mid(start, i - start);
            if (word == QLatin1String("OR")) {
                tokens.append({Kind::Or, {}});
            } else if (word == QLatin1String("NOT")) {
                tokens.append({Kind::Not, {}});
            } else if (word == QLatin1String("AND")) {
                tokens.append({Kind::And, {}});
            } else {
                bool prefix = false;
                while (word.endsWith(u'*')) {
                    word.chop(1);
                    prefix = true;
                }
                tokens.append({Kind::Term, word, prefix});
            }
        }
    }
    return tokens;
}

QString quoted(const Token& t)
{
    QString text = t.text;
    text.replace(u'"', QLatin1String("\"\""));
    return QString(u'"' + text + u'"') + (t.prefix ? QStringLiteral("*") : QString());
}

struct Clause
{
    QStringList with;
    QStringList without;
};

QString joined(const QStringList& terms, const char* op, bool parenthesise)
{
    const QString body = terms.join(QLatin1String(op));
    return parenthesise && terms.size() > 1 ? QString(u'(' + body + u')') : body;
}

} // namespace

QString fullTextMatchExpression(const QString& query)
{
    QList<Clause> clauses;
    Clause current;
    bool negate = false;
    auto endClause = [&] {
        // FTS5 has no unary NOT: a clause needs something to subtract from.
        if (!current.with.isEmpty())
            clauses.append(current);
        current = {};
        negate = false;
    };
    for (const Token& t : lex(query)) {
        switch (t.kind) {
        case Kind::Or:
            endClause();
            break;
        case Kind::And:
            break;
        case Kind::Not:
            negate = !negate;
            break;
        case Kind::Term:
            if (hasTokenCharacter(t.text))
                (negate ? current.without : current.with).append(quoted(t));
            negate = false;
            break;
        }
    }
    endClause();

    QStringList parts;
    for (const Clause& c : clauses) {
        const bool hasNot = !c.without.isEmpty();
        QString part = joined(c.with, " AND ", hasNot);
        if (hasNot)
            part += QLatin1String(" NOT ") + joined(c.without, " OR ", true);
        const bool compound = c.with.size() + c.without.size() > 1;
        parts.append(clauses.size() > 1 && compound ? QString(u'(' + part + u')') : part);
    }
    return parts.join(QLatin1String(" OR "));
}

} // namespace platform
