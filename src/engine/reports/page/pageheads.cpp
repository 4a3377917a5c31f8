/*
 * Prints the parts of a report page that surround its rows: title bar, head band, header lines,
 * graph title, and the box for a zoomed plot. Most functions take the top edge where they start
 * and return the bottom edge of what they printed, so a caller stacks them by passing each result
 * on to the next. PageGraphHeight draws nothing and only divides the room that is left.
 */
#include "engine/reports/page/pageheads.h"

#include "engine/graphics/page/hardcopy.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/reports/page/strings.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/reportlines.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

constexpr double TitlePadding = 90;
constexpr double LeastPlotHeight = 900;
constexpr double GraphTitlePoints = 14;
constexpr double GraphTitleHeight = 336;
constexpr double GraphTitleBar = 30;

} // namespace

double PrintTitleBar(const ReportPage& page, const QString& title, const QString& subtitle)
{
    return PrintTitleBar(page, title, subtitle, page.Area().top());
}

double PrintTitleBar(const ReportPage& page, const QString& title, const QString& subtitle, double top)
{
    const QRectF bar = page.Band(top, page.ReportLineHeight(ReportLine::Title));
    QRectF titleBox = bar;
    // The title's box hugs the right end and is as wide as its bold text plus 90 on each side: a
    // title of 1500 gets 1680. A title too long for the bar stops at the bar's left edge.
    titleBox.setLeft(std::max(bar.right() - page.TextWidth(title, true) - 2 * TitlePadding, bar.left()));

    page.Shade(bar);
    page.Sheet().PlotRect(titleBox, page.FramePen(), {Prefs.ColorPrint ? QColor(0, 128, 0) : QColor(230, 230, 230)});
    page.Sheet().FrameRect(bar, page.FramePen());
    page.PrintAt(titleBox, title, {Align::Centre, Qt::white, true});
    // Without a subtitle of its own the band names the pattern, as on every other page; with no pattern
    // loaded it is left blank.
    const QString band = !subtitle.isEmpty() ? subtitle : ScanCount() > 0 ? PatternCaption() : QString();
    // The band's text ends where the title's box begins, so the two cannot overlap.
    page.PrintAt(Inset(bar.adjusted(0, 0, -titleBox.width(), 0)), band,
                 {Align::Left, ToQColor(Prefs.ReportTitleColor), true});
    return bar.bottom();
}

double PrintHeadBand(const ReportPage& page, double top, const QStringList& lines, const QStringList& note)
{
    const double pitch = page.ReportLineHeight(ReportLine::Note);
    // The lines run at the closer pitch of notes, and half the difference goes above and below
    // them. With heights of 300 and 240 the margin is 30, so a single line still fills a band of
    // 300.
    const double margin = (page.ReportLineHeight(ReportLine::Head) - pitch) / 2;
    const double bottom = page.PrintTextLines(lines + note, Inset(page.Band(top + margin, pitch))) + margin;
    page.Sheet().PlotHLine(bottom, page.Area().left(), page.Area().right(), page.FramePen());
    return bottom;
}

std::optional<QRectF> PrintZoomOnReport(const ReportPage& page, QRectF room)
{
    if (!Prefs.PrintZoomView || ScanCount() == 0 || room.height() <= LeastPlotHeight)
        return std::nullopt;
    // The middle of the printable height down to the foot of the rows, which may end above the page's foot.
    if (const double middle = std::floor((page.Area().top() + room.bottom()) / 2); room.top() < middle) {
        // Rows that end early leave the plot the lower half only, with a rule above it. With the
        // area's top at 1000 and the foot at 15000 the middle is 8000: rows ending at 5000 give a
        // plot from 8000, rows ending at 9000 one from 9000 without a rule.
        room.setTop(middle);
        page.Sheet().PlotHLine(middle, room.left(), room.right(), page.FramePen());
    }
    const QRectF box = room.adjusted(0, TextInset, 0, 0);
    SetGraphPage(page.Sheet(), box);
    return box;
}

double PageGraphHeight(double& y, double bottom, double line, bool sharedWithPattern)
{
    constexpr double MostGraph = 4000;
    if (sharedWithPattern) {
        const double room = std::max(bottom - y, 0.0);
        // The graph gets 40% of the room after one line is set aside, the rest being for the
        // pattern: 10000 with a line of 250 gives 3900. A share no larger than LeastPageGraph is
        // not worth dividing, so the graph takes all the room. Here y stays as it was.
        const double share = std::round(0.4 * (room - line));
        return share > LeastPageGraph ? share : room;
    }
    // The caller's y moves down by this gap too. From 1000 with the bottom at 5000, y becomes
    // 1300, and the room of 3700 loses 300 below, which leaves 3400. More than 300 must be left on
    // entry for a positive height.
    y += 300;
    double room = bottom - y;
    if (room > 3000)
        room -= 300;
    return std::min(room, MostGraph);
}

double PrintGraphFrame(const ReportPage& page, const QString& title)
{
    return PrintGraphFrame(page, title,
                           {.Points = GraphTitlePoints,
                            .Color = Prefs.ReportTitleColor,
                            .Height = GraphTitleHeight,
                            .Ruled = Prefs.PrintLines});
}

double PrintGraphFrame(const ReportPage& page, const QString& title, const GraphTitleStyle& style)
{
    // The larger font is set on a copy, so the caller's page keeps its own.
    ReportPage large = page;
    large.Face.Points = style.Points;
    const QRectF line = page.Band(page.Area().top(), style.Height);
    large.PrintAt(line, title, {Align::Centre, ToQColor(style.Color), true});
    if (style.Ruled)
        page.Sheet().FillRect(page.Band(line.bottom(), GraphTitleBar), Qt::darkGray);
    return line.bottom();
}

double PrintHeaderLines(const ReportPage& page, double top, ThirdLabel label, const QString& text, NotePlace note)
{
    const QStringList labels{Str::FileLabel, Str::ScanLabel,
                             label == ThirdLabel::Note ? Str::NoteLabel : Str::ProcLabel};
    const QStringList values{PatternCaption(), ScanLine(CurrentScan, {.Label = false}), text};
    double labelWidth = 0;
    for (const QString& caption : labels)
        labelWidth = std::max(labelWidth, page.TextWidth(caption));

    const double pitch = page.ReportLineHeight(ReportLine::Row);
    QRectF line = page.Band(top + pitch / 2, pitch).adjusted(labelWidth + TextInset, 0, 0, 0);
    for (int i = 0; i < labels.size(); ++i) {
        page.PrintAt({page.Area().left(), line.top(), labelWidth, pitch}, labels[i], {Align::Right});
        page.PrintAt(line, values[i], {.Bold = i == 0});
        line.translate(0, pitch);
    }
    // The loop has moved the line below the last label, so the note text starts there, in line
    // with the values.
    const double bottom = page.PrintTextLines(page.PrintNoteText(note, line.width()), line) + TextInset;
    page.PrintRule(bottom, page.Area().left(), page.Area().right());
    return bottom;
}

} // namespace kelo
