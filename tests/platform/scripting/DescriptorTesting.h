#pragma once
// Building and showing descriptors in tests.

#include "platform/scripting/Descriptor.h"

#include <QString>

#include <initializer_list>
#include <ostream>

namespace platform {

inline void PrintTo(const Descriptor& d, std::ostream* os)
{
    *os << d.debugText().toStdString();
}

namespace test {

inline Descriptor listOf(std::initializer_list<Descriptor> items)
{
    Descriptor list = Descriptor::list();
    for (const Descriptor& d : items)
        list.insertDescriptorAtIndex(d, 0);
    return list;
}

// A record of user labels: label, value, label, value...
inline Descriptor userRecord(std::initializer_list<Descriptor> labelsAndValues)
{
    Descriptor record = Descriptor::record();
    record.setDescriptorForKeyword(listOf(labelsAndValues), desc::UserRecordFields);
    return record;
}

inline Descriptor text(const char* s)
{
    return Descriptor::text(QString::fromUtf8(s));
}

} // namespace test
} // namespace platform

// Texts as text in failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
