#pragma once
// Script-engine values to descriptors and back, the way a script's handlers see their arguments and
// hand back their results.
//
// To a descriptor: undefined gives no descriptor (no result); null "null"; a boolean "bool"; a number
// that is a whole number within 32 bits "long", any other number a real ("doub"); a string "utxt"; a
// Date "ldt "; an array a list; a plain object a record of "usrf" text labels in property order.
// Functions, errors, regular expressions and wrapped objects become "null", so containers keep their
// positions. A cycle closes with "null", nesting deeper than 64 levels is cut off with "null", and
// after 20000 values, or once the engine is interrupted, the rest is left out. Reading properties runs
// the script's getters: convert within the run's budget.
//
// To a script value: texts give strings, "bool"/"true"/"fals" booleans, integers and reals numbers,
// lists arrays, records objects ("usrf" labels as property names, other keywords by their four
// characters), "ldt " a Date, "alis" its path; anything else gives null, and no descriptor undefined.

#include "platform/scripting/Descriptor.h"

#include <QJSValue>

class QJSEngine;

namespace platform {

Descriptor descriptorFromScriptValue(const QJSValue& value, const QJSEngine* engine = nullptr);
QJSValue scriptValueFromDescriptor(QJSEngine& engine, const Descriptor& d);

} // namespace platform
