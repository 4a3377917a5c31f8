// The list of ranges of a task macro, such as "10/20, 30 40\50", and the paints that it asks for.
#pragma once

#include "engine/model/peaks.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kelo {

struct RangeToken {
    float From = 0; // degrees
    float To = 0;
    /// Full for "from/to" and Auto for "from\to"; Manual for a single position, which is both From and To.
    PaintKind Kind = PaintKind::Manual;
};

/// Takes the first item off the list.
RangeToken NextRangeToken(QString& list);

/// The items of the list that are neither an angle nor two joined by "/" or "\", which the list's readers leave out.
QStringList UnreadRangeItems(QString list);

/// Replaces the paints by one for each range, which becomes the view in turn. Returns the number of paints.
int MacroPaintPeaks(QString list, const std::function<void()>& afterEach = {});

/// Paints each range as it is given, and the peak around each single position.
void MacroPaintRanges(QString list);

} // namespace kelo
