#pragma once
// Entries as CSV: one line of seven quoted fields per entry, no header. Values stay as they are
// (formulas included): the file is data for other programs.

#include <QList>
#include <QString>

namespace platform {
class ManagedObject;
}

namespace tessivar {

class CSVExporter
{
public:
    QString exportJournals(const QList<platform::ManagedObject*>& entries) const;
};

} // namespace tessivar
