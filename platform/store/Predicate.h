#pragma once
// Predicates: parsed from format texts with arguments bound as values (never pasted into the text),
// evaluated in memory against objects, maps and plain values, and written back as their format text.
//
// Grammar (keywords and operator names in any case):
//   predicate  := or
//   or         := and (("OR" | "||") and)*
//   and        := not (("AND" | "&&") not)*
//   not        := ("NOT" | "!") not | "(" predicate ")" | "TRUEPREDICATE" | "FALSEPREDICATE" | comparison
//   comparison := expr op expr        op: == = != <> < <= =< > >= => IN BETWEEN
//                                         CONTAINS BEGINSWITH ENDSWITH LIKE MATCHES, each with [c] [d] [cd]
//   expr       := key.path | SELF | "text" | 'text' | number | nil | NULL | TRUE | YES | FALSE | NO
//               | %@ | %K | %d %i %ld %lld %u %lu %llu | %f %lf | { expr, ... } | CAST(number, "date")
// A key that is a keyword is written with a leading "#".

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace platform {

namespace detail {
struct PredicateNode;
}

class Predicate
{
public:
    enum class Operator {
        Equal,
        NotEqual,
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual,
        In,
        Between,
        Contains,
        BeginsWith,
        EndsWith,
        Like,
        Matches
    };
    enum Option { CaseInsensitive = 1, DiacriticInsensitive = 2 };

    // No predicate: selects everything where a predicate is optional.
    Predicate() = default;

    // A malformed format (or a missing argument) gives no predicate, logs the reason in
    // "platform.store" and puts it in *error.
    static Predicate fromFormat(const QString& format, const QVariantList& arguments = {},
                                QString* error = nullptr);
    template <typename... Args> static Predicate withFormat(const QString& format, const Args&... args)
    {
        return fromFormat(format, QVariantList{QVariant::fromValue(args)...});
    }

    static Predicate truePredicate();
    static Predicate falsePredicate();
    // An empty AND is true, an empty OR false.
    static Predicate andPredicate(const QList<Predicate>& predicates);
    static Predicate orPredicate(const QList<Predicate>& predicates);
    static Predicate notPredicate(const Predicate& predicate);
    static Predicate comparison(const QString& keyPath, Operator op, const QVariant& value, int options = 0);

    bool isNull() const { return !m_node; }
    bool isValid() const { return bool(m_node); }

    // No predicate evaluates to true.
    bool evaluate(const QVariant& object) const;
    bool isTruePredicate() const;

    // The format text; a value that has no literal form (an object) is written as its description.
    QString predicateFormat() const;

    // Predicates are equal when their format texts are.
    bool operator==(const Predicate& other) const;
    bool operator!=(const Predicate& other) const { return !(*this == other); }

    const detail::PredicateNode* node() const { return m_node.get(); }

private:
    explicit Predicate(std::shared_ptr<const detail::PredicateNode> node) : m_node(std::move(node)) {}
    friend struct detail::PredicateNode;
    std::shared_ptr<const detail::PredicateNode> m_node;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::Predicate)
