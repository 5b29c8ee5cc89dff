#include "platform/store/Predicate.h"

#include "platform/format/BackslashEscape.h"
#include "platform/store/PredicateNode_p.h"
#include "platform/store/StoreLog_p.h"
#include "platform/values/Values.h"

#include <QDateTime>
#include <QUrl>

namespace platform {

namespace detail {

QString foldDiacritics(const QString& s)
{
    bool plain = true;
    for (QChar c : s)
        if (c.unicode() >= 0x80) {
            plain = false;
            break;
        }
    if (plain)
        return s;
    const QString decomposed = s.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_Enclosing)
            out += c;
    return out.normalized(QString::NormalizationForm_C);
}

namespace {

QVariant plain(const QVariant& v)
{
    return isNullObject(v) ? QVariant() : v;
}

QString fold(const QString& s, int options)
{
    return (options & Predicate::DiacriticInsensitive) ? foldDiacritics(s) : s;
}

Qt::CaseSensitivity sensitivity(int options)
{
    return (options & Predicate::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

bool equalValues(const QVariant& a, const QVariant& b, int options)
{
    if (isNil(a) || isNil(b))
        return isNil(a) && isNil(b);
    if (options && isString(a) && isString(b))
        return QString::compare(fold(a.toString(), options), fold(b.toString(), options),
                                sensitivity(options)) == 0;
    return isEqual(a, b);
}

// nullopt when the two cannot be ordered (nil, or values of different kinds).
std::optional<int> orderValues(const QVariant& a, const QVariant& b, int options)
{
    if (isNil(a) || isNil(b))
        return std::nullopt;
    if (isString(a) && isString(b)) {
        const int c =
            QString::compare(fold(a.toString(), options), fold(b.toString(), options), sensitivity(options));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if ((isNumber(a) && isNumber(b)) || (isDate(a) && isDate(b)))
        return compare(a, b);
    return std::nullopt;
}

QRegularExpression likePattern(const QString& like, int options)
{
    QString re = QStringLiteral("\\A(?:");
    for (int i = 0; i < like.size(); ++i) {
        const QChar c = like.at(i);
        if (c == u'\\' && i + 1 < like.size()) {
            re += QRegularExpression::escape(QString(like.at(++i)));
        } else if (c == u'*') {
            re += QStringLiteral(".*");
        } else if (c == u'?') {
            re += u'.';
        } else {
            re += QRegularExpression::escape(QString(c));
        }
    }
    re += QStringLiteral(")\\z");
    QRegularExpression::PatternOptions o = QRegularExpression::DotMatchesEverythingOption;
    if (options & Predicate::CaseInsensitive)
        o |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(re, o);
}

QRegularExpression matchesPattern(const QString& pattern, int options)
{
    QRegularExpression::PatternOptions o;
    if (options & Predicate::CaseInsensitive)
        o |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(QStringLiteral("\\A(?:") + pattern + QStringLiteral(")\\z"), o);
}

bool stringOperation(Predicate::Operator op, const QString& text, const QString& other, int options,
                     const PredicateNode& node, bool constantPattern)
{
    switch (op) {
    case Predicate::Operator::Contains:
        return !other.isEmpty() && text.contains(other, sensitivity(options));
    case Predicate::Operator::BeginsWith:
        return !other.isEmpty() && text.startsWith(other, sensitivity(options));
    case Predicate::Operator::EndsWith:
        return !other.isEmpty() && text.endsWith(other, sensitivity(options));
    case Predicate::Operator::Like:
    case Predicate::Operator::Matches: {
        if (constantPattern && node.pattern)
            return node.pattern->match(text).hasMatch();
        const QRegularExpression re =
            op == Predicate::Operator::Like ? likePattern(other, options) : matchesPattern(other, options);
        if (!re.isValid())
            return false;
        if (constantPattern)
            node.pattern = re;
        return re.match(text).hasMatch();
    }
    default:
        return false;
    }
}

QString quotedText(const QString& s)
{
    QString out;
    out.reserve(s.size() + 2);
    out += u'"';
    for (QChar c : s) {
        if (c == u'"') {
            out += QStringLiteral("\\\"");
        } else if (!platform::appendBackslashEscape(out, c)) {
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

bool isKeyword(const QString& word)
{
    static const QStringList words = {QStringLiteral("AND"),
                                      QStringLiteral("OR"),
                                      QStringLiteral("NOT"),
                                      QStringLiteral("IN"),
                                      QStringLiteral("BETWEEN"),
                                      QStringLiteral("CONTAINS"),
                                      QStringLiteral("BEGINSWITH"),
                                      QStringLiteral("ENDSWITH"),
                                      QStringLiteral("LIKE"),
                                      QStringLiteral("MATCHES"),
                                      QStringLiteral("NIL"),
                                      QStringLiteral("NULL"),
                                      QStringLiteral("TRUE"),
                                      QStringLiteral("FALSE"),
                                      QStringLiteral("YES"),
                                      QStringLiteral("NO"),
                                      QStringLiteral("SELF"),
                                      QStringLiteral("TRUEPREDICATE"),
                                      QStringLiteral("FALSEPREDICATE"),
                                      QStringLiteral("CAST"),
                                      QStringLiteral("ANY"),
                                      QStringLiteral("ALL"),
                                      QStringLiteral("NONE"),
                                      QStringLiteral("SOME")};
    return words.contains(word, Qt::CaseInsensitive);
}

QString numberText(const QVariant& v)
{
    const int id = v.metaType().id();
    if (id == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (id == QMetaType::Double || id == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (id == QMetaType::ULongLong || id == QMetaType::ULong)
        return QString::number(v.toULongLong());
    return QString::number(v.toLongLong());
}

QString constantText(const QVariant& v)
{
    if (isNilOrNull(v))
        return QStringLiteral("nil");
    if (isString(v))
        return quotedText(v.toString());
    if (isNumber(v))
        return numberText(v);
    if (isDate(v))
        return QStringLiteral("CAST(") +
               QString::number(double(v.toDateTime().toMSecsSinceEpoch()) / 1000.0, 'g',
                               QLocale::FloatingPointShortest) +
               QStringLiteral(", \"date\")");
    if (isList(v)) {
        QStringList parts;
        for (const QVariant& e : v.toList())
            parts.append(constantText(e));
        return u'{' + parts.join(QStringLiteral(", ")) + u'}';
    }
    if (isUrl(v))
        return quotedText(v.toUrl().toString(QUrl::FullyEncoded));
    return quotedText(description(v));
}

QString keyPathText(const QString& path)
{
    QStringList parts = path.split(u'.');
    for (QString& p : parts)
        if (isKeyword(p))
            p.prepend(u'#');
    return parts.join(u'.');
}

QString expressionText(const Expression& e)
{
    switch (e.kind) {
    case Expression::Kind::Constant:
        return constantText(e.value);
    case Expression::Kind::KeyPath:
        return keyPathText(e.keyPath);
    case Expression::Kind::Self:
        return QStringLiteral("SELF");
    case Expression::Kind::Aggregate: {
        QStringList parts;
        for (const Expression& i : e.items)
            parts.append(expressionText(i));
        return u'{' + parts.join(QStringLiteral(", ")) + u'}';
    }
    }
    return {};
}

QString nodeText(const PredicateNode& n)
{
    switch (n.kind) {
    case PredicateNode::Kind::True:
        return QStringLiteral("TRUEPREDICATE");
    case PredicateNode::Kind::False:
        return QStringLiteral("FALSEPREDICATE");
    case PredicateNode::Kind::Not: {
        return QStringLiteral("NOT (") + nodeText(*n.children.front()) + u')';
    }
    case PredicateNode::Kind::And:
    case PredicateNode::Kind::Or: {
        const bool isAnd = n.kind == PredicateNode::Kind::And;
        if (n.children.empty())
            return isAnd ? QStringLiteral("TRUEPREDICATE") : QStringLiteral("FALSEPREDICATE");
        if (n.children.size() == 1)
            return nodeText(*n.children.front());
        QStringList parts;
        for (const auto& c : n.children) {
            const bool compound =
                (c->kind == PredicateNode::Kind::And || c->kind == PredicateNode::Kind::Or) &&
                c->children.size() > 1;
            parts.append(compound ? u'(' + nodeText(*c) + u')' : nodeText(*c));
        }
        return parts.join(isAnd ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
    }
    case PredicateNode::Kind::Comparison: {
        QString op = operatorText(n.op);
        if (n.options) {
            op += u'[';
            if (n.options & Predicate::CaseInsensitive)
                op += u'c';
            if (n.options & Predicate::DiacriticInsensitive)
                op += u'd';
            op += u']';
        }
        return expressionText(n.left) + u' ' + op + u' ' + expressionText(n.right);
    }
    }
    return {};
}

} // namespace

QString operatorText(Predicate::Operator op)
{
    switch (op) {
    case Predicate::Operator::Equal:
        return QStringLiteral("==");
    case Predicate::Operator::NotEqual:
        return QStringLiteral("!=");
    case Predicate::Operator::Less:
        return QStringLiteral("<");
    case Predicate::Operator::LessOrEqual:
        return QStringLiteral("<=");
    case Predicate::Operator::Greater:
        return QStringLiteral(">");
    case Predicate::Operator::GreaterOrEqual:
        return QStringLiteral(">=");
    case Predicate::Operator::In:
        return QStringLiteral("IN");
    case Predicate::Operator::Between:
        return QStringLiteral("BETWEEN");
    case Predicate::Operator::Contains:
        return QStringLiteral("CONTAINS");
    case Predicate::Operator::BeginsWith:
        return QStringLiteral("BEGINSWITH");
    case Predicate::Operator::EndsWith:
        return QStringLiteral("ENDSWITH");
    case Predicate::Operator::Like:
        return QStringLiteral("LIKE");
    case Predicate::Operator::Matches:
        return QStringLiteral("MATCHES");
    }
    return {};
}

QVariant Expression::evaluate(const QVariant& object) const
{
    switch (kind) {
    case Kind::Constant:
        return value;
    case Kind::Self:
        return object;
    case Kind::KeyPath:
        return valueForKeyPath(object, keyPath);
    case Kind::Aggregate: {
        QVariantList out;
        out.reserve(qsizetype(items.size()));
        for (const Expression& e : items)
            out.append(e.evaluate(object));
        return out;
    }
    }
    return {};
}

bool PredicateNode::evaluate(const QVariant& object) const
{
    switch (kind) {
    case Kind::True:
        return true;
    case Kind::False:
        return false;
    case Kind::Not:
        return !children.front()->evaluate(object);
    case Kind::And:
        for (const auto& c : children)
            if (!c->evaluate(object))
                return false;
        return true;
    case Kind::Or:
        for (const auto& c : children)
            if (c->evaluate(object))
                return true;
        return false;
    case Kind::Comparison:
        break;
    }
    return test(plain(left.evaluate(object)), plain(right.evaluate(object)));
}

bool PredicateNode::test(const QVariant& l, const QVariant& r) const
{
    switch (op) {
    case Predicate::Operator::Equal:
        return equalValues(l, r, options);
    case Predicate::Operator::NotEqual:
        return !equalValues(l, r, options);
    case Predicate::Operator::Less:
    case Predicate::Operator::LessOrEqual:
    case Predicate::Operator::Greater:
    case Predicate::Operator::GreaterOrEqual: {
        const auto c = orderValues(l, r, options);
        if (!c)
            return false;
        switch (op) {
        case Predicate::Operator::Less:
            return *c < 0;
        case Predicate::Operator::LessOrEqual:
            return *c <= 0;
        case Predicate::Operator::Greater:
            return *c > 0;
        default:
            return *c >= 0;
        }
    }
    case Predicate::Operator::Between: {
        if (!isList(r))
            return false;
        const QVariantList bounds = r.toList();
        if (bounds.size() != 2)
            return false;
        const auto lo = orderValues(l, plain(bounds.at(0)), options);
        const auto hi = orderValues(l, plain(bounds.at(1)), options);
        return lo && hi && *lo >= 0 && *hi <= 0;
    }
    case Predicate::Operator::In:
        if (isNil(l) || isNil(r))
            return false;
        if (isList(r) && options == 0 && right.kind == Expression::Kind::Constant &&
            l.typeId() == QMetaType::QString) {
            if (!constantTexts) {
                QSet<QString> texts;
                bool onlyTexts = true;
                for (const QVariant& e : r.toList()) {
                    const QVariant v = plain(e);
                    if (v.typeId() != QMetaType::QString) {
                        onlyTexts = false;
                        break;
                    }
                    texts.insert(v.toString());
                }
                constantTexts = onlyTexts ? std::optional<QSet<QString>>(std::move(texts)) : std::nullopt;
            }
            if (*constantTexts)
                return (*constantTexts)->contains(l.toString());
        }
        if (isList(r)) {
            const QVariantList list = r.toList();
            for (const QVariant& e : list)
                if (equalValues(l, plain(e), options))
                    return true;
            return false;
        }
        if (isMap(r)) {
            const QVariantMap map = r.toMap();
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                if (equalValues(l, plain(it.value()), options))
                    return true;
            return false;
        }
        if (isString(l) && isString(r))
            return stringOperation(Predicate::Operator::Contains, fold(r.toString(), options),
                                   fold(l.toString(), options), options, *this, false);
        return false;
    case Predicate::Operator::Contains:
        if (isNil(l) || isNil(r))
            return false;
        if (isList(l)) {
            const QVariantList list = l.toList();
            for (const QVariant& e : list)
                if (equalValues(plain(e), r, options))
                    return true;
            return false;
        }
        [[fallthrough]];
    case Predicate::Operator::BeginsWith:
    case Predicate::Operator::EndsWith:
    case Predicate::Operator::Like:
    case Predicate::Operator::Matches: {
        if (!isString(l) || !isString(r))
            return false;
        const bool constant = right.kind == Expression::Kind::Constant;
        const bool usesPattern = op == Predicate::Operator::Like || op == Predicate::Operator::Matches;
        return stringOperation(op, fold(l.toString(), options),
                               usesPattern && constant && pattern ? QString() : fold(r.toString(), options),
                               options, *this, constant);
    }
    }
    return false;
}

} // namespace detail

using detail::PredicateNode;

namespace {

std::shared_ptr<const PredicateNode> constantNode(PredicateNode::Kind kind)
{
    auto n = std::make_shared<PredicateNode>();
    n->kind = kind;
    return n;
}

} // namespace

Predicate Predicate::fromFormat(const QString& format, const QVariantList& arguments, QString* error)
{
    QString why;
    auto node = detail::parsePredicate(format, arguments, &why);
    if (!node) {
        qCWarning(detail::lcStore).noquote() << "cannot parse the predicate" << format << ":" << why;
        if (error)
            *error = why;
        return {};
    }
    return Predicate(std::move(node));
}

Predicate Predicate::truePredicate()
{
    static const Predicate p(constantNode(PredicateNode::Kind::True));
    return p;
}

Predicate Predicate::falsePredicate()
{
    static const Predicate p(constantNode(PredicateNode::Kind::False));
    return p;
}

Predicate Predicate::andPredicate(const QList<Predicate>& predicates)
{
    auto n = std::make_shared<PredicateNode>();
    n->kind = PredicateNode::Kind::And;
    for (const Predicate& p : predicates)
        if (p.m_node)
            n->children.push_back(p.m_node);
    return Predicate(std::move(n));
}

Predicate Predicate::orPredicate(const QList<Predicate>& predicates)
{
    auto n = std::make_shared<PredicateNode>();
    n->kind = PredicateNode::Kind::Or;
    for (const Predicate& p : predicates)
        if (p.m_node)
            n->children.push_back(p.m_node);
    return Predicate(std::move(n));
}

Predicate Predicate::notPredicate(const Predicate& predicate)
{
    auto n = std::make_shared<PredicateNode>();
    n->kind = PredicateNode::Kind::Not;
    n->children.push_back(predicate.m_node ? predicate.m_node : truePredicate().m_node);
    return Predicate(std::move(n));
}

Predicate Predicate::comparison(const QString& keyPath, Operator op, const QVariant& value, int options)
{
    auto n = std::make_shared<PredicateNode>();
    n->kind = PredicateNode::Kind::Comparison;
    if (keyPath == QStringLiteral("SELF")) {
        n->left.kind = detail::Expression::Kind::Self;
    } else {
        n->left.kind = detail::Expression::Kind::KeyPath;
        n->left.keyPath = keyPath;
    }
    n->right.kind = detail::Expression::Kind::Constant;
    n->right.value = isNullObject(value) ? QVariant() : value;
    n->op = op;
    n->options = options & (CaseInsensitive | DiacriticInsensitive);
    return Predicate(std::move(n));
}

bool Predicate::evaluate(const QVariant& object) const
{
    return !m_node || m_node->evaluate(object);
}

bool Predicate::isTruePredicate() const
{
    if (!m_node)
        return false;
    if (m_node->kind == PredicateNode::Kind::True)
        return true;
    if (m_node->kind != PredicateNode::Kind::And)
        return false;
    for (const auto& c : m_node->children)
        if (!Predicate(c).isTruePredicate())
            return false;
    return true;
}

QString Predicate::predicateFormat() const
{
    return m_node ? detail::nodeText(*m_node) : QString();
}

bool Predicate::operator==(const Predicate& other) const
{
    if (m_node == other.m_node)
        return true;
    if (!m_node || !other.m_node)
        return false;
    return predicateFormat() == other.predicateFormat();
}

} // namespace platform
