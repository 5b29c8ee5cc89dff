#include "platform/store/PredicateEvaluator.h"

#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/PredicateNode_p.h"
#include "platform/values/Values.h"

#include <QDateTime>

namespace platform {

using detail::Expression;
using detail::PredicateNode;

namespace {

// The same value as the evaluator would compare, in a form that is cheap to compare again: an instant
// in local time costs a time-zone look-up at every comparison, one in UTC does not.
QVariant ready(const QVariant& v)
{
    if (isNullObject(v))
        return {};
    if (isDate(v))
        return QVariant(v.toDateTime().toUTC());
    if (isList(v)) {
        QVariantList list = v.toList();
        bool dates = false;
        for (QVariant& e : list)
            if (isDate(e)) {
                e = QVariant(e.toDateTime().toUTC());
                dates = true;
            }
        return dates ? QVariant(list) : v;
    }
    return v;
}

bool isWholeNumber(const QVariant& v)
{
    return isNumber(v) && v.metaType().id() != QMetaType::Double && v.metaType().id() != QMetaType::Float;
}

} // namespace

void PredicateEvaluator::makeOrdered(Step& step, AttributeType type)
{
    // A whole-number or date attribute against a constant of its kind: its slot holds nil or a value of
    // that kind (the attribute's type is enforced on every write), so the comparison is one of numbers.
    switch (step.node->op) {
    case Predicate::Operator::Equal:
    case Predicate::Operator::NotEqual:
    case Predicate::Operator::Less:
    case Predicate::Operator::LessOrEqual:
    case Predicate::Operator::Greater:
    case Predicate::Operator::GreaterOrEqual:
        break;
    default:
        return;
    }
    const bool whole = type == AttributeType::Integer16 || type == AttributeType::Integer32 ||
                       type == AttributeType::Integer64;
    if (whole && isWholeNumber(step.constant)) {
        step.number = step.constant.toLongLong();
    } else if (type == AttributeType::Date && isDate(step.constant) && step.constant.toDateTime().isValid()) {
        step.number = step.constant.toDateTime().toMSecsSinceEpoch();
        step.isDate = true;
    } else {
        return;
    }
    step.kind = Step::Kind::Ordered;
}

bool PredicateEvaluator::ordered(const Step& step, const QVariant& value)
{
    const Predicate::Operator op = step.node->op;
    if (!value.isValid())
        return op == Predicate::Operator::NotEqual;
    // Whatever else a store row may hold goes the general way.
    if (value.metaType() !=
            (step.isDate ? QMetaType::fromType<QDateTime>() : QMetaType::fromType<qlonglong>()) ||
        (step.isDate && !static_cast<const QDateTime*>(value.constData())->isValid()))
        return step.node->test(value, step.constant);
    const qint64 v = step.isDate ? static_cast<const QDateTime*>(value.constData())->toMSecsSinceEpoch()
                                 : *static_cast<const qlonglong*>(value.constData());
    switch (op) {
    case Predicate::Operator::Equal:
        return v == step.number;
    case Predicate::Operator::NotEqual:
        return v != step.number;
    case Predicate::Operator::Less:
        return v < step.number;
    case Predicate::Operator::LessOrEqual:
        return v <= step.number;
    case Predicate::Operator::Greater:
        return v > step.number;
    default:
        return v >= step.number;
    }
}

PredicateEvaluator::PredicateEvaluator(const Predicate& predicate, const EntityDescription* entity)
    : m_predicate(predicate), m_entity(entity)
{
    if (m_entity && predicate.node())
        compile(*predicate.node());
}

int PredicateEvaluator::compile(const PredicateNode& n)
{
    Step step;
    step.node = &n;
    switch (n.kind) {
    case PredicateNode::Kind::True:
        step.kind = Step::Kind::True;
        break;
    case PredicateNode::Kind::False:
        step.kind = Step::Kind::False;
        break;
    case PredicateNode::Kind::And:
    case PredicateNode::Kind::Or:
    case PredicateNode::Kind::Not:
        step.kind = n.kind == PredicateNode::Kind::And  ? Step::Kind::And
                    : n.kind == PredicateNode::Kind::Or ? Step::Kind::Or
                                                        : Step::Kind::Not;
        for (const auto& c : n.children)
            step.children.push_back(compile(*c));
        break;
    case PredicateNode::Kind::Comparison: {
        step.kind = Step::Kind::General;
        // Stored attributes only: derived keys of a subclass never share a name with one.
        if (n.left.isSingleKey() && n.right.kind == Expression::Kind::Constant) {
            const int slot = m_entity->slotOf(n.left.keyPath);
            if (slot >= 0) {
                step.kind = Step::Kind::Slot;
                step.slot = slot;
                step.constant = ready(n.right.value);
                makeOrdered(step, m_entity->attributes()[size_t(slot)].type);
            }
        }
        break;
    }
    }
    m_steps.push_back(std::move(step));
    return int(m_steps.size()) - 1;
}

bool PredicateEvaluator::run(int index, const ManagedObject* object) const
{
    const Step& step = m_steps[size_t(index)];
    switch (step.kind) {
    case Step::Kind::True:
        return true;
    case Step::Kind::False:
        return false;
    case Step::Kind::And:
        for (int c : step.children)
            if (!run(c, object))
                return false;
        return true;
    case Step::Kind::Or:
        for (int c : step.children)
            if (run(c, object))
                return true;
        return false;
    case Step::Kind::Not:
        return !run(step.children.front(), object);
    case Step::Kind::Slot:
        return step.node->test(object->primitiveSlot(step.slot), step.constant);
    case Step::Kind::Ordered:
        return ordered(step, object->primitiveSlot(step.slot));
    case Step::Kind::General:
        return step.node->evaluate(QVariant::fromValue<QObject*>(const_cast<ManagedObject*>(object)));
    }
    return false;
}

bool PredicateEvaluator::evaluate(const ManagedObject* object) const
{
    if (!m_predicate.node())
        return true;
    if (m_steps.empty() || !object || !object->isOfEntity(m_entity))
        return m_predicate.evaluate(QVariant::fromValue<QObject*>(const_cast<ManagedObject*>(object)));
    return run(int(m_steps.size()) - 1, object);
}

bool PredicateEvaluator::evaluate(const QVariant& item) const
{
    if (!m_predicate.node())
        return true;
    if (!m_steps.empty())
        if (const auto* object = qobject_cast<const ManagedObject*>(objectInValue(item)))
            if (object->isOfEntity(m_entity))
                return run(int(m_steps.size()) - 1, object);
    return m_predicate.evaluate(item);
}

} // namespace platform
