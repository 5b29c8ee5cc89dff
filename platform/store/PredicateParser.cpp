// Recursive-descent parser for predicate format texts. Arguments are taken as values at their
// placeholders, so nothing an argument holds can change the predicate's structure.

#include "platform/store/PredicateNode_p.h"
#include "platform/values/Values.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>

namespace platform::detail {

namespace {

enum class Tok {
    End,
    Ident, // key path or keyword
    String,
    Number,
    Arg,    // %@ %d ... (text holds the conversion)
    KeyArg, // %K
    LParen,
    RParen,
    LBrace,
    RBrace,
    Comma,
    Op,      // comparison or logical symbol, text holds it
    Options, // [c] [d] [cd]
};

struct Token
{
    Tok kind = Tok::End;
    QString text;
    QVariant value;
    bool escaped = false; // identifier written with '#'
    int pos = 0;
};

class Parser
{
public:
    Parser(const QString& s, const QVariantList& args) : m_s(s), m_args(args) {}

    std::shared_ptr<const PredicateNode> run(QString* error)
    {
        if (!advance())
            return fail(error);
        auto node = parseOr();
        if (!node)
            return fail(error);
        if (m_tok.kind != Tok::End) {
            m_error = QStringLiteral("unexpected text");
            return fail(error);
        }
        return node;
    }

private:
    std::shared_ptr<const PredicateNode> fail(QString* error)
    {
        if (error)
            *error = m_error + QStringLiteral(" at position ") + QString::number(m_tok.pos);
        return nullptr;
    }

    bool setError(const QString& e)
    {
        if (m_error.isEmpty())
            m_error = e;
        return false;
    }

    static bool identStart(QChar c)
    {
        return c.isLetter() || c == u'_' || c == u'@' || c == u'$' || c == u'#';
    }
    static bool identPart(QChar c)
    {
        return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'$' || c == u'.' || c == u'#';
    }

    bool advance()
    {
        const int n = int(m_s.size());
        while (m_i < n && m_s.at(m_i).isSpace())
            ++m_i;
        m_tok = Token();
        m_tok.pos = m_i;
        if (m_i >= n)
            return true;
        const QChar c = m_s.at(m_i);
        auto peek = [&](int k) { return m_i + k < n ? m_s.at(m_i + k) : QChar(); };

        switch (c.unicode()) {
        case '(':
            ++m_i;
            m_tok.kind = Tok::LParen;
            return true;
        case ')':
            ++m_i;
            m_tok.kind = Tok::RParen;
            return true;
        case '{':
            ++m_i;
            m_tok.kind = Tok::LBrace;
            return true;
        case '}':
            ++m_i;
            m_tok.kind = Tok::RBrace;
            return true;
        case ',':
            ++m_i;
            m_tok.kind = Tok::Comma;
            return true;
        case '[': {
            const int close = int(m_s.indexOf(u']', m_i));
            if (close < 0)
                return setError(QStringLiteral("unclosed '['"));
            const QString opts = m_s.mid(m_i + 1, close - m_i - 1).toLower();
            if (opts.isEmpty())
                return setError(QStringLiteral("empty options"));
            for (QChar o : opts)
                if (o != u'c' && o != u'd' && o != u'n' && o != u'l')
                    return setError(QStringLiteral("unknown option '") + o + u'\'');
            m_tok.kind = Tok::Options;
            m_tok.text = opts;
            m_i = close + 1;
            return true;
        }
        case '"':
        case '\'':
            return readString(c);
        case '%':
            return readPlaceholder();
        default:
            break;
        }
        static const char* const symbols[] = {"==", "!=", "<>", "<=", "=<", ">=", "=>",
                                              "&&", "||", "=",  "<",  ">",  "!"};
        for (const char* sym : symbols) {
            const QLatin1StringView v(sym);
            if (QStringView(m_s).mid(m_i).startsWith(v)) {
                m_tok.kind = Tok::Op;
                m_tok.text = QString(v);
                m_i += int(v.size());
                return true;
            }
        }
        if (c.isDigit() || ((c == u'-' || c == u'+' || c == u'.') &&
                            (peek(1).isDigit() || (peek(1) == u'.' && peek(2).isDigit()))))
            return readNumber();
        if (identStart(c)) {
            const int start = m_i;
            while (m_i < n && identPart(m_s.at(m_i)))
                ++m_i;
            QString word = m_s.mid(start, m_i - start);
            m_tok.kind = Tok::Ident;
            if (word.startsWith(u'#')) {
                m_tok.escaped = true;
            }
            word.remove(u'#');
            if (word.isEmpty() || word.startsWith(u'.') || word.endsWith(u'.') ||
                word.contains(QStringLiteral("..")))
                return setError(QStringLiteral("malformed key path"));
            m_tok.text = word;
            return true;
        }
        return setError(QStringLiteral("unexpected character '") + c + u'\'');
    }

