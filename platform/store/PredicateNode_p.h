#pragma once
// The parsed form of a predicate, shared by the evaluator, the parser, the printer and the fetch planner.

#include "platform/store/Predicate.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace platform::detail {

struct Expression
{
    enum class Kind { Constant, KeyPath, Self, Aggregate };
    Kind kind = Kind::Constant;
    QVariant value;                // Constant
    QString keyPath;               // KeyPath
    std::vector<Expression> items; // Aggregate

    QVariant evaluate(const QVariant& object) const;
    bool isSingleKey() const { return kind == Kind::KeyPath && !keyPath.contains(u'.'); }
};

struct PredicateNode
{
    enum class Kind { True, False, And, Or, Not, Comparison };
    Kind kind = Kind::True;
    std::vector<std::shared_ptr<const PredicateNode>> children; // And, Or, Not
    Expression left, right;                                     // Comparison
    Predicate::Operator op = Predicate::Operator::Equal;
    int options = 0;
    // LIKE and MATCHES against a constant compile their pattern once.
    mutable std::optional<QRegularExpression> pattern;
    // IN against a constant list of texts looks up a set made once, not the list per object; empty
    // when the list holds anything but texts.
    mutable std::optional<std::optional<QSet<QString>>> constantTexts;

    bool evaluate(const QVariant& object) const;
    // A comparison's test of its two values (the null object already made nil).
    bool test(const QVariant& left, const QVariant& right) const;

    static Predicate wrap(std::shared_ptr<const PredicateNode> node) { return Predicate(std::move(node)); }
};

// The parser; on failure nullptr with the reason in *error.
std::shared_ptr<const PredicateNode> parsePredicate(const QString& format, const QVariantList& arguments,
                                                    QString* error);
QString operatorText(Predicate::Operator op);
QString foldDiacritics(const QString& s);

} // namespace platform::detail
