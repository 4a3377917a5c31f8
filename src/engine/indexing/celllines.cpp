/*
 * Puts the reflection lines of the working cell into the shared list Refl, pairs them with the
 * measured peaks and derives the figures of the fit from those pairs. CalcLines takes the lines
 * from the selected overlay's card or generates them, assigns them by the indices that the peaks
 * carry or through CalibratePeakList, then stores the graph point and notifies. A line points to
 * its peak by PeakIndex, counted from 1 with 0 for none, while the peak keeps a copy of the line's
 * indices, so an edit has to change both sides. CalibSet.ReflKind tells whose lines Refl holds;
 * the listing, the figures and the edits check it first.
 */
#include "engine/indexing/celllines.h"

#include "engine/core/changes.h"
#include "engine/core/messages.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linecells.h"
#include "engine/core/quantities/overlaylines.h"
#include "engine/indexing/reflectioncalc.h"
#include "engine/indexing/strings.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/cellgraph.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/processing/calibration/calibration.h"
#include "engine/processing/calibration/cellrefinement.h"
#include "engine/refdb/cardcell.h"
#include "engine/services/files/companions.h"
#include "engine/stress/celldata.h"
#include "engine/structures/cellrules.h"
#include "engine/structures/formula.h"
#include "numlib/cell/metric.h"
#include "platform/numbertext.h"

#include <cmath>