    bool readString(QChar quote)
    {
        const int n = int(m_s.size());
        QString out;
        ++m_i;
        while (m_i < n) {
            QChar c = m_s.at(m_i++);
            if (c == quote) {
                m_tok.kind = Tok::String;
                m_tok.value = out;
                return true;
            }
            if (c == u'\\') {
                if (m_i >= n)
                    break;
                const QChar e = m_s.at(m_i++);
                switch (e.unicode()) {
                case 'n':
                    out += u'\n';
                    break;
                case 't':
                    out += u'\t';
                    break;
                case 'r':
                    out += u'\r';
                    break;
                case 'u': {
                    bool ok = false;
                    const uint code = m_s.mid(m_i, 4).toUInt(&ok, 16);
                    if (!ok || m_i + 4 > n)
                        return setError(QStringLiteral("bad \\u escape"));
                    out += QChar(char16_t(code));
                    m_i += 4;
                    break;
                }
                default:
                    out += e;
                }
                continue;
            }
            out += c;
        }
        return setError(QStringLiteral("unterminated string"));
    }

    bool readNumber()
    {
        const int n = int(m_s.size());
        const int start = m_i;
        if (m_s.at(m_i) == u'-' || m_s.at(m_i) == u'+')
            ++m_i;
        bool isFloat = false;
        if (m_i + 1 < n && m_s.at(m_i) == u'0' && (m_s.at(m_i + 1) == u'x' || m_s.at(m_i + 1) == u'X')) {
            m_i += 2;
            const int digits = m_i;
            while (m_i < n && (m_s.at(m_i).isDigit() || QStringLiteral("abcdefABCDEF").contains(m_s.at(m_i))))
                ++m_i;
            bool ok = false;
            const qint64 v = m_s.mid(digits, m_i - digits).toLongLong(&ok, 16);
            if (!ok)
                return setError(QStringLiteral("bad number"));
            m_tok.kind = Tok::Number;
            m_tok.value = QVariant(qlonglong(m_s.at(start) == u'-' ? -v : v));
            return true;
        }
        while (m_i < n && m_s.at(m_i).isDigit())
            ++m_i;
        if (m_i < n && m_s.at(m_i) == u'.') {
            isFloat = true;
            ++m_i;
            while (m_i < n && m_s.at(m_i).isDigit())
                ++m_i;
        }
        if (m_i < n && (m_s.at(m_i) == u'e' || m_s.at(m_i) == u'E')) {
            int j = m_i + 1;
            if (j < n && (m_s.at(j) == u'-' || m_s.at(j) == u'+'))
                ++j;
            if (j < n && m_s.at(j).isDigit()) {
                isFloat = true;
                m_i = j;
                while (m_i < n && m_s.at(m_i).isDigit())
                    ++m_i;
            }
        }
        if (m_i < n && identPart(m_s.at(m_i)) && m_s.at(m_i) != u'.')
            return setError(QStringLiteral("bad number"));
        const QString text = m_s.mid(start, m_i - start);
        bool ok = false;
        m_tok.kind = Tok::Number;
        if (!isFloat) {
            const qint64 v = text.toLongLong(&ok);
            if (ok) {
                m_tok.value = QVariant(qlonglong(v));
                return true;
            }
        }
        const double d = text.toDouble(&ok);
        if (!ok)
            return setError(QStringLiteral("bad number"));
        m_tok.value = QVariant(d);
        return true;
    }

