/*
 * Lays out the labelled texts of a card in rows, and draws its lines as sticks on a plot scale.
 * BlocksOf fixes the arrangement; PaintCard and PaintedCardHeight both walk through it with the
 * same RowHeight and BlockGap, so the measured height fits what is drawn. This needs each block to
 * have the same number of rows for every card, whatever fields are empty. The sticks get their
 * scale from StickMap, and their frame from the shared CurrentScan.
 */
#include "engine/reports/card/cardface.h"

#include "engine/core/quantities/overlaylines.h"
#include "engine/graphics/plot/backgrounds.h"
#include "engine/model/colortables.h"
#include "engine/model/refdatabases.h"
#include "engine/model/scans.h"
#include "engine/surface/twips.h"
#include "engine/surface/typeface.h"
#include "platform/text.h"

namespace kelo {
namespace {

// Lengths are in twips, 1440 to the inch, so this margin is a sixteenth of an inch.
constexpr double Margin = 90;
constexpr double FieldGap = 150;
constexpr double RowGap = 30;
constexpr double BlockGap = 120;

using Block = std::vector<CardFieldRow>;

Block CrystalBlock(const CardTextRec& text)
{
    return {{{SymmetryText(text)}, {text.ZText, 0.65}, {text.MeltingPoint, 0.78}},
            {{text.CellText}, {text.PearsonText, 0.78}},
            {{text.DensityCalc}, {text.DensityMeas, 0.28}, {text.MolWeight, 0.56}, {text.VolumeText, 0.78}},
            {{text.CellRefAuthors}},
            {{text.CellRefCitation}, {text.FOMText, CardField::AtRight}}};
}

std::array<Block, 4> BlocksOf(const FormattedCard& card)
{
    const CardTextRec text = LabelCardFields(card.Text);
    const QString color = text.ColorText.isEmpty() ? QString() : Paren(text.ColorText);
    // Built even for a card without Origin, which shows as many empty rows instead, so the blocks
    // below keep their place.
    const Block crystal = CrystalBlock(text);
    return {
        Block{{{text.CardName}, {text.ChemClass, CardField::AtRight}}, {{text.Formula}, {color, CardField::AtRight}}},
        Block{{{text.Radiation}, {text.Lambda, 0.46}, {text.FilterText, 0.78}},
              {{text.Calibration}, {text.TwoThetaRange, 0.46}, {text.RIRText, 0.78}},
              {{text.DataRefAuthors}},
              {{text.DataRefCitation}, {text.CASText, CardField::AtRight}}},
        card.Origin ? crystal : Block(crystal.size()), Block(1, {{text.StrongLines}})};
}

double RowHeight(const Font& font)
{
    return PlotTextHeight(font) + RowGap;
}

} // namespace

void DrawCardRow(Surface& surface, const QRectF& box, const CardFieldRow& fields, const TextStyle& style)
{
    double free = box.left();
    for (const auto& [text, start] : fields) {
        const double width = PlotTextWidth(text, style.Face);
        // The wished start is pulled left until the text ends within the row, but not into the
        // field before. In a row from 0 to 10000, a text 3000 wide with start 0.78 moves from 7800
        // to 7000. If the previous field reaches to 7500, it begins there and is shortened to
        // 2500.
        const double x = std::max(free, std::min(box.left() + start * box.width(), box.right() - width));
        // An empty text is passed over before `free` moves, so a missing field takes no room.
        if (text.isEmpty() || x >= box.right())
            continue;
        // The one twip of tolerance keeps rounding from shortening a text that was set to end
        // exactly at the edge.
        const bool fits = x + width <= box.right() + 1;
        surface.PlotTextOut({x, box.center().y()}, fits ? text : ElidedText(text, style.Face, box.right() - x),
                            style.AnchoredAt(Qt::AlignLeft | Qt::AlignVCenter));
        // Counts the full width even of a shortened text, which puts `free` beyond the row and
        // leaves out the fields after it.
        free = x + width + FieldGap;
    }
}

void PaintCard(Surface& surface, const FormattedCard& card, const TextStyle& style)
{
    QRectF row(Margin, BlockGap / 2, surface.SurfaceWidth() - 2 * Margin, RowHeight(style.Face));
    TextStyle lettering = style;
    lettering.Face.Bold = true; // the name alone
    for (const Block& block : BlocksOf(card)) {
        // The first block begins at 60, below BlockGap, and so gets no rule above it. Later blocks
        // begin further down and have the rule in the middle of the gap.
        if (row.top() > BlockGap)
            surface.PlotHLine(row.top() - BlockGap / 2, 0, surface.SurfaceWidth(), {WithOpacity(style.Color, 0.25)});
        for (const CardFieldRow& fields : block) {
            // The exchange hands the bold lettering to the first row and leaves the plain style
            // for the rows after it.
            DrawCardRow(surface, row, fields, std::exchange(lettering, style));
            row.translate(0, row.height());
        }
        row.translate(0, BlockGap);
    }
}

double PaintedCardHeight(const Font& font)
{
    // Twelve rows and four gaps. PaintCard spreads the 480 twips of the gaps as 60 above, three
    // times 120 between the blocks, and 60 below.
    double height = 0;
    for (const Block& block : BlocksOf({}))
        height += double(block.size()) * RowHeight(font) + BlockGap;
    return height;
}

PlotMap StickMap(const QRectF& box, const FormattedCard& card)
{
    constexpr float Spare = 2; // degrees
    constexpr double HeadRoom = 0.05;
    const auto [first, last] = std::ranges::minmax(card.Lines, {}, &LineRec::TwoTheta);
    return {box.adjusted(0, HeadRoom * box.height(), 0, 0),
            {std::max(first.TwoTheta - Spare, 0.0F), std::min(last.TwoTheta + Spare, 180.0F), 0, card.MaxIntensity},
            RefDbOptions.CardSqrtScale ? ScaleMode::SquareRoot : ScaleMode::Linear};
}

void PaintCardSticks(Surface& surface, const FormattedCard& card)
{
    const QRectF box = surface.Bounds();
    PaintGraphBack(surface, box);
    if (card.Lines.empty())
        return;

    const PlotMap map = StickMap(box, card);
    for (const LineRec& line : card.Lines)
        if (line.TwoTheta < 180)
            surface.PlotVLine(map.XOf(line.TwoTheta), map.YOf(std::max(LineIntensity(line), 1)), box.bottom(),
                              {ToQColor(WindowColors.GraphLineColor), 2});

    // Spans the range of the scan over the full height. The part within the surface is framed, one
    // pixel short at the right and bottom so that those edges stay visible.
    const QRectF scan(QPointF(map.XOf(CurrentScan.StartAngle), 0),
                      QPointF(map.XOf(CurrentScan.EndAngle), box.bottom()));
    if (ScanCount() > 0 && scan.intersects(box))
        surface.FrameRect(scan & box.adjusted(0, 0, -TwipsPerPixel, -TwipsPerPixel), {ToQColor(Colors::LightBlue)});
}

} // namespace kelo
