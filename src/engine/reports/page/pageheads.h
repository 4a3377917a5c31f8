#pragma once

// What stands above and below the body of a report. Those that return a row return the one below what they printed.

#include "engine/reports/page/reportpage.h"

#include <optional>

namespace kelo {

/// At the top of the area: the subtitle, and the title in a box at the right.
double PrintTitleBar(const ReportPage& page, const QString& title, const QString& subtitle);

/// Lines of parameters and then of a note, over a line across the page.
double PrintHeadBand(const ReportPage& page, double top, const QStringList& lines, const QStringList& note = {});

/// The view of the current pattern in the lower part of `room`, if that is wanted and the room is high enough.
/// Its axis is labelled below the room. Answers the box of the graph, if it was printed.
std::optional<QRectF> PrintZoomOnReport(const ReportPage& page, QRectF room);

/// The large centred title of a page that shows a graph.
double PrintGraphFrame(const ReportPage& page, const QString& title);

enum class ThirdLabel { Note, Procedure };

/// Under that title: the pattern's file, its scan, one more line and the pattern's note.
double PrintHeaderLines(const ReportPage& page, double top, ThirdLabel label, const QString& text, NotePlace note);

} // namespace kelo
