#pragma once

// What stands above and below the body of a report. Those that return a row return the one below what they printed.

#include "engine/reports/page/reportpage.h"

#include <optional>

namespace kelo {

/// At the top of the area: the subtitle, and the title in a box at the right.
double PrintTitleBar(const ReportPage& page, const QString& title, const QString& subtitle);
/// The same from `top` down, for a report that begins below another one on its page.
double PrintTitleBar(const ReportPage& page, const QString& title, const QString& subtitle, double top);

/// Lines of parameters and then of a note, over a line across the page.
double PrintHeadBand(const ReportPage& page, double top, const QStringList& lines, const QStringList& note = {});

/// The view of the current pattern in the lower part of `room`, if that is wanted and the room is high enough.
/// Its axis is labelled below the room. Answers the box of the graph, if it was printed.
std::optional<QRectF> PrintZoomOnReport(const ReportPage& page, QRectF room);

/// The smallest graph that an analysis page prints, in twips.
inline constexpr double LeastPageGraph = 1200;

/// The height of the graph of an analysis under its list, from `y` down to `bottom`: 40 % of the room when the view
/// of the pattern shares it, else the room up to 4000 twips, 300 lower. Without the pattern `y` moves down 300 first.
double PageGraphHeight(double& y, double bottom, double line, bool sharedWithPattern);

/// How a page's large title looks: its size, its colour where the page prints in colour, the height of its line, and
/// whether a dark bar runs below it.
struct GraphTitleStyle {
    double Points = 0;
    ColorRef Color = 0;
    double Height = 0; // twips
    bool Ruled = false;
};

/// The large centred title of a page that shows a graph, as the preferences have it or in its own style.
double PrintGraphFrame(const ReportPage& page, const QString& title);
double PrintGraphFrame(const ReportPage& page, const QString& title, const GraphTitleStyle& style);

enum class ThirdLabel { Note, Procedure };

/// Under that title: the pattern's file, its scan, one more line and the pattern's note.
double PrintHeaderLines(const ReportPage& page, double top, ThirdLabel label, const QString& text, NotePlace note);

} // namespace kelo
