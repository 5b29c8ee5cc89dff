#pragma once
// Entries as plain text for the clipboard: title, address and times, entries parted by a line of "-".

#include <QList>
#include <QString>

namespace platform {
class ManagedObject;
}

namespace tessivar {

class TEXTExporter
{
public:
    QString exportJournals(const QList<platform::ManagedObject*>& entries) const;
};

} // namespace tessivar
