/*
 * Prints one reference card down one or more report pages. Print runs the sections in a fixed
 * order: measurement, crystal data, comments, line summary, the lines themselves and, if asked
 * for, a simulated pattern. They share m_y, the height on the page where the next row goes, and
 * each section moves it down. NeedRoom starts a further page where the length depends on the card,
 * and BeginPage then repeats the frame and heading and sets m_y anew.
 */
#include "engine/reports/card/printedcard.h"

#include "engine/core/commands/cards.h"
#include "engine/core/quantities/overlaylines.h"
#include "engine/core/registration.h"
#include "engine/graphics/layers/lineprofile.h"
#include "engine/graphics/page/pageaxes.h"
#include "engine/model/anodes.h"
#include "engine/model/instrument.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/model/scans.h"
#include "engine/model/simsettings.h"
#include "engine/reports/card/cardface.h"
#include "engine/reports/card/cardlinetable.h"
#include "engine/reports/card/strings.h"
#include "engine/reports/page/columns.h"
#include "engine/reports/page/pageheads.h"
#include "engine/surface/typeface.h"
#include "platform/convert.h"
#include "platform/numbertext.h"
#include "platform/text.h"
#include "platform/textfile.h"

namespace kelo {
namespace {

// Kept free below Bottom() for the x axis when a pattern is asked for, and also the inset of the
// plot within its band.
constexpr double AxisRoom = 300;
constexpr double LeastPlotHeight = 900;
// With more room than this, the plot moves down to the foot of the page instead of growing.
constexpr double MostPlotHeight = 3000;

/// Prints from the top of a page downwards, and goes on to further pages as needed.
class CardPrinter {
public:
    // The page and the card are held by reference and must outlive the printer. The texts are a
    // labelled copy, so the card itself stays as it was.
    CardPrinter(ReportPage& page, const FormattedCard& card, SimulatedPattern pattern)
        : m_page(page), m_card(card), m_text(LabelCardFields(card.Text)), m_pattern(pattern)
    {
    }

    // The loop ends because PrintLinesFrom prints at least one line each time. It needs two rows
    // of room, for the captions and one line. A card without lines skips it.
    void Print()
    {
        m_page.LeaveFolderUnstamped();
        BeginPage();
        PrintMeasurement();
        PrintCrystal();
        PrintComments();
        PrintLineSummary();
        for (int printed = 0; printed < m_card.LineCount();) {
            NeedRoom(2 * RowStep());
            printed = PrintLinesFrom(printed);
        }
        // The pattern gets no page of its own: it is left out when less than the least height
        // remains under the lines.
        if (m_pattern == SimulatedPattern::With && !m_card.Lines.empty() && Bottom() - m_y >= LeastPlotHeight)
            PrintSimulation();
    }

private:
    // The height of a table row, and the unit in which room is reckoned: 244 at 8 points.
    static double RowStep() { return CardFontSize() * 23 + 60; }
    // Closes up the rows of small type: 60 from 8 points upwards, 30 at 5 points.
    static double CardLineGap() { return 60 - 10 * std::max(8 - CardFontSize(), 0); }
    double Bottom() const { return m_page.Area().bottom() - (m_pattern == SimulatedPattern::With ? AxisRoom : 0); }

    // The font size is set first, since the rows measure their height from the page's face.
    void BeginPage()
    {
        m_page.Face.Points = CardFontSize();
        m_page.Sheet().FrameRect(m_page.Area(), m_page.FramePen());
        m_y = PrintTitleBar(m_page, Str::PdfCard, CardHeaderLine(m_card));
        PrintRow({{m_text.CardName}, {m_text.ChemClass, CardField::AtRight}});
        PrintRow({{m_text.Formula}});
        Rule();
    }

    // Call it before printing, not after: it moves m_y to below the heading of the new page. A
    // height greater than a whole page is not split.
    void NeedRoom(double height)
    {
        if (m_y + height <= Bottom())
            return;
        m_page.NewPrintPage();
        BeginPage();
    }

    // Does not look for room itself, so a caller with a varying number of rows calls NeedRoom
    // before it.
    void PrintRow(const CardFieldRow& fields)
    {
        const double height = PlotTextHeight(m_page.Face) + CardLineGap();
        DrawCardRow(m_page.Sheet(), Inset(m_page.Band(m_y, height)), fields, {m_page.Face, PrintTextColor()});
        m_y += height;
    }

    // Draws at m_y without moving it, so the next row starts right at the line.
    void Rule() const { m_page.Sheet().PlotHLine(m_y, m_page.Area().left(), m_page.Area().right(), m_page.FramePen()); }