    bool readPlaceholder()
    {
        static const char* const conversions[] = {"%@",  "%K", "%lld", "%llu", "%ld", "%lu",
                                                  "%lf", "%d", "%i",   "%u",   "%f"};
        for (const char* conv : conversions) {
            const QLatin1StringView v(conv);
            if (QStringView(m_s).mid(m_i).startsWith(v)) {
                m_i += int(v.size());
                m_tok.kind = v == QLatin1StringView("%K") ? Tok::KeyArg : Tok::Arg;
                m_tok.text = QString(v);
                if (m_next >= m_args.size())
                    return setError(QStringLiteral("missing argument for ") + m_tok.text);
                m_tok.value = m_args.at(m_next++);
                return true;
            }
        }
        return setError(QStringLiteral("unknown placeholder"));
    }

    bool isWord(const char* w) const
    {
        return m_tok.kind == Tok::Ident && !m_tok.escaped &&
               m_tok.text.compare(QLatin1StringView(w), Qt::CaseInsensitive) == 0;
    }
    bool isOp(const char* o) const { return m_tok.kind == Tok::Op && m_tok.text == QLatin1StringView(o); }

    std::shared_ptr<const PredicateNode> combine(PredicateNode::Kind kind,
                                                 std::vector<std::shared_ptr<const PredicateNode>> parts)
    {
        if (parts.size() == 1)
            return parts.front();
        auto n = std::make_shared<PredicateNode>();
        n->kind = kind;
        n->children = std::move(parts);
        return n;
    }

    std::shared_ptr<const PredicateNode> parseOr()
    {
        std::vector<std::shared_ptr<const PredicateNode>> parts;
        auto first = parseAnd();
        if (!first)
            return nullptr;
        parts.push_back(first);
        while (isWord("OR") || isOp("||")) {
            if (!advance())
                return nullptr;
            auto next = parseAnd();
            if (!next)
                return nullptr;
            parts.push_back(next);
        }
        return combine(PredicateNode::Kind::Or, std::move(parts));
    }

    std::shared_ptr<const PredicateNode> parseAnd()
    {
        std::vector<std::shared_ptr<const PredicateNode>> parts;
        auto first = parseNot();
        if (!first)
            return nullptr;
        parts.push_back(first);
        while (isWord("AND") || isOp("&&")) {
            if (!advance())
                return nullptr;
            auto next = parseNot();
            if (!next)
                return nullptr;
            parts.push_back(next);
        }
        return combine(PredicateNode::Kind::And, std::move(parts));
    }

    std::shared_ptr<const PredicateNode> parseNot()
    {
        if (++m_depth > 200) {
            setError(QStringLiteral("nested too deeply"));
            return nullptr;
        }
        struct Leave
        {
            int& d;
            ~Leave() { --d; }
        } leave{m_depth};
        if (isWord("NOT") || isOp("!")) {
            if (!advance())
                return nullptr;
            auto inner = parseNot();
            if (!inner)
                return nullptr;
            auto n = std::make_shared<PredicateNode>();
            n->kind = PredicateNode::Kind::Not;
            n->children.push_back(inner);
            return n;
        }
        if (m_tok.kind == Tok::LParen) {
            if (!advance())
                return nullptr;
            auto inner = parseOr();
            if (!inner)
                return nullptr;
            if (m_tok.kind != Tok::RParen) {
                setError(QStringLiteral("expected ')'"));
                return nullptr;
            }
            if (!advance())
                return nullptr;
            return inner;
        }
        if (isWord("TRUEPREDICATE") || isWord("FALSEPREDICATE")) {
            auto n = std::make_shared<PredicateNode>();
            n->kind = isWord("TRUEPREDICATE") ? PredicateNode::Kind::True : PredicateNode::Kind::False;
            if (!advance())
                return nullptr;
            return n;
        }
        return parseComparison();
    }

