/*
 * Prints a text line by line on as many pages as it needs. PrintListing settles whether to print
 * at all and runs PrintPages under Guarded; a job that fails there is dropped with KillDoc, while
 * one that runs through, or is stopped by ESC, is closed with EndDoc. Positions are in twips from
 * the corner of the page.
 */
#include "engine/services/viewer/printlisting.h"

#include "engine/core/errorhandler.h"
#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/model/openoptions.h"
#include "engine/model/prefs.h"
#include "engine/services/viewer/strings.h"
#include "engine/surface/printer.h"
#include "engine/surface/surface.h"
#include "engine/surface/typeface.h"
#include "platform/textfile.h"

namespace kelo {
namespace {

constexpr double LineStep = 195; // twips
constexpr int ManyLines = 100;
constexpr int TabStop = 8;

QRectF PrintArea(const Printer& printer)
{
    const auto [left, right, top, bottom] = Prefs.CurrentPageLayout().Margins;
    return QRectF({}, printer.PageSize()).adjusted(left, top, -right, -bottom);
}

QString WithoutTabs(QString line)
{
    // A tab reaches to the next multiple of 8: at column 3 it becomes 5 spaces, at column 8 it
    // becomes 8. Tabs are replaced from the left, since each one moves those after it.
    for (qsizetype tab = line.indexOf('\t'); tab >= 0; tab = line.indexOf('\t', tab))
        line.replace(tab, 1, QString(TabStop - tab % TabStop, ' '));
    return line;
}

void PrintPages(Printer& printer, const QString& heading, const QStringList& lines, ListingPages pages)
{
    const TextStyle style{.Face = {.Points = 10, .Family = "Courier New"}};
    const QRectF area = PrintArea(printer);
    int page = 0;
    double y = 0;
    const auto beginPage = [&] {
        const QString number = ResTextNum(Str::ListingPage, ++page);
        // The heading is shortened to leave room for the page number and two spaces.
        const double room = area.width() - PlotTextWidth(number + "  ", style.Face);
        // The heading stands two lines above the print area, in the top margin, but not off the
        // page. With a small margin the text therefore starts lower than the area does.
        const double headingY = std::max(0.0, area.top() - 2 * LineStep);
        printer.Page().PlotTextOut({area.left(), headingY}, ElidedText(heading, style.Face, room), style);
        printer.Page().PlotTextOut({area.right(), headingY}, number, style.AnchoredAt(Qt::AlignRight | Qt::AlignTop));
        y = headingY + 2 * LineStep;
    };

    beginPage();
    for (const QString& line : lines) {
        // A line must fit whole above the bottom margin, or it goes to the next page.
        if (y > area.bottom() - LineStep) {
            if (pages == ListingPages::FirstOnly)
                break;
            printer.NewPage();
            beginPage();
        }
        printer.Page().PlotTextOut({area.left(), y}, WithoutTabs(line), style);
        // Blank lines take half the height, which saves paper.
        y += line.trimmed().isEmpty() ? LineStep / 2 : LineStep;
        if (EscPressed())
            break;
    }
    printer.EndDoc();
}

} // namespace

void PrintListing(Printer& printer, const QString& heading, const QString& text, ListingPages pages)
{
    // Measured in characters: with a wrap width of 80, more than 8000 of them bring up the
    // question. FirstOnly never asks.
    const bool isLong = pages == ListingPages::All && text.size() > ManyLines * OpenOptions.WrapWidth;
    if (text.isEmpty() || (isLong && !AskOkCancel(Str::QuiteAFewPages)))
        return;
    const BusyCursor busy;
    // Has to come before printing, as PrintPages looks for ESC after each line.
    EscFlush();
    if (!Guarded("vpt", [&] { PrintPages(printer, heading, SplitLines(text), pages); }))
        printer.KillDoc();
}

} // namespace kelo
