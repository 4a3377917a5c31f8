/*
 * Carries a print job from the check of the printer to the end of the document, and gives the
 * drawing code one ReportPage to work on. PrintReportOutcome asks its questions and settles the
 * font, then PrintPages builds the page and hands it to `draw`. The page fetches its sheets
 * through a callback, and NewPrintPage stamps a sheet before it leaves it. Area and Face are set
 * once, from the first sheet and the page layout, while colours, rules and shading are read from
 * the shared Prefs at the moment of printing.
 */
#include "engine/reports/page/reportpage.h"

#include "engine/core/commands/printer.h"
#include "engine/core/errorhandler.h"
#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/graphics/page/pagemetrics.h"
#include "engine/graphics/page/printing.h"
#include "engine/graphics/page/stamp.h"
#include "engine/graphics/page/watermark.h"
#include "engine/model/prefs.h"
#include "engine/reports/page/strings.h"
#include "engine/surface/printer.h"
#include "engine/surface/typeface.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <QFontDatabase>

#include <array>

namespace kelo {
namespace {

constexpr int ManyRows = 200;
constexpr int MostCopies = 99;
constexpr int MostNoteLines = 16;
constexpr int NormalPoints = 9;
// A point is 20 twips, so a line takes 1.15 times the font's size before its gap is added.
constexpr double LineTwipsPerPoint = 23;
constexpr double FrameDots = 2;
constexpr QColor RuleColor{160, 160, 160};

PlotInk ReportInk()
{
    return PlotInk::Page(Prefs.ColorPrint ? PrintColoring::Color : PrintColoring::BlackAndWhite);
}

// Bold is added but not taken away: a Face that a report has made bold stays so when `bold` is
// false.
Font Weighted(Font face, bool bold)
{
    face.Bold |= bold;
    return face;
}

Qt::Alignment AnchorOf(Align alignment)
{
    return Qt::AlignVCenter | (alignment == Align::Left    ? Qt::AlignLeft
                               : alignment == Align::Right ? Qt::AlignRight
                                                           : Qt::AlignHCenter);
}

void PrintPages(Printer& printer, const ReportJob& job, const std::function<void(ReportPage&)>& draw)
{
    EndGraphPage();
    // The clamped number goes back into the preferences: 0 copies become 1, and 150 become 99.
    Prefs.PrintCopies = std::clamp(Prefs.PrintCopies, 1, MostCopies);
    printer.SetCopies(Prefs.PrintCopies);
    printer.SetZoom(100);
    printer.SetTitle(job.Title, job.Subject);
    ReportPage page([&printer]() -> Surface& {
        printer.NewPage(); // does nothing before the first
        return printer.Page();
    });
    draw(page);
    // NewPrintPage stamps the sheet that it leaves, so the last one would go without a stamp but
    // for this call.
    page.PrintPageStamp();
}

} // namespace

Font ReportFace()
{
    return ReportInk().FontOf(Prefs.CurrentPageLayout().FontSize);
}

ReportPage::ReportPage(std::function<Surface&()> nextSheet) : Face(ReportFace()), m_nextSheet(std::move(nextSheet))
{
    // Sheet() dereferences m_sheet, which is null until the first sheet is open.
    OpenPrintPage();
    const auto [left, right, top, bottom] = Prefs.CurrentPageLayout().Margins;
    // Left and top margins are positions on the sheet, but right and bottom are taken off the far
    // corner of the reachable area. With that corner at x = 11000 and margins of 1000 and 500, the
    // area runs from 1000 to 10500.
    m_area = QRectF(QPointF(left, top), ReachableArea(Sheet()).bottomRight() - QPointF(right, bottom));
}

void ReportPage::OpenPrintPage()
{
    m_sheet = &m_nextSheet();
    PrintPageFrame(Sheet(), Prefs.PrintWatermark);
}

void ReportPage::NewPrintPage()
{
    // The stamp must come first, because OpenPrintPage points m_sheet at the next sheet.
    PrintPageStamp();
    OpenPrintPage();
}

void ReportPage::PrintPageStamp() const
{
    StampOptions options{.Side = StampSide::Bottom};
    options.Folder &= m_stampFolder;
    if (Prefs.PrintFootnote)
        DrawPlotStamp(Sheet(), ReportInk(), options);
}

double ReportPage::TextWidth(const QString& text, bool bold) const
{
    return PlotTextWidth(text, Weighted(Face, bold));
}

double ReportPage::ReportLineHeight(ReportLine kind) const
{
    // With Face and layout both at 9 points, a Row line is 9 × 23 + 60 = 267 twips. A report that
    // changes Face alters the first part alone, since the gap follows the layout's size.
    return Face.Points * LineTwipsPerPoint + ReportLineGap(kind);
}

double ReportPage::NumColumnWidth(int count) const
{
    return TextWidth(NumText(count)) + ReportLineGap(ReportLine::Head);
}

void ReportPage::PrintAt(const QRectF& box, const QString& text, const Lettering& lettering) const
{
    if (text.trimmed().isEmpty())
        return;
    Font face = Weighted(Face, lettering.Bold);
    face.Points *= lettering.Scale;
    const TextStyle style{face, Prefs.ColorPrint && lettering.Color.isValid() ? lettering.Color : PrintTextColor(),
                          AnchorOf(lettering.Alignment)};
    const double x = lettering.Alignment == Align::Left    ? box.left()
                     : lettering.Alignment == Align::Right ? box.right()
                                                           : box.center().x();
    const double y = box.center().y() + Prefs.TextOffset * Sheet().DotSize();
    // A box that was measured from its text must not lose it to rounding.
    Sheet().PlotTextOut({x, y}, ElidedText(text, style.Face, box.width() + 2), style);
}

double ReportPage::ScaleToFit(const QString& text, double width) const
{
    // Goes down by 1/32 at a time, at most eight times, until the text fits or 0.75 is reached,
    // where it may still be too wide. Each try starts from the full size, so the steps don't
    // compound. If widths follow the size, a text of 1100 twips in 1000 stops at 29/32, where it
    // takes about 997.
    double scale = 1;
    for (Font face = Face; scale > LeastTextScale && PlotTextWidth(text, face) > width;
         face.Points = Face.Points * scale)
        scale -= TextScaleStep;
    return scale;
}

double ReportPage::PrintTextLines(const QStringList& lines, QRectF line) const
{
    for (const QString& text : lines) {
        // A line too long even in the smallest letters goes on in the lines below it rather than being cut.
        const double scale = ScaleToFit(text.trimmed(), line.width());
        Font smallest = Face;
        smallest.Points *= scale;
        // A text too wide even at the least scale is wrapped at full size instead, and a part that
        // still does not fit, such as one long word, is then scaled by itself. No new sheet is
        // begun here, so the caller must have the room.
        const bool fits = PlotTextWidth(text.trimmed(), smallest) <= line.width();
        for (const QString& part : fits ? QStringList{text} : WrapText(text.trimmed(), Face, line.width())) {
            PrintAt(line, part.trimmed(), {.Scale = fits ? scale : ScaleToFit(part.trimmed(), line.width())});
            line.translate(0, part.trimmed().isEmpty() ? line.height() / 2 : line.height());
        }
    }
    return line.top();
}

QStringList ReportPage::WrapNote(const QString& text, double width) const
{
    return text.trimmed().isEmpty() ? QStringList() : WrapText(text.trimmed(), Face, width).mid(0, MostNoteLines);
}

double ReportPage::PrintWrappedLines(const QStringList& texts, double top, double indent)
{
    const double height = ReportLineHeight(ReportLine::Row);
    QRectF line = Band(top, height).adjusted(indent, 0, 0, 0);
    for (const QString& text : texts) {
        for (const QString& part :
             text.trimmed().isEmpty() ? QStringList() : WrapText(text.trimmed(), Face, line.width())) {
            // The test comes before a line is printed, so the row returned at the end may itself
            // lie too low for another line. Blank texts take no room here, unlike in
            // PrintTextLines.
            if (line.bottom() > m_area.bottom()) {
                NewPrintPage();
                line.moveTop(m_area.top());
            }
            PrintAt(line, part.trimmed());
            line.translate(0, height);
        }
    }
    return line.top();
}

QStringList ReportPage::PrintNoteText(NotePlace place, double width) const
{
    const bool wanted = NotePrint[place] && PatternNotes.Printed != KeepNoteMark;
    return wanted ? WrapNote(PatternNotes.Printed, width) : QStringList();
}

Pen ReportPage::FramePen() const
{
    return {PrintTextColor(), FrameDots, FrameStyle};
}

void ReportPage::Shade(const QRectF& band) const
{
    if (Prefs.PaintHeader)
        Sheet().FillRect(band, PrintShadeColor());
}

void ReportPage::PrintRule(double y, double left, double right) const
{
    if (Prefs.PrintLines)
        Sheet().PlotHLine(y, left, right, {RuleColor});
}

void ReportPage::PrintFlagBox(const QRectF& row, bool ticked) const
{
    // In a row 267 high the box is about 160 wide and ends 220 from the row's left, within the one
    // row height by which a ticked remark is indented.
    const double side = 0.6 * row.height();
    const QRectF box(row.left() + TextInset, row.center().y() - side / 2, side, side);
    Sheet().FrameRect(box, FramePen());
    const auto at = [&](double x, double y) { return box.topLeft() + side * QPointF(x, y); };
    if (ticked)
        Sheet().PlotPolyline(std::array{at(0.2, 0.45), at(0.45, 0.75), at(0.8, 0.25)},
                             {PrintTextColor(), 2 * FrameDots});
}

double ReportLineGap(ReportLine kind)
{
    struct Gap {
        int Base;
        int PerPoint; // by which it shrinks below the normal size
    };
    // Indexed by ReportLine, so the order must match that enumeration. At 7 points a Head gap is
    // 150 − 2 × 10 = 130 and a Row gap 60 − 2 × 5 = 50; above 9 points the gaps stay at their
    // base.
    constexpr std::array<Gap, 4> Gaps{{{150, 10}, {90, 10}, {60, 5}, {40, 5}}};
    const Gap gap = Gaps.at(std::size_t(kind));
    return gap.Base + gap.PerPoint * std::min(Prefs.CurrentPageLayout().FontSize - NormalPoints, 0);
}

QColor PrintTextColor()
{
    return Prefs.ColorPrint ? ToQColor(PrintColors.Color[PlotColor::Foreground]) : Qt::black;
}

QColor PrintPaperColor()
{
    return Prefs.ColorPrint ? ToQColor(PrintColors.Color[PlotColor::PatternBackground]) : Qt::white;
}

QColor PrintShadeColor()
{
    return Prefs.ColorPrint ? ToQColor(Prefs.HeaderPaintColor) : QColor(240, 240, 240);
}

namespace {

/// A report font that is not installed is named once, and the font of the user interface takes its place.
void CheckReportFont()
{
    // A reference into the shared FontSet: the name cleared below stays cleared, so the next job
    // returns at the empty name without a message.
    PageFont& face = FontSet[PageFontUse::Report];
    face.Name = face.Name.trimmed();
    if (face.Name.isEmpty() || QFontDatabase::hasFamily(face.Name))
        return;
    ShowMsg(ResTextSub(Str::UnableToSetPrintFont, face.Name), Msg::Information);
    face.Name.clear(); // the font of the user interface from now on
    face.Charset = 0;
}

} // namespace

bool PrintReport(const ReportJob& job, const std::function<void(ReportPage&)>& draw)
{
    return PrintReportOutcome(job, draw) == PrintOutcome::Printed;
}

PrintOutcome PrintReportOutcome(const ReportJob& job, const std::function<void(ReportPage&)>& draw)
{
    if (!CheckPrinter(Prefs.ReportOrientation))
        return PrintOutcome::Failed;
    // Exactly 200 rows still go through without the question.
    if (job.Rows > ManyRows && !AskOkCancel(Str::QuiteAFewPages))
        return PrintOutcome::Declined;
    CheckReportFont();
    ShowBusy(Status::Logged, Str::Printing + SpInBrackets(job.Title));
    Printer& printer = *CurrentPrinter();
    const bool drawn = Guarded(job.Tag, [&] { PrintPages(printer, job, draw); });
    ShowIdle(); // first, so that the name of a PDF file stays on the status line
    bool delivered = false;
    // The document is ended even when drawing failed, so that the finished pages come out. The
    // beep may therefore sound although the outcome is Failed.
    Guarded(job.Tag, [&] { delivered = printer.EndDoc(); });
    if (delivered)
        Beep(); // the job has gone to the printer
    return drawn && delivered ? PrintOutcome::Printed : PrintOutcome::Failed;
}

bool SetUpReportPrinter(bool showDialog)
{
    return !showDialog || Command::ShowPrinterDialog(Prefs.ReportOrientation);
}

} // namespace kelo