    std::optional<Predicate::Operator> comparisonOperator()
    {
        using O = Predicate::Operator;
        if (m_tok.kind == Tok::Op) {
            const QString& t = m_tok.text;
            if (t == QLatin1StringView("==") || t == QLatin1StringView("="))
                return O::Equal;
            if (t == QLatin1StringView("!=") || t == QLatin1StringView("<>"))
                return O::NotEqual;
            if (t == QLatin1StringView("<"))
                return O::Less;
            if (t == QLatin1StringView("<=") || t == QLatin1StringView("=<"))
                return O::LessOrEqual;
            if (t == QLatin1StringView(">"))
                return O::Greater;
            if (t == QLatin1StringView(">=") || t == QLatin1StringView("=>"))
                return O::GreaterOrEqual;
            return std::nullopt;
        }
        static const std::pair<const char*, O> words[] = {{"IN", O::In},
                                                          {"BETWEEN", O::Between},
                                                          {"CONTAINS", O::Contains},
                                                          {"BEGINSWITH", O::BeginsWith},
                                                          {"ENDSWITH", O::EndsWith},
                                                          {"LIKE", O::Like},
                                                          {"MATCHES", O::Matches}};
        for (const auto& [w, o] : words)
            if (isWord(w))
                return o;
        return std::nullopt;
    }

    std::shared_ptr<const PredicateNode> parseComparison()
    {
        auto n = std::make_shared<PredicateNode>();
        n->kind = PredicateNode::Kind::Comparison;
        if (!parseExpression(&n->left))
            return nullptr;
        const auto op = comparisonOperator();
        if (!op) {
            setError(m_tok.kind == Tok::End ? QStringLiteral("expected an operator at the end")
                                            : QStringLiteral("expected an operator"));
            return nullptr;
        }
        n->op = *op;
        if (!advance())
            return nullptr;
        if (m_tok.kind == Tok::Options) {
            for (QChar o : m_tok.text) {
                if (o == u'c')
                    n->options |= Predicate::CaseInsensitive;
                else if (o == u'd')
                    n->options |= Predicate::DiacriticInsensitive;
            }
            if (!advance())
                return nullptr;
        }
        if (!parseExpression(&n->right))
            return nullptr;
        if (n->op == Predicate::Operator::Between) {
            const bool pair = (n->right.kind == Expression::Kind::Aggregate && n->right.items.size() == 2) ||
                              (n->right.kind == Expression::Kind::Constant && isList(n->right.value) &&
                               n->right.value.toList().size() == 2);
            if (!pair) {
                setError(QStringLiteral("BETWEEN needs two bounds"));
                return nullptr;
            }
        }
        return n;
    }

    bool parseExpression(Expression* e)
    {
        switch (m_tok.kind) {
        case Tok::String:
        case Tok::Number:
            e->kind = Expression::Kind::Constant;
            e->value = m_tok.value;
            return advance();
        case Tok::Arg: {
            e->kind = Expression::Kind::Constant;
            const QString conv = m_tok.text;
            const QVariant v = m_tok.value;
            if (conv == QLatin1StringView("%@"))
                e->value = isNullObject(v) ? QVariant() : v;
            else if (conv.endsWith(u'f'))
                e->value = QVariant(doubleValue(v));
            else
                e->value = QVariant(qlonglong(integerValue(v)));
            return advance();
        }
        case Tok::KeyArg: {
            const QString key = isString(m_tok.value) ? m_tok.value.toString() : QString();
            if (key.isEmpty())
                return setError(QStringLiteral("%K needs a key text"));
            if (key == QLatin1StringView("SELF"))
                e->kind = Expression::Kind::Self;
            else {
                e->kind = Expression::Kind::KeyPath;
                e->keyPath = key;
            }
            return advance();
        }
        case Tok::LBrace: {
            e->kind = Expression::Kind::Aggregate;
            if (!advance())
                return false;
            if (m_tok.kind == Tok::RBrace)
                return advance();
            for (;;) {
                Expression item;
                if (!parseExpression(&item))
                    return false;
                e->items.push_back(std::move(item));
                if (m_tok.kind == Tok::Comma) {
                    if (!advance())
                        return false;
                    continue;
                }
                if (m_tok.kind != Tok::RBrace)
                    return setError(QStringLiteral("expected '}'"));
                break;
            }
            // A list of constants is a constant list.
            bool allConstant = true;
            for (const Expression& i : e->items)
                allConstant = allConstant && i.kind == Expression::Kind::Constant;
            if (allConstant) {
                QVariantList values;
                for (const Expression& i : e->items)
                    values.append(i.value);
                e->items.clear();
                e->kind = Expression::Kind::Constant;
                e->value = values;
            }
            return advance();
        }
        case Tok::Ident:
            return parseIdentifier(e);
        case Tok::End:
            return setError(QStringLiteral("expected a value at the end"));
        default:
            return setError(QStringLiteral("expected a value"));
        }
    }