    void PrintMeasurement()
    {
        // The same positions in both rows make their fields stand under one another.
        PrintRow({{m_text.Radiation}, {m_text.Lambda, 0.48}, {m_text.FilterText, 0.73}});
        PrintRow({{m_text.Calibration}, {m_text.TwoThetaRange, 0.48}, {m_text.RIRText, 0.73}});
        PrintRow({{m_text.DataRefAuthors}});
        PrintRow({{m_text.DataRefCitation}, {m_text.CASText, 0.73}});
        Rule();
    }

    void PrintCrystal()
    {
        PrintRow({{SymmetryText(m_text)}, {m_text.ZText, 0.63}, {m_text.MeltingPoint, 0.73}});
        PrintRow({{m_text.CellText}, {m_text.PearsonText, 0.63}});
        PrintRow({{m_text.DensityCalc},
                  {m_text.DensityMeas, 0.17},
                  {m_text.MolWeight, 0.34},
                  {m_text.VolumeText, 0.48},
                  {m_text.FOMText, 0.63}});
        PrintRow({{m_text.CellRefAuthors}});
        // Left out when empty, so that no blank row is printed.
        if (!m_text.CellRefCitation.isEmpty())
            PrintRow({{m_text.CellRefCitation}});
        Rule();
    }

    void PrintComments()
    {
        // All rows are wrapped first and then placed one by one, so a long comment can break
        // between any two of them and go on under a new heading.
        QStringList rows;
        for (const QString& paragraph : SplitLines(m_text.Comments))
            rows << WrapText(paragraph.trimmed(), m_page.Face, Inset(m_page.Area()).width());
        if (!m_text.ColorText.isEmpty())
            rows << Str::ColorLabel + m_text.ColorText;
        for (const QString& row : rows) {
            NeedRoom(RowStep());
            PrintRow({{row}});
        }
        Rule();
    }

    void PrintLineSummary()
    {
        const AnodeRec& anode = AnodeTable[m_card.Anode];
        const QStringList items{ResTextNum(Str::CountOfLines, m_card.LineCount()),
                                QString(Str::WavelengthForTheta) + " = " + FormatNum(anode.KAlpha1, 6) + "Å" +
                                    Paren(anode.Symbol),
                                QString(Str::IntensityType) + " = " + m_text.IntensityType};
        NeedRoom(3 * RowStep());
        PrintRow({{m_text.StrongLines}});
        PrintRow({{items.join(",  ")}});
        Rule();
    }

    /// As many lines as the page takes: in two sets of columns if they all fit into those, else in three narrower ones.
    /// Returns the first line that is left.
    int PrintLinesFrom(int first)
    {
        const int remaining = m_card.LineCount() - first;
        // One row is taken off for the captions. At least one row is always printed, or the loop
        // in Print would not advance.
        const int room = std::max(FloorToInt((Bottom() - m_y) / RowStep()) - 1, 1);
        const int sets = remaining <= 2 * room ? 2 : 3;
        // Rounded up, so that the sets fill evenly. With 50 lines and room for 20 rows, two sets
        // hold only 40, so three sets of 17 rows are used, the last with 16 lines. With 70 lines,
        // three sets of 20 are printed and 60 is returned.
        const int rows = std::min((remaining + sets - 1) / sets, room);
        const Table table = PrintedLineTable(m_card, sets == 2 ? ExtraColumns::With : ExtraColumns::Without);

        const QRectF head = m_page.Band(m_y, RowStep());
        m_page.Shade(head);
        m_page.Sheet().FrameRect(head, m_page.FramePen());
        // Moved to the foot of the table before the sets are drawn, because the vertical lines
        // between them run down to m_y.
        m_y += (rows + 1) * RowStep();
        for (int set = 0; set < sets; ++set) {
            const QRectF box(head.left() + set * head.width() / sets, head.top(), head.width() / sets, RowStep());
            const PageColumns columns(m_page, table, 0, box.left(), box.right());
            columns.PrintCaptions(box);
            // The count of lines printed so far runs on from set to set. Table rows count from 1,
            // so it is raised before the row is read.
            for (int row = 1; row <= rows && first < table.RowCount(); ++row)
                columns.PrintRow(box.translated(0, row * RowStep()), table.Row(++first));
            m_page.Sheet().PlotVLine(box.left(), box.top(), m_y, m_page.FramePen());
        }
        Rule();
        return first;
    }

