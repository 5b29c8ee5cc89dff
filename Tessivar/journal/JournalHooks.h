#pragma once
// What the journal core asks of the parts of the application above it (the application delegate,
// the journal window, the table views), each answered by whoever registers itself; until then
// the fall-back named on each line holds.

#include <QObject>
#include <QStringList>

#include <functional>

namespace tessivar {

// The sender of the journal core's application events ("SYNC_INDEX"): the one set here, else the
// application delegate, else the application object. nullptr drops the one set here.
QObject* journalEventSender();
void setJournalEventSender(QObject* sender);

// The names of the tags selected in the tag list of the active journal's window; none by default.
QStringList selectedTagNames();
void setSelectedTagNamesProvider(std::function<QStringList()> provider);

// The height of the table row being drawn, or a negative number outside drawing; negative by default.
double currentTableRowHeight();
void setCurrentTableRowHeightProvider(std::function<double()> provider);

} // namespace tessivar
