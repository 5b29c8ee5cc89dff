#include "Stroven/interface/SplitLayout.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace stroven::split {

namespace {

double trunc(double v)
{
    return std::trunc(v);
}

} // namespace

Constraints parseConstraints(const QString& text, int paneCount)
{
    Constraints c;
    if (text.isEmpty()) {
        for (int i = 0; i < paneCount; ++i) {
            c.minimumLengths.insert(i, 0);
            c.priorities.insert(i, i);
        }
        return c;
    }
    const QStringList items = text.split(u',');
    for (qsizetype place = 0; place < items.size(); ++place) {
        const QString& item = items.at(place);
        const qsizetype colon = item.indexOf(u':');
        if (colon < 0)
            continue;
        bool ok = false;
        const int index = item.left(colon).trimmed().toInt(&ok);
        if (!ok)
            continue;
        const QString length = item.mid(colon + 1).trimmed();
        const double minimum = length == QLatin1StringView("*") ? 0.0 : trunc(length.toDouble());
        c.minimumLengths.insert(index, minimum);
        c.priorities.insert(int(place), index);
    }
    return c;
}

Limits dividerLimits(const QList<Pane>& panes, int index, const QMap<int, double>& minimumLengths,
                     bool collapsing)
{
    Limits l;
    if (index < 0 || index + 1 >= panes.size())
        return l;
    const Pane& p = panes.at(index);
    const Pane& next = panes.at(index + 1);
    const double ownMinimum = collapsing ? 0.0 : trunc(minimumLengths.value(index, 0));
    l.minimum = trunc(p.origin) + ownMinimum;
    l.maximum = trunc(p.origin + p.length) + trunc(next.length) - trunc(minimumLengths.value(index + 1, 0));
    return l;
}

double clampToLimits(double position, const Limits& limits)
{
    return std::max(limits.minimum, std::min(position, limits.maximum));
}

std::optional<QList<Pane>> resizePanes(const QList<Pane>& panes, double oldLength, double newLength,
                                       double dividerThickness, const Constraints& constraints)
{
    QList<Pane> out = panes;
    const int n = int(panes.size());
    double delta = trunc(newLength - oldLength);
    int counted = 0;
    for (auto it = constraints.priorities.cbegin(); it != constraints.priorities.cend(); ++it) {
        const int index = it.value();
        if (index < 0 || index >= n)
            continue;
        double length = out[index].length;
        const double minimum = length == 0 ? 0.0 : trunc(constraints.minimumLengths.value(index, 0));
        if (delta > 0 || length + delta >= minimum) {
            length += delta;
            delta = 0;
        } else if (delta < 0) {
            delta = trunc(delta + length - minimum);
            length = minimum;
        }
        out[index].length = length;
        ++counted;
    }
    if (counted != n)
        return std::nullopt;
    double pos = 0;
    const double t = trunc(dividerThickness);
    for (int i = 0; i < n; ++i) {
        out[i].origin = pos;
        if (i == n - 1 && pos + out[i].length != newLength)
            out[i].length = newLength - pos;
        pos = trunc(pos + out[i].length + t);
    }
    return out;
}

QList<Pane> placeDivider(const QList<Pane>& panes, int index, double position, double dividerThickness)
{
    QList<Pane> out = panes;
    if (index < 0 || index + 1 >= out.size())
        return out;
    Pane& p = out[index];
    Pane& next = out[index + 1];
    const double end = next.origin + next.length;
    p.length = std::max(0.0, position - p.origin);
    next.origin = p.origin + p.length + trunc(dividerThickness);
    next.length = std::max(0.0, end - next.origin);
    return out;
}

double positionOfDividerAtIndex(const QList<Pane>& panes, int index)
{
    for (int i = std::min(index, int(panes.size()) - 1); i >= 0; --i)
        if (panes.at(i).length != 0)
            return panes.at(i).origin + panes.at(i).length;
    return 0;
}

Toggle collapse(const QList<Pane>& panes)
{
    Toggle t;
    t.defaultPosition = positionOfDividerAtIndex(panes, 0);
    t.position = 0;
    return t;
}

Toggle toggle(const QList<Pane>& panes, double defaultPosition, double minimumOfFirstPane)
{
    Toggle t;
    const double current = panes.isEmpty() ? 0.0 : panes.first().origin + panes.first().length;
    if (trunc(current) != 0) {
        t.defaultPosition = current;
        t.position = 0;
        return t;
    }
    t.defaultPosition = defaultPosition;
    if (t.defaultPosition == 0) {
        t.defaultPosition = minimumOfFirstPane;
        if (t.defaultPosition == 0) {
            t.minimumMissing = true;
            t.defaultPosition = 100;
        }
    }
    t.position = t.defaultPosition;
    return t;
}

} // namespace stroven::split
