#pragma once
// A predicate made ready for the objects of one entity, for evaluating it over many of them: a key that
// is a stored attribute is read from the object's slot instead of being looked up by name, and constant
// dates are compared as instants. It answers what Predicate::evaluate answers for every item; items
// that are not objects of that entity, and keys that are not attributes, go the general way.

#include "platform/store/AttributeDescription.h"
#include "platform/store/Predicate.h"

#include <QVariant>

#include <vector>

namespace platform {

class EntityDescription;
class ManagedObject;

class PredicateEvaluator
{
public:
    // No predicate: everything matches.
    PredicateEvaluator() = default;
    // entity may be null: then every item goes the general way.
    PredicateEvaluator(const Predicate& predicate, const EntityDescription* entity);

    bool evaluate(const QVariant& item) const;
    bool evaluate(const ManagedObject* object) const;
    const Predicate& predicate() const { return m_predicate; }

private:
    struct Step
    {
        enum class Kind { True, False, And, Or, Not, Slot, Ordered, General };
        Kind kind = Kind::True;
        std::vector<int> children; // And, Or, Not: step indexes
        int slot = -1;             // Slot: the attribute read
        QVariant constant;         // Slot: the other side, made ready
        qint64 number = 0;         // Ordered: a whole number or an instant in ms against the slot
        bool isDate = false;       // Ordered: the slot holds dates
        const detail::PredicateNode* node = nullptr; // Slot, General: the node it stands for
    };

    int compile(const detail::PredicateNode& node);
    void makeOrdered(Step& step, AttributeType type);
    static bool ordered(const Step& step, const QVariant& value);
    bool run(int step, const ManagedObject* object) const;

    Predicate m_predicate;
    const EntityDescription* m_entity = nullptr;
    std::vector<Step> m_steps; // the root is the last one
};

} // namespace platform
