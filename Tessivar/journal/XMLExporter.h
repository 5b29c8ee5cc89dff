#pragma once
// A journal's entries and relations as the XML journal file the program also imports.

#include <QList>
#include <QString>

namespace platform {
class ManagedObject;
}

namespace tessivar {

class XMLExporter
{
public:
    // Entries in the order given; relations after them. Characters XML cannot hold become U+FFFD and a
    // carriage return is written as a reference, so every file written here reads back.
    QString exportJournalsRelationships(const QList<platform::ManagedObject*>& entries,
                                        const QList<platform::ManagedObject*>& relations) const;

    // The element and attribute text of a value.
    static QString xmlText(const QString& value);
};

} // namespace tessivar