    bool parseIdentifier(Expression* e)
    {
        if (!m_tok.escaped) {
            if (isWord("nil") || isWord("NULL")) {
                e->kind = Expression::Kind::Constant;
                return advance();
            }
            if (isWord("TRUE") || isWord("YES") || isWord("FALSE") || isWord("NO")) {
                e->kind = Expression::Kind::Constant;
                e->value = QVariant(isWord("TRUE") || isWord("YES"));
                return advance();
            }
            if (isWord("SELF")) {
                e->kind = Expression::Kind::Self;
                return advance();
            }
            if (isWord("CAST"))
                return parseCast(e);
            if (!m_tok.text.contains(u'.') && isKeywordText(m_tok.text))
                return setError(QStringLiteral("unexpected keyword ") + m_tok.text);
        }
        e->kind = Expression::Kind::KeyPath;
        e->keyPath = m_tok.text;
        if (!m_tok.escaped && e->keyPath.startsWith(QLatin1StringView("SELF."), Qt::CaseInsensitive))
            e->keyPath = e->keyPath.mid(5);
        return advance();
    }

    static bool isKeywordText(const QString& w)
    {
        static const char* const reserved[] = {"AND",     "OR",       "NOT",           "IN",
                                               "BETWEEN", "CONTAINS", "BEGINSWITH",    "ENDSWITH",
                                               "LIKE",    "MATCHES",  "TRUEPREDICATE", "FALSEPREDICATE",
                                               "ANY",     "ALL",      "NONE",          "SOME"};
        for (const char* r : reserved)
            if (w.compare(QLatin1StringView(r), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    bool parseCast(Expression* e)
    {
        if (!advance())
            return false;
        if (m_tok.kind != Tok::LParen)
            return setError(QStringLiteral("expected '(' after CAST"));
        if (!advance())
            return false;
        Expression inner;
        if (!parseExpression(&inner))
            return false;
        if (m_tok.kind != Tok::Comma)
            return setError(QStringLiteral("expected ',' in CAST"));
        if (!advance())
            return false;
        if (m_tok.kind != Tok::String ||
            m_tok.value.toString().compare(QStringLiteral("date"), Qt::CaseInsensitive) != 0)
            return setError(QStringLiteral("CAST supports only \"date\""));
        if (!advance())
            return false;
        if (m_tok.kind != Tok::RParen)
            return setError(QStringLiteral("expected ')' after CAST"));
        if (inner.kind != Expression::Kind::Constant || !isNumber(inner.value))
            return setError(QStringLiteral("CAST needs a number of seconds"));
        e->kind = Expression::Kind::Constant;
        e->value = QVariant(
            QDateTime::fromMSecsSinceEpoch(qint64(std::llround(inner.value.toDouble() * 1000.0)), Qt::UTC));
        return advance();
    }

    const QString& m_s;
    const QVariantList& m_args;
    int m_i = 0;
    int m_next = 0;
    int m_depth = 0;
    Token m_tok;
    QString m_error;
};

} // namespace

std::shared_ptr<const PredicateNode> parsePredicate(const QString& format, const QVariantList& arguments,
                                                    QString* error)
{
    Parser p(format, arguments);
    auto n = p.run(error);
    return n;
}

} // namespace platform::detail