namespace kelo {

namespace {

// CalcLines shows its message below this number: 2 assigned lines bring it up, 3 do not.
constexpr int FewestGrafted = 3;
constexpr int MostCounted = 30; // lines of F(N)
// Caps F(N), and stands in for it where the differences sum to exactly 0 and the quotient would
// have no value.
constexpr float LargestF = 999;

// The angle at which a peak of this line should be observed: the calculated one with the cell's
// zero offset and displacement applied. The listing and ReassignPeak measure their differences
// from it.
float Expected(const ReflRec& line)
{
    return Corrected2Theta(line.TwoThetaCalc, {.Zero = Cell.ZeroOffset, .CosTheta = Cell.Displacement});
}

// Indices 0 0 0 mark a peak without a line, which is why ClearPeakHKL and ReassignPeak write
// zeros.
bool HasIndices(const PeakRec& peak)
{
    return peak.H != 0 || peak.K != 0 || peak.L != 0;
}

/// Lines to the peaks that already carry their indices, then the peaks without indices to the nearest free line.
/// Returns the number assigned, or none when nothing was to be kept.
std::optional<int> AssignByHKL(Reassign reassign)
{
    // The empty result differs from 0: it tells CalcLines that there was nothing to go by, whereas
    // 0 means that indices were there but fitted no line. CalcLines turns to CalibratePeakList in
    // both cases.
    if (reassign == Reassign::All || Cell.AutoGraft || std::ranges::none_of(PeakList, HasIndices))
        return std::nullopt;
    // First pass, by indices. A line drops its former peak before the search and takes the first
    // untagged peak with its indices that lies closer than the error window; the break keeps it to
    // one peak.
    int matched = 0;
    for (ReflRec& line : Refl) {
        line.State = ReflState::Unmatched;
        line.PeakIndex = 0;
        for (int p = 1; p <= PeakList.Count(); ++p) {
            const PeakRec& peak = PeakList[p];
            if (peak.Tag == 0 && Miller{peak.H, peak.K, peak.L} == line.Hkl() &&
                std::abs(peak.TwoTheta - line.TwoThetaCalc) < CalibSet.ErrorWindow) {
                MatchLine(line, PeakList, p, peak.TwoTheta - line.TwoThetaCalc);
                ++matched;
                break;
            }
        }
    }
    // Second pass, by angle, for the peaks still without indices. They choose in list order, so an
    // earlier peak has first call on a line that two of them are near to.
    for (int p = 1; p <= PeakList.Count(); ++p) {
        PeakRec& peak = PeakList[p];
        if (peak.Tag != 0 || HasIndices(peak))
            continue;
        // Starting at the error window makes it the limit as well: a line exactly that far off is
        // not taken. With a window of 0.1, a peak at 30.10 and free lines expected at 30.05 and
        // 30.12, the distances 0.05 and 0.02 both qualify and the second line wins.
        float best = CalibSet.ErrorWindow;
        ReflRec* nearest = nullptr;
        for (ReflRec& line : Refl)
            if (line.State < ReflState::Excluded)
                if (const float d = std::abs(Expected(line) - peak.TwoTheta); d < best) {
                    best = d;
                    nearest = &line;
                }
        if (nearest) {
            MatchLine(*nearest, PeakList, p, peak.TwoTheta - Expected(*nearest));
            // The peak now carries the line's indices, so the next CalcLines that keeps
            // assignments finds the pair in its first pass.
            std::tie(peak.H, peak.K, peak.L) = std::tie(nearest->H, nearest->K, nearest->L);
            ++matched;
        }
    }
    return matched;
}

/// The indexed lines of the selected overlay's card at the positions of the working cell, when the line source asks for
/// them and the card can serve. Returns whether Refl was made of them.
bool TakeOverlayLines()
{
    if (CalibSet.LineSource == CellLineSource::AllReflections || !RefOverlay.Has(OverlayIndex))
        return false;
    const OverlayRec& overlay = RefOverlay[OverlayIndex];
    // Zeroed before it is calculated, so that the test below cannot pass on a volume left from
    // earlier constants. From here on Cell.Volume has changed even where the function returns
    // false.
    Cell.Volume = 0;
    CalcVolume(Cell);
    if (!overlay.IsCard || !overlay.HasHKL || Cell.Volume < 5)
        return false;
    // Brings the card's intensities to a scale of 100: with a ScaleBase of 1000 an intensity of
    // 250 becomes a strength of 25. The lower bound of 1 keeps a base of 0 from dividing.
    const double scale = 100.0 / std::max(overlay.ScaleBase, 1);
    ReflList lines;
    for (const LineRec& line : overlay.Lines) {
        if (line.H == 0 && line.K == 0 && line.L == 0)
            continue;
        // The angle comes from the working cell's constants and the card's indices, not from the
        // card's own d, so the lines move with the cell. A line exactly on either end of the range
        // is left out.
        const float t = SinToTwoTheta(float(HalfLambda() * CalcDsp(Cell, line.H, line.K, line.L)));
        if (t > Cell.TwoThetaLo && t < Cell.TwoThetaHi)
            lines.Add({.TwoThetaCalc = t,
                       .Strength = int(std::nearbyint(scale * LineIntensity(line))),
                       .H = line.H,
                       .K = line.K,
                       .L = line.L});
    }
    // The list may be empty when no indexed line falls in the range. The result is still true, so
    // CalcLines neither generates lines in its place nor assigns anything.
    Refl = std::move(lines);
    CalibSet.ReflKind = ReflContent::CellLines;
    CalibSet.MatchCount = 0;
    return true;
}

// Gives 0 for angles that have no finite d or lie beyond backscattering; a correction or a
// difference added to a line's angle can lead there.
float DOf(float twoTheta)
{
    return twoTheta > 0 && twoTheta < 180 ? TwoThetaToD(twoTheta) : 0;
}

} // namespace

// The lower end is settled first because the width is measured from it. With a scan of 10 to 80
// and a range of 5 to 12, the lower end becomes 10; 12 is then below 15, so the upper end goes to
// 80.
void ClampCellRange()
{
    constexpr float Narrowest = 5;
    Cell.TwoThetaLo = std::max(Cell.TwoThetaLo, CurrentScan.StartAngle);
    if (Cell.TwoThetaHi > CurrentScan.EndAngle || Cell.TwoThetaHi < Cell.TwoThetaLo + Narrowest)
        Cell.TwoThetaHi = CurrentScan.EndAngle;
}

// The count of indexed peaks goes to 0 along with the indices, so that the header agrees with the
// list.
void ClearPeakHKL()
{
    for (PeakRec& peak : PeakList)
        peak.H = peak.K = peak.L = 0;
    PeakHeader.IndexedPeaks = 0;
}

int CalcLines(Reassign reassign)
{
    // Cell.Centring is a position in the list of the crystal system, not a code. With a space
    // group set, or a position outside the list, Primitive is passed on.
    const std::vector<CellChoice> centrings = FillCentringList(Cell.CrystalSystem);
    const CentringCode centring = Cell.SpaceGroup > 0 || Cell.Centring < 0 || Cell.Centring >= int(centrings.size())
                                      ? CentringCode::Primitive
                                      : CentringCode(centrings[std::size_t(Cell.Centring)].Code);
    if (!TakeOverlayLines()) {
        // Both settings are read from the cell by the generation, so they have to be set before
        // it. The result is then cut to the first MaxListedLines.
        Cell.MaxLines = MaxCellLines;
        Cell.MergeLines = true;
        std::vector<LineRec> lines = GenerateReflections(centring, Cell);
        if (int(lines.size()) > MaxListedLines)
            lines.resize(MaxListedLines);
        LinesToRefl(lines);
    }
    // The condition is the one on which AssignByHKL declines, so after clearing the assignment
    // rests on CalibratePeakList alone.
    if (reassign == Reassign::All || Cell.AutoGraft)
        ClearPeakHKL();
    int matched = 0;
    if (!Refl.Empty()) {
        const std::optional<int> kept = AssignByHKL(reassign);
        // An assignment by indices stands from 3 lines on. With 2 or fewer it is given up and the
        // count of CalibratePeakList replaces it: 2 kept and 9 found there gives 9, not 11.
        matched = kept.value_or(0);
        if (!kept || *kept <= 2)
            matched = CalibratePeakList(Cell, Refl);
        if (matched < FewestGrafted)
            ShowMsg(Str::UnableToGraft, Msg::Exclamation);
    }
    PeakHeader.IndexedPeaks = matched;
    CalibSet.MatchCount = -matched;
    CalibSet.StdDev = 0; // of a fit of the lines before
    Cell.Esd = {};       // and so are the ESDs of the constants that it refined
    // Comes after the resets above, because the point copies the ESDs from the cell and the ESD of
    // fit from CalibSet; stored earlier it would show those of the former fit.
    StoreCellDataPoint(Cell, CellFitStats());
    Notify(Changed::Cell | Changed::Peaks);
    return matched;
}

// Unlike CalcLines it keeps the set of lines in Refl and only moves them, so the angles must be
// set before the matching. It leaves Cell.Esd, the graph point and the notification to its caller.
int PlaceLinesOfCellRefinedElsewhere()
{
    SetCellAngles(Cell, Refl);
    const int matched = CalibratePeakList(Cell, Refl);
    PeakHeader.IndexedPeaks = matched;
    CalibSet.MatchCount = -matched;
    CalibSet.StdDev = 0;
    return matched;
}

void TakeLinesAsCellLines()
{
    // An empty list is relabelled whatever its kind, since there are no sticks to preserve. The
    // ESD of fit survives only if the lines were the cell's already.
    if (CalibSet.ReflKind >= ReflContent::Structure && !Refl.Empty())
        return;
    if (CalibSet.ReflKind != ReflContent::CellLines)
        CalibSet.StdDev = 0;
    CalibSet.ReflKind = ReflContent::CellLines;
}

// The settings are changed before it is known whether a cell can be taken, so they stay changed
// when the result is false. With `fromIndexing` the overlay is not asked at all.
bool StartCellRefinement(bool fromIndexing)
{
    Cell.Esd = {};
    TakeLinesAsCellLines();
    CalibSet.ErrorWindow = std::max(CalibSet.ErrorWindow, 0.1F);
    Cell.MergeLines = true;
    Cell.MaxLines = MaxCellLines;
    ClampCellRange();
    return fromIndexing || TakeOverlayCell();
}

bool ReflHoldsCellLines()
{
    return CalibSet.ReflKind == ReflContent::CellLines;
}

FitStats CellFitStats()
{
    // Before the 30th used line both used and unmatched lines count as possible; after it neither
    // does. F(N) therefore depends on the order of Refl, while the mean differences run over all
    // used lines. An excluded line enters none of the figures.
    FitStats stats;
    if (!ReflHoldsCellLines())
        return stats;
    double s1 = 0;
    double s30 = 0;
    double sd = 0;
    for (const ReflRec& line : Refl) {
        if (line.State == ReflState::Used) {
            ++stats.Assigned;
            s1 += std::abs(line.DeltaTwoTheta);
            if (stats.Counted < MostCounted) {
                ++stats.Counted;
                ++stats.Possible;
                s30 += std::abs(line.DeltaTwoTheta);
            }
            sd += std::abs(DOf(line.TwoThetaCalc) - DOf(line.TwoThetaCalc + line.DeltaTwoTheta));
        } else if (line.State < ReflState::Excluded && stats.Counted < MostCounted) {
            ++stats.Possible;
        }
    }
    if (stats.Assigned > 0) {
        stats.MeanDelta2T = float(s1 / stats.Assigned);
        stats.MeanDeltaD = float(sd / stats.Assigned);
    }
    // This is N squared over the sum of differences and the possible lines, or N/Nposs over the
    // mean difference. With 20 counted lines, a sum of 0.4 and 25 possible, it is 400 / 0.4 / 25 =
    // 40. Possible is at least Counted, so it cannot be 0 here.
    if (stats.Counted > 0)
        stats.FN = s30 == 0 ? LargestF
                            : std::min(LargestF, float(double(stats.Counted) * stats.Counted / s30 / stats.Possible));
    return stats;
}

void StoreCellDataPoint(const CellRec& cell, const FitStats& stats)
{
    // A blank formula gives weight 0, and without a weight or a volume the density is 0, which
    // also avoids dividing by an empty volume.
    const float weight = CellFormula.trimmed().isEmpty() ? 0 : KnownFormulaWeight(CellFormula);
    const float density = weight > 0 && cell.Volume > 0 ? CalcDensity(weight, CellUnits, cell.Volume) : 0;
    QString name = PatternFileName();
    // Cuts at the first dot, so "run.2.raw" becomes "run"; a name that begins with a dot stays
    // whole rather than becoming empty.
    if (const qsizetype dot = name.indexOf(u'.'); dot > 0)
        name = name.left(dot);
    // Lines calculated from a cell that no fit of this pattern's peaks gave, as the cell of another pattern or one
    // typed, are listed under the pattern's name but left out of the graph, its fits and the saved set.
    CellData[0] = {.Shown = IsRefinedCell(cell),
                   .CellSystem = int(cell.CrystalSystem),
                   .Abc = cell.Lengths,
                   .AbcEsd = {cell.Esd[0], cell.Esd[1], cell.Esd[2]},
                   .Volume = cell.Volume,
                   .Density = density,
                   .FitEsd = CalibSet.StdDev,
                   .Delta2T = stats.MeanDelta2T,
                   .DeltaD = stats.MeanDeltaD,
                   .FomN = stats.FN,
                   .FileName = CellDataName(name, PatternTitle())};
}

// An entry that StoreCellDataPoint stored as not shown keeps the density it got there.
void SetCellDataDensity(float density)
{
    if (CellData[0].Shown)
        CellData[0].Density = density;
}

// AddCellXml reads these texts back: the first three by position, as the part after "=", and the
// fourth whole. Their order and the equals signs are thus part of the report's format.
std::array<QString, 4> FitStatsTexts(const FitStats& stats)
{
    return {FitEsdLine(), "|Delta 2-Theta| = " + FormatNum(stats.MeanDelta2T, 4),
            "|Delta d| = " + FormatNum(stats.MeanDeltaD, 5) + " " + DUnitLabel(false),
            QString("F(%1) = %2(%3)").arg(stats.Counted).arg(FormatNum(stats.FN, 1)).arg(stats.Possible)};
}

bool ReassignPeak(int line, int direction)
{
    // The checks down to the one of the peak come before any change, so a refused move leaves both
    // lists as they were. The line must hold a peak, also as an excluded one, and the target must
    // not be in use.
    const int target = line + direction;
    if (!ReflHoldsCellLines() || !Refl.Has(line) || !Refl.Has(target) || Refl[line].State < ReflState::Excluded ||
        Refl[target].State == ReflState::Used)
        return false;
    const int p = Refl[line].PeakIndex;
    if (!PeakList.Has(p) || p == 0)
        return false;
    ReflRec& to = Refl[target];
    // A target left out of the fit gives up its own peak, which then carries no line: its indices, kept, would give it
    // the line again at the next assignment by indices.
    if (const int own = to.PeakIndex; PeakList.Has(own) && own != p) {
        std::tie(PeakList[own].H, PeakList[own].K, PeakList[own].L) = std::tuple(0, 0, 0);
        PeakHeader.IndexedPeaks = std::max(0, PeakHeader.IndexedPeaks - 1);
        if (CalibSet.MatchCount != 0)
            CalibSet.MatchCount += CalibSet.MatchCount < 0 ? 1 : -1;
    }
    Refl[line].State = ReflState::Unmatched;
    Refl[line].PeakIndex = 0;
    // The line is weighed by the peak that it now has.
    MatchLine(to, PeakList, p, PeakList[p].TwoTheta - Expected(to));
    // Without the new indices on the peak, the next assignment by indices would put it back on its
    // old line.
    std::tie(PeakList[p].H, PeakList[p].K, PeakList[p].L) = std::tie(to.H, to.K, to.L);
    Notify(Changed::Cell | Changed::Peaks);
    return true;
}

bool EraseUnmatchedLines()
{
    if (!ReflHoldsCellLines())
        return false;
    // Excluded lines stay, for they still hold a peak. Listeners are told only if something went.
    const int dropped = Refl.RemoveIf([](const ReflRec& line) { return line.State < ReflState::Excluded; });
    if (dropped > 0)
        Notify(Changed::Cell);
    return dropped > 0;
}

LineDeletion DeleteSelLine(int line)
{
    if (!ReflHoldsCellLines() || !Refl.Has(line))
        return LineDeletion::None;
    // A copy, since the state and the peak number are still needed after the record has left Refl.
    const ReflRec removed = Refl[line];
    // The count of the assigned lines is kept negated once an assignment is done; its size falls by one, as does the
    // count of the peaks that carry a line.
    if (removed.State == ReflState::Used && CalibSet.MatchCount != 0) {
        CalibSet.MatchCount += CalibSet.MatchCount < 0 ? 1 : -1;
        PeakHeader.IndexedPeaks = std::max(0, PeakHeader.IndexedPeaks - 1);
    }
    // An unmatched line has no peak to take along, so 0 here means that only the line goes.
    const int peak = removed.State >= ReflState::Excluded && PeakList.Has(removed.PeakIndex) ? removed.PeakIndex : 0;
    Refl.Remove(line);
    if (peak != 0) {
        // The later peaks move up by one, so line references beyond the gap follow: with peak 5
        // removed, a line that held peak 8 now holds 7.
        PeakList.Remove(peak);
        PeakHeader.PeakPick = 0;
        for (ReflRec& r : Refl)
            if (r.PeakIndex > peak)
                --r.PeakIndex;
    }
    return Refl.Empty() || PeakList.Empty() ? LineDeletion::NothingLeft : LineDeletion::Deleted;
}

// A row has the number, the indices, eight figures and the mark, in the order of the captions;
// AddCellXml picks its values by these positions. The call also writes to Refl: it renews
// DeltaTwoTheta of the lines with a peak, which CellFitStats reads.
Table CellListing()
{
    Table table{.Title = GetResText(Str::KindCellReport)};
    table.Columns.push_back({" #", Align::Centre});
    for (const QString& caption : HKLCaptions())
        table.Columns.push_back({caption});
    for (const char* caption : {"2T(cal)", "2T(cor)", "2T(obs)", "Delta", "d(cal)", "d(cor)", "d(obs)", "Del-d "})
        table.Columns.push_back({caption});
    table.Columns.push_back({"?", Align::Centre});
    const bool observedMode = CalibSet.CorMode == AngleCorrection::Observed;
    const int rows = ReflHoldsCellLines() ? Refl.Count() : 0;
    for (int i = 1; i <= rows; ++i) {
        ReflRec& line = Refl[i];
        const float tcal = line.TwoThetaCalc;
        const float tcor = Expected(line);
        const bool hasPeak = line.State >= ReflState::Excluded && PeakList.Has(line.PeakIndex) && line.PeakIndex > 0;
        QStringList cells{QString::number(i).leftJustified(3)};
        cells << HKLCells(line.Hkl()) << Format2Theta(tcal);
        if (hasPeak) {
            const float tobs = PeakList[line.PeakIndex].TwoTheta;
            line.DeltaTwoTheta = tcor - tobs;
            // In observed mode the correction is taken off the peak, otherwise it is put on the
            // line. With 30.00 calculated, 30.05 expected and 30.07 observed, the column shows
            // 30.02 or 30.05; the difference is -0.02 either way.
            const float corrected = observedMode ? tobs - tcor + tcal : tcor;
            const float dd = observedMode ? DOf(tcal) - DOf(corrected) : DOf(tcor) - DOf(tobs);
            cells << Format2Theta(corrected) << Format2Theta(tobs) << Format2Theta(tcor - tobs) << DSpacingText(tcal)
                  << DSpacingText(corrected) << DSpacingText(tobs) << FormatDSpacing(dd);
        } else {
            // Seven cells, as in the other branch, so that the columns stay aligned. Without a
            // peak there is no observed angle to correct, hence the blanks in observed mode;
            // AddCellXml recognises such a row by its "---".
            cells << (observedMode ? " " : Format2Theta(tcor)) << "---"
                  << " " << DSpacingText(tcal) << (observedMode ? " " : DSpacingText(tcor)) << "---"
                  << " ";
        }
        cells << (line.State == ReflState::Excluded && hasPeak ? "x" : " ");
        table.AddRow(cells);
    }
    return table;
}

QString RefinedCellText(const CellRec& cell)
{
    QString text = "Refined Cell = ";
    const CellFields fields = CellFieldsFor(cell.CrystalSystem, cell.SpaceGroup, cell);
    // A deviation that the last run did not compute (0) is left out rather than shown as an exact value.
    const auto esd = [&](int j) {
        const float value = cell.Esd[std::size_t(j)];
        return value > 0 ? "(" + FormatNum(value, 6) + ")" : QString();
    };
    text += FormatNum(cell.Lengths[0], 5) + esd(0);
    // The first edge is printed unconditionally above; the others appear only if the cell's
    // symmetry leaves them enabled. Deviations 0 to 2 belong to the edges and 3 to 5 to the
    // angles.
    for (int j = 1; j < 3; ++j)
        if (fields.Edges[std::size_t(j)].Enabled)
            text += ", " + FormatNum(cell.Lengths[std::size_t(j)], 5) + esd(j);
    QStringList angles;
    for (int j = 0; j < 3; ++j)
        if (fields.Angles[std::size_t(j)].Enabled)
            angles << FormatNum(cell.Angles[std::size_t(j)], 4) + esd(3 + j);
    if (!angles.isEmpty())
        text += " [" + angles.join(", ") + "]";
    return text;
}

} // namespace kelo