    static QString SimulationCaption(const ViewRange& range, float step)
    {
        QStringList items{Prefs.OverlayVariableSlit ? Str::VariableSlitIntensities : Str::FixedSlitIntensities,
                          Str::TwoThetaRange + FormatNum(range.ViewFrom, 2) + '/' + FormatNum(range.ViewTo, 2) + '/' +
                              FormatNum(step, 6),
                          QString(Str::Fwhm) + " = " + FormatNum(ConstantFWHM, 3)};
        if (RefDbOptions.CardSqrtScale)
            items << Str::RootOfI;
        return Str::SimulationParameters + items.join(", ");
    }

    void PrintSimulation()
    {
        // Bottom() is already above the axis room, so the band below runs on to the end of the
        // page area to take in the axis.
        m_y = std::max(m_y, Bottom() - MostPlotHeight);
        const QRectF band = m_page.Band(m_y, m_page.Area().bottom() - m_y);
        m_page.Shade(band);
        m_page.Sheet().FrameRect(band, m_page.FramePen());
        const double top = m_y + 2 * RowStep();
        const Plot plot{m_page.Sheet(), StickMap(Inset(m_page.Band(top, Bottom() - top), AxisRoom), m_card),
                        PlotInk::Page()};
        // The step of the loaded scan makes the curve comparable with it; without a scan the
        // simulation settings give the step.
        const float step = ScanCount() > 0 ? CurrentScan.StepSize : SimSettings.StepSize;
        PrintRow({{SimulationCaption(plot.Map.View(), step)}});

        std::vector<ProfileLine> lines;
        for (const LineRec& line : m_card.Lines)
            if (line.TwoTheta < 180)
                lines.push_back({line.TwoTheta, double(LineIntensity(line))});
        plot.Target.PlotPolyline(ScaleCurvePoints(plot, lines, m_card.MaxIntensity, step, plot.Box().top()),
                                 plot.PenOf(plot.Ink[PlotColor::Pattern], PrintPen::Scan));
        PrintNumberedSticks(plot);
        DrawXAxis(plot, {.Line = true, .Small = true}, XUnit::TwoTheta);
    }

    void PrintNumberedSticks(const Plot& plot) const
    {
        constexpr double LabelWidth = 150;
        const TextStyle style{plot.FontOf(CardFontSize() - 2), PrintTextColor(), Qt::AlignHCenter | Qt::AlignBottom};
        QPointF labelled;
        // Lines beyond the angle limit are counted though not drawn, so a number remains the
        // line's place in the card.
        for (int number = 0; const LineRec& line : m_card.Lines) {
            ++number;
            if (line.TwoTheta >= 180)
                continue;
            // A line with an intensity of 0 is drawn as if it had 1.
            const QPointF top = plot.Map.MarkTop(line.TwoTheta, std::max(LineIntensity(line), 1));
            plot.Target.PlotVLine(top.x(), top.y(), plot.Box().bottom(), {PrintTextColor()});
            // A number is left out when it would fall close to the last one printed, both across
            // and in height; its stick is drawn all the same. Only printed numbers move the point
            // of comparison.
            if (std::abs(top.x() - labelled.x()) > LabelWidth || std::abs(top.y() - labelled.y()) > RowStep())
                plot.Target.PlotTextOut(labelled = top, NumText(number), style);
        }
    }

    ReportPage& m_page;
    const FormattedCard& m_card;
    const CardTextRec m_text;
    const SimulatedPattern m_pattern;
    double m_y = 0;
};

const Registration registration{[] {
    // A card that cannot be formatted for the current anode gives false, and nothing is printed.
    Command::PrintPDFCard.Handle([](const CardEntry& entry) {
        const auto card = FormatCard(entry, PlotState.AnodeIndex);
        return card && PrintPDFCard(*card, SimulatedPattern::Without);
    });
}};

} // namespace

int CardFontSize()
{
    // A stored size outside 5 to 9 gives way to that of a default-constructed options record.
    const int size = RefDbOptions.CardFontSize;
    return size >= SmallestCardFont && size <= LargestCardFont ? size : RefDbOptionsRec().CardFontSize;
}

void DrawPrintedCard(ReportPage& page, const FormattedCard& card, SimulatedPattern pattern)
{
    CardPrinter(page, card, pattern).Print();
}

bool PrintPDFCard(const FormattedCard& card, SimulatedPattern pattern)
{
    return PrintReport({card.Text.CardLabel, "crd"}, [&](ReportPage& page) { DrawPrintedCard(page, card, pattern); });
}

} // namespace kelo
