#pragma once
// The split view's layout rules as pure functions over the panes' extents along the axis (x and width
// when the panes sit side by side, y and height when they are stacked). Lengths and positions are
// truncated to whole points where the rules say so.

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace stroven::split {

struct Pane
{
    double origin = 0;
    double length = 0;
    bool operator==(const Pane&) const = default;
};

struct Constraints
{
    QMap<int, double> minimumLengths; // pane index -> minimum length
    QMap<int, int> priorities;        // priority (lower first) -> pane index
};

// "index:length" items separated by ","; "*" is no minimum, any other length is truncated; an item's
// place in the list is its pane's priority. Items without a colon are skipped. A null or empty text
// gives each of the panes minimum 0 and its own index as priority.
Constraints parseConstraints(const QString& text, int paneCount);

struct Limits
{
    double minimum = 0;
    double maximum = 0;
};
// Where the divider after pane `index` may go; while collapsing, pane `index` may shrink to 0.
Limits dividerLimits(const QList<Pane>& panes, int index, const QMap<int, double>& minimumLengths,
                     bool collapsing);
// A proposed position held inside the limits (the lower limit wins when they cross).
double clampToLimits(double position, const Limits& limits);

// The new panes after the split view's length changed from oldLength to newLength; nothing when a
// pane has no priority or a priority names a missing pane (then nothing is laid out). A pane of length
// 0 counts as collapsed and has no minimum. The last pane ends at newLength; panes that cannot shrink
// further overflow.
std::optional<QList<Pane>> resizePanes(const QList<Pane>& panes, double oldLength, double newLength,
                                       double dividerThickness, const Constraints& constraints);

// The panes with the divider after pane `index` at `position`: that pane ends there, the next one
// begins a divider later and keeps its end.
QList<Pane> placeDivider(const QList<Pane>& panes, int index, double position, double dividerThickness);

// The end of the first pane at or before `index` that is not collapsed; 0 when all are.
double positionOfDividerAtIndex(const QList<Pane>& panes, int index);

struct Toggle
{
    double defaultPosition = 0;  // remembered for the next toggle
    double position = 0;         // where the first divider goes
    bool minimumMissing = false; // the pane came back at 100 for want of a minimum
};
// Collapse: remember where the first divider is, then put it at 0.
Toggle collapse(const QList<Pane>& panes);
// Toggle: an open first pane collapses (remembering its divider); a collapsed one comes back at the
// remembered position, else at its minimum length, else at 100.
Toggle toggle(const QList<Pane>& panes, double defaultPosition, double minimumOfFirstPane);

} // namespace stroven::split
