#include "engine/indexing/indexinghits.h"

#include "engine/core/changes.h"
#include "engine/core/progress.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linecells.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/indexing/indexingrun.h"
#include "engine/indexing/strings.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/cardfilters.h"
#include "engine/model/macros.h"
#include "engine/model/plotstate.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/processing/calibration/cellrefinement.h"
#include "engine/refdb/cardcell.h"
#include "engine/reports/peakfigures.h"
#include "engine/reports/tabulator.h"
#include "engine/services/files/reportlines.h"
#include "engine/services/files/textreports.h"
#include "engine/structures/spacegroups.h"
#include "numlib/cell/metric.h"
#include "numlib/cell/reflections.h"
#include "numlib/indexing/indexcell.h"
#include "numlib/signal/kalpha2.h"
#include "platform/numbertext.h"
#include "platform/restext.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

namespace kelo {

namespace {

constexpr int ProposalPeaks = 9;
constexpr int HitIndex = 15;        // the largest Miller index of a shown hit
constexpr int HitLines = 2000;      // made
constexpr int ShownHitLines = 1500; // kept
constexpr float AboveLastPeak = 1;  // degrees
constexpr float EndMargin = 5;

int UntaggedPeaks()
{
    return int(std::ranges::count_if(PeakList, [](const PeakRec& p) { return p.Tag == 0; }));
}

/// Inserts the peaks that no reflection explains: before the next matched one, and after the last matched one among the
/// reflections by their angles. Before the last matched one, where the hit leaves lines of the run, every such peak, as
/// the run's figures count them; otherwise, and after it, those that a run takes as lines, as one above its angle limit
/// or of another phase, but not the faint peaks and tops that it takes for none. Past the last reflection only where
/// the reflections reach the end of the pattern, not where their list was cut short.
void MergeUnindexedPeaks(bool everyPeak, bool toTheEnd)
{
    const std::vector<bool> lines = PeaksTakenAsLines();
    int lastMatched = 0;
    for (int i = 1; i <= Refl.Count(); ++i)
        if (Refl[i].PeakIndex > 0)
            lastMatched = i;
    ReflList merged;
    int next = 1;
    const auto insertUpTo = [&](int k, bool every) {
        for (; next < k; ++next)
            if (every || lines[std::size_t(next)])
                merged.Add(
                    {.TwoThetaCalc = PeakList[next].TwoTheta, .PeakIndex = next, .State = ReflState::UnindexedPeak});
    };
    for (int i = 1; i <= Refl.Count(); ++i) {
        const ReflRec& r = Refl[i];
        while (i > lastMatched && next <= PeakList.Count() && PeakList[next].TwoTheta < ReflTwoTheta(r))
            insertUpTo(next + 1, false);
        insertUpTo(r.PeakIndex, everyPeak);
        if (r.PeakIndex != 0)
            next = r.PeakIndex + 1;
        merged.Add(r);
    }
    if (toTheEnd)
        insertUpTo(PeakList.Count() + 1, false);
    Refl = merged;
}

/// One entry per untagged peak.
void RebuildReflFromPeaks()
{
    Refl.Clear();
    for (int i = 1; i <= PeakList.Count(); ++i)
        if (const PeakRec& p = PeakList[i]; p.Tag == 0)
            Refl.Add({.TwoThetaCalc = p.TwoTheta, .H = p.H, .K = p.K, .L = p.L, .PeakIndex = i});
    CalibSet.MatchCount = 0;
}

constexpr const char* FmColumn = "fm";
constexpr const char* FnColumn = "fn";

QString Padded(int number)
{
    return QString::number(number).leftJustified(3);
}

} // namespace

void InitIndexing(IndexingState& state)
{
    state = {};
    CalibSet.ErrorWindow = Cell.ErrWindow;
    CalibSet.ReflKind = ReflContent::CellLines;
    Cell.RefineZero = false;
    Cell.RefineDisplacement = false;
    Cell.ZeroOffset = 0;
    Cell.Displacement = 0;
    Cell.Depth = IndexingDepth(std::clamp(int(Cell.Depth), 0, 3));
    if (Cell.FomCutoff < 5)
        Cell.FomCutoff = 60;
    Cell.ErrWindow = std::max(Cell.ErrWindow, 0.1F);
    state.SGChoice = IndexSGOption;
}

QString PeaksInTwinsText()
{
    return GetResText(Ka2Present ? Str::PeaksInTwins : Str::PeaksOfBeforeStrip);
}

QStringList IndexingDoubts(const IndexingState& state)
{
    QStringList doubts;
    if (state.Run != IndexRunState::Idle || state.Hits.Empty())
        return doubts;
    if (PeaksComeInTwins(state.AngleLimit))
        doubts << PeaksInTwinsText();
    if (const QString poor = NoSystemFitsWellText(state); !poor.isEmpty())
        doubts << poor;
    return doubts;
}

bool PeaksComeInTwins(float angleLimit)
{
    // Two twins are more than chance gives: a pattern without K-alpha-2 shows one at most, peaks that happen to lie
    // where an earlier one's would fall with half its height. A line can show its twin only where the two lie further
    // apart than its width resolves and the twin is no fainter than the lines that a run takes; of those lines at
    // least one in so many must show it.
    constexpr int FewestTwins = 2;
    constexpr int ShareOfTwins = 4;
    if (PlotState.AnodeIndex >= UserAnode)
        return false;
    // The peaks that a run would take as its lines: the faint bumps that it leaves out would hide the twins.
    const int faint = FaintPeakArea();
    std::vector<PeakTop> tops;
    std::vector<const PeakRec*> peaks;
    for (const PeakRec& peak : PeakList)
        if (peak.Tag == 0 && peak.TwoTheta <= angleLimit && peak.Area >= faint) {
            tops.push_back({peak.TwoTheta, peak.NetHeight()});
            peaks.push_back(&peak);
        }
    const Doublet doublet = DoubletOf(CurrentAnode());
    const std::vector<bool> isTwin = FindKa2Peaks(tops, doublet);
    int twins = 0;
    int showing = 0; // the lines that could show a twin
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        const PeakRec& peak = *peaks[i];
        if (isTwin[i]) {
            ++twins;
            continue;
        }
        const double split = CompanionAngle(peak.TwoTheta, doublet.KAlpha1, doublet.KAlpha2) - peak.TwoTheta;
        if (split >= ResolvedShare * peak.FWHM && double(peak.Area) / doublet.Ratio >= faint)
            ++showing;
    }
    return twins >= FewestTwins && twins * ShareOfTwins >= showing;
}

float ProposedAngleLimit(int& counted)
{
    const float end = CurrentScan.EndAngle;
    counted = 0;
    const PeakRec* last = nullptr;
    const std::vector<bool> taken = PeaksTakenAsLines();
    for (int i = 1; i <= PeakList.Count() && counted < ProposalPeaks; ++i)
        if (taken[std::size_t(i)]) {
            ++counted;
            last = &PeakList[i];
        }
    if (counted < 3 || !last)
        return end;
    float proposal = last->TwoTheta + AboveLastPeak;
    if (proposal > end - EndMargin)
        proposal = end;
    if (MacroRunning && PeakList.Count() >= 2 && MacroAngleLimit > PeakList[2].TwoTheta)
        proposal = MacroAngleLimit;
    // The limit is shown in whole degrees, and a run takes the limit that it shows.
    return std::nearbyint(proposal);
}

void ResetIndexingOptions()
{
    const CellRec defaults;
    Cell.SystemOn = {true, true, true, false, false, false};
    Cell.Depth = IndexingDepth::Rapid;
    Cell.MaxCell = defaults.MaxCell;
    Cell.FomCutoff = defaults.FomCutoff;
    Cell.ErrWindow = defaults.ErrWindow;
    CalibSet.ErrorWindow = Cell.ErrWindow;
}

CellOrder HitOrderOfColumn(int column)
{
    switch (column) {
    case 3:
        return CellOrder::FN;
    case 6:
        return CellOrder::CrystalSystem;
    case 7:
        return CellOrder::SpaceGroup;
    case 8:
    case 9:
    case 10:
        return CellOrder(int(CellOrder::A) + column - 8);
    case 11:
    case 12:
    case 13:
        return CellOrder(int(CellOrder::Alpha) + column - 11);
    case 14:
        return CellOrder::Volume;
    default:
        return CellOrder::Fom;
    }
}

bool SortHitsByColumn(IndexingState& state, int column)
{
    const CellOrder order = HitOrderOfColumn(column);
    if (order == state.SortKey || state.Hits.Count() < 2)
        return false;
    SortHits(state, order);
    return true;
}

QString PeakCountText(const IndexingState& state, int counted)
{
    return ResTextSub(Str::PeaksToIndex, QString::number(counted), QString::number(UntaggedPeaks()),
                      QString::number(state.Hits.Empty() ? 0 : Refl.Count()));
}

QString HitsSortedText(const IndexingState& state)
{
    static const std::array<ResText, 11> Captions{
        Str::FigureOfMerit, Str::SmithSnyderFom, Str::ByCellType, Str::SpaceGroup,  Str::AAxis,     Str::BAxis,
        Str::CAxis,         Str::AlphaColumn,    Str::BetaColumn, Str::GammaColumn, Str::CellVolume};
    QString caption = GetResText(Captions[std::size_t(state.SortKey)]);
    // The hits of the figure-of-merit order follow fm less a multiple of F(N), both shown in their columns, but where
    // the lines that the cells explain have moved one: then the caption says so, as the rows no longer follow the
    // figure alone.
    if (state.SortKey == CellOrder::Fom) {
        const bool byFigure = std::ranges::is_sorted(state.Hits, {}, [](const CellRec& hit) { return HitFigure(hit); });
        caption += QString(" (%1 - %2 %3%4)")
                       .arg(FmColumn)
                       .arg(HitFigureFN)
                       .arg(FnColumn)
                       .arg(byFigure ? QString() : ", " + GetResText(Str::ThenLinesExplained));
    }
    return ResTextSub(Str::HitsSortedOn, QString::number(state.Hits.Count()), caption) + u' ';
}

void ShowIndexHit(IndexingState& state, int hit)
{
    state.SelHit = hit;
    ++state.HitsShown;
    CellRec& h = state.Hits[hit];
    h.LineCount = HitIndex;
    h.MaxLines = HitLines;
    h.TwoThetaLo = float(ReciprocalD(CurrentScan.StartAngle));
    h.TwoThetaHi = float(ReciprocalD(CurrentScan.EndAngle));
    h.MergeLines = true;
    // The reflections are drawn and listed with the working cell's zero offset and displacement: those of the hit,
    // with which they are matched to the peaks. The cell's own come back when the hits are done with.
    if (!state.CellErrorsAside)
        state.CellErrorsAside = std::pair(Cell.ZeroOffset, Cell.Displacement);
    Cell.ZeroOffset = h.ZeroOffset;
    Cell.Displacement = h.Displacement;
    std::vector<LineRec> lines =
        CalcHKL(h, {.LowDStar = h.TwoThetaLo, .HighDStar = h.TwoThetaHi, .MaxIndex = HitIndex, .MaxLines = HitLines});
    if (lines.size() > ShownHitLines)
        lines.resize(ShownHitLines);
    h.LineCount = int(lines.size());
    Refl = SetReflLines(lines);
    GraftHKL(state);
}

void MoveHitsToWavelength(IndexingState& state, float previousLambda)
{
    if (!(previousLambda > 0) || previousLambda == Lambda() || (state.Hits.Empty() && state.Observed.empty()))
        return;
    // The peaks stand where they stood, and their d-spacings, as every length of the cells, change by the ratio of the
    // wavelengths: each cell so changed puts its reflections at the angles where they were, with the figures of merit
    // that they had.
    const double ratio = double(Lambda()) / previousLambda;
    state.Lambda = Lambda();
    for (ObsLine& line : state.Observed) {
        line.DStar = float(line.DStar / ratio);
        line.DStarSq = line.DStar * line.DStar;
    }
    state.InvDMin = float(state.InvDMin / ratio);
    state.InvDMax = float(state.InvDMax / ratio);
    for (double* wavelength : {&state.Counts.Wavelength, &state.Counts.KAlpha2, &state.Counts.KBeta})
        *wavelength *= ratio;
    for (CellRec& hit : state.Hits) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            hit.Lengths[axis] = float(hit.Lengths[axis] * ratio);
            hit.Esd[axis] = float(hit.Esd[axis] * ratio);
        }
        hit.TwoThetaLo = float(hit.TwoThetaLo / ratio); // 1/d of the range of its reflections
        hit.TwoThetaHi = float(hit.TwoThetaHi / ratio);
        CalcVolume(hit);
    }
}

namespace {

// Another wavelength, with the indexing window open or closed, makes the hits the cells that index the peaks there; a
// run in progress takes its lines as it goes.
void FollowWavelength()
{
    if (Indexing.Run != IndexRunState::Running)
        MoveHitsToWavelength(Indexing, Indexing.Lambda);
}

const Registration registration{[] { static const Subscription wavelength(Changed::Wavelength, FollowWavelength); }};

} // namespace

void PutBackCellErrors(IndexingState& state)
{
    if (state.CellErrorsAside && *state.CellErrorsAside != std::pair(Cell.ZeroOffset, Cell.Displacement)) {
        std::tie(Cell.ZeroOffset, Cell.Displacement) = *state.CellErrorsAside;
        // The reflections of the hit were placed and matched to the peaks with its own errors: drawn with the working
        // cell's, they would stand beside the peaks they explain, with the deviations of another match.
        if (CalibSet.ReflKind == ReflContent::CellLines) {
            Refl.Clear();
            CalibSet.MatchCount = 0;
        }
        Notify(Changed::Cell);
    }
    state.CellErrorsAside.reset();
}

void GraftHKL(IndexingState& state)
{
    if (state.Hits.Has(state.SelHit)) {
        const CellRec& hit = state.Hits[state.SelHit];
        CalibSet.ReflKind = ReflContent::CellLines;
        // A peak that this cell leaves without a reflection keeps no indices of another cell, unless the user fixed
        // them for the next run.
        for (int p = 1; p <= PeakList.Count(); ++p)
            if (PeakList[p].Tag == 0 && !(p <= MostFixedPeaks && state.FixedMarks[std::size_t(p)]))
                PeakList[p].H = PeakList[p].K = PeakList[p].L = 0;
        const int matched = CalibratePeakList(hit, Refl);
        // Also where the run's lines, up to its angle limit, left none: lines above it may be of something else.
        MergeUnindexedPeaks(hit.Unindexed > 0, hit.LineCount < ShownHitLines);
        CalibSet.MatchCount = -matched;
    }
    Notify(Changed::Cell | Changed::Peaks);
}

int TakeRefinedHit(IndexingState& state, int hit, const CellRec& refined)
{
    CellRec& stored = state.Hits[hit];
    const auto cellOf = [](const CellRec& c) {
        return std::tie(c.CrystalSystem, c.SpaceGroup, c.Lengths, c.Angles, c.ZeroOffset, c.Displacement);
    };
    const bool changed = cellOf(refined) != cellOf(stored);
    stored = refined;
    if (!changed || state.Observed.empty())
        return hit;
    // The figures that the hit came with are those of the cell before, which the row would show beside the new one.
    JudgeCell(state, stored);
    const CellRec judged = stored;
    const std::optional<CellRec> selected =
        state.Hits.Has(state.SelHit) ? std::optional(state.Hits[state.SelHit]) : std::nullopt;
    SortHits(state, state.SortKey);
    const auto numberOf = [&](const CellRec& cell) {
        return int(std::ranges::find(state.Hits, cell) - state.Hits.begin()) + 1;
    };
    if (selected)
        state.SelHit = numberOf(*selected);
    return numberOf(judged);
}

void EraseIndexHits(IndexingState& state, bool modifierDown)
{
    const int s = state.SelHit;
    if ((modifierDown && s == 1) || state.Hits.Count() < 2) {
        state.Hits.Clear();
        state.SelHit = 0;
        // The peaks are listed against themselves, with the working cell's own zero offset and displacement.
        PutBackCellErrors(state);
        RebuildReflFromPeaks();
    } else if (!state.Hits.Has(s)) {
        return;
    } else if (!modifierDown || s == state.Hits.Count()) {
        state.Hits.Remove(s);
        state.SelHit = std::min(s, state.Hits.Count());
    } else {
        state.Hits.Resize(s - 1);
        state.SelHit = state.Hits.Count();
    }
    if (state.SelHit != 0)
        ShowIndexHit(state, state.SelHit);
    Notify(Changed::Cell);
}

std::vector<int> SimilarSpaceGroups(const CellRec& hit)
{
    std::vector<int> similar;
    if (!SpaceGroupTable.Has(hit.SpaceGroup))
        return similar;
    const int number = SpaceGroupTable[hit.SpaceGroup].GroupNumber;
    std::vector<int> numbers;
    for (int g = hit.SpaceGroup + 1; g <= SpaceGroupCount(); ++g) {
        const SpaceGroupRec& group = SpaceGroupTable[g];
        if (group.LaueCode != hit.LaueCode || group.GroupNumber == number || group.Conditions != hit.ReflConditions ||
            std::ranges::find(numbers, group.GroupNumber) != numbers.end())
            continue;
        numbers.push_back(group.GroupNumber);
        similar.push_back(g);
    }
    return similar;
}

void SimilarCellFilter(const CellRec& hit)
{
    if (SimilarCellPercent < 1 || SimilarCellPercent > 50)
        SimilarCellPercent = 10;
    const float t = float(SimilarCellPercent) / 100;
    // Bit s - 1 for each system s of the cards: trigonal cards go with the hexagonal ones.
    static constexpr std::array<int, 7> Systems{64, 64, 48, 8, 4, 2, 1};
    RangeFilter.SGNumber = 0;
    RangeFilter.Z = 0;
    RangeFilter.Centrings = 0;
    RangeFilter.Atoms = 0;
    RangeFilter.CellTypes = Systems[std::size_t(std::clamp(int(hit.CrystalSystem), 0, 6))];
    for (std::size_t i = 0; i < 3; ++i)
        RangeFilter.CellRange[i] = {(1 - t) * hit.Lengths[i], (1 + t) * hit.Lengths[i]};
    RangeFilter.VolumeRange = {(1 - 2 * t) * hit.Volume, (1 + 2 * t) * hit.Volume};
}

QString SystemLetter(CrystalSystem system)
{
    switch (system) {
    case CrystalSystem::Hexagonal:
        return "H";
    case CrystalSystem::Tetragonal:
        return "T";
    case CrystalSystem::Orthorhombic:
        return "O";
    case CrystalSystem::Monoclinic:
        return "M";
    case CrystalSystem::Triclinic:
        return "A";
    default:
        return "C";
    }
}

Table HitTable(const IndexingState& state, bool colored)
{
    Table table{.Title = GetResText(Str::IndexingTitle)};
    for (const char* caption :
         {" #", FmColumn, FnColumn, "P", "R", "C", "S.G.(#)", "a   ", "b   ", "c   ", "<a> ", "<b> ", "<c> ", "Vol. "})
        table.Columns.push_back({caption, QString(caption) == " #" ? Align::Left : Align::Right});
    for (int i = 1; i <= state.Hits.Count(); ++i) {
        const CellRec& h = state.Hits[i];
        TableRow& row =
            table.AddRow({Padded(i), QString::number(h.Fom), QString::number(h.FN), QString::number(h.Unindexed),
                          QString::number(h.Unmatched), SystemLetter(h.CrystalSystem),
                          SpaceGroupName(false, h.SpaceGroup), QString::number(h.Lengths[0], 'f', 3),
                          QString::number(h.Lengths[1], 'f', 3), QString::number(h.Lengths[2], 'f', 3),
                          QString::number(h.Angles[0], 'f', 1), QString::number(h.Angles[1], 'f', 1),
                          QString::number(h.Angles[2], 'f', 1), QString::number(h.Volume, 'f', 1)});
        if (colored)
            row.Color = ToQColor(CellColors[std::size_t(std::clamp(int(h.CrystalSystem) - 1, 0, 5))]);
    }
    return table;
}

std::vector<bool> MarkableRows()
{
    std::vector<bool> markable;
    int last = 0;
    for (const ReflRec& r : Refl) {
        const int p = r.State == ReflState::UnindexedPeak || r.State >= ReflState::Excluded ? r.PeakIndex : 0;
        markable.push_back(p > 0 && p <= MostFixedPeaks && p > last);
        if (p > 0)
            last = std::max(last, p);
    }
    return markable;
}

Table LineTable(const IndexingState& state)
{
    if (Refl.Empty() || (state.Hits.Empty() && Refl.Count() != PeakList.Count()))
        RebuildReflFromPeaks();
    Table table{.Title = GetResText(Str::IndexingTitle)};
    table.Columns.push_back({"@ 2T(o)", Align::Left});
    for (const QString& caption : HKLCaptions())
        table.Columns.push_back({caption});
    for (const char* caption : {"2T(c)", "Delta", "d(c) ", "d(o) ", "Del-d ", "I%"})
        table.Columns.push_back({caption});
    const float scale = PeakAreaPct(0).Height;
    const std::vector<bool> markable = MarkableRows();
    const QString none = "---";
    for (int i = 1; i <= Refl.Count(); ++i) {
        ReflRec& r = Refl[i];
        const float tc = ReflTwoTheta(r);
        const bool hasPeak = r.State >= ReflState::Excluded && PeakList.Has(r.PeakIndex) && r.PeakIndex > 0;
        QStringList cells;
        if (r.State == ReflState::UnindexedPeak) {
            cells << Format2Theta(r.TwoThetaCalc);
            for (int j = 0; j < HKLCaptions().size(); ++j)
                cells << QString();
            cells << none << none << none << DSpacingText(r.TwoThetaCalc) << none
                  << FormatCounts(scale * float(PeakList[r.PeakIndex].NetHeight()));
        } else if (!hasPeak) {
            cells << "-----" << HKLCells(r.Hkl()) << Format2Theta(tc) << none << DSpacingText(tc) << none << none
                  << QString();
        } else {
            const PeakRec& p = PeakList[r.PeakIndex];
            r.DeltaTwoTheta = tc - p.TwoTheta;
            cells << Format2Theta(p.TwoTheta) << HKLCells(r.Hkl()) << Format2Theta(tc) << Format2Theta(r.DeltaTwoTheta)
                  << DSpacingText(tc) << DSpacingText(p.TwoTheta)
                  << FormatDSpacing(TwoThetaToD(tc) - TwoThetaToD(p.TwoTheta))
                  << FormatCounts(scale * float(p.NetHeight()));
        }
        TableRow& row = table.AddRow(cells);
        if (markable[std::size_t(i - 1)])
            row.Checked = state.FixedMarks[std::size_t(r.PeakIndex)];
    }
    MarkTopLines(table, int(table.Columns.size()) - 1);
    return table;
}

Table LineListText(const IndexingState& state)
{
    Table table = LineTable(state);
    for (TableRow& row : table.Rows)
        row.Checked.reset();
    return table;
}

bool ToggleFixedMark(IndexingState& state, int row)
{
    const std::vector<bool> markable = MarkableRows();
    if (!Refl.Has(row) || !markable[std::size_t(row - 1)])
        return false;
    bool& mark = state.FixedMarks[std::size_t(Refl[row].PeakIndex)];
    mark = !mark;
    return mark;
}

bool CarriesFixedIndices(const IndexingState& state, int row)
{
    return Refl.Has(row) && PeakList.Has(Refl[row].PeakIndex) && MarkableRows()[std::size_t(row - 1)] &&
           state.FixedMarks[std::size_t(Refl[row].PeakIndex)];
}

PeakPlaces PeakPlacesNow()
{
    PeakPlaces peaks;
    for (const PeakRec& peak : PeakList)
        peaks.emplace_back(peak.TwoTheta, peak.Tag);
    return peaks;
}

void KeepFixedMarksWithTheirPeaks(IndexingState& state, const PeakPlaces& before)
{
    const auto marks = std::exchange(state.FixedMarks, {});
    const int last = std::min(PeakList.Count(), MostFixedPeaks);
    for (int old = 1; old <= MostFixedPeaks && old <= int(before.size()); ++old) {
        if (!marks[std::size_t(old)])
            continue;
        const auto& [angle, tag] = before[std::size_t(old - 1)];
        for (int now = 1; now <= last; ++now)
            if (PeakList[now].TwoTheta == angle && PeakList[now].Tag == tag)
                state.FixedMarks[std::size_t(now)] = true;
    }
}

bool SetFixedIndices(IndexingState& state, int row, Miller hkl)
{
    constexpr int Beyond = 10;
    const auto inRange = [](int index) { return index > -Beyond && index < Beyond; };
    if (!Refl.Has(row) || (hkl.H == 0 && hkl.K == 0 && hkl.L == 0) || !inRange(hkl.H) || !inRange(hkl.K) ||
        !inRange(hkl.L))
        return false;
    if (!CarriesFixedIndices(state, row))
        return false;
    ReflRec& r = Refl[row];
    PeakRec& peak = PeakList[r.PeakIndex];
    std::tie(peak.H, peak.K, peak.L) = std::tie(hkl.H, hkl.K, hkl.L);
    std::tie(r.H, r.K, r.L) = std::tie(hkl.H, hkl.K, hkl.L);
    Notify(Changed::Peaks);
    return true;
}

QString IndexingDepthText(const CellRec& options)
{
    static const std::array<ResText, 4> Depths{Str::RapidIndexing, Str::RoutineIndexing, Str::ExtensiveIndexing,
                                               Str::ExhaustiveIndexing};
    return GetResText(Depths[std::size_t(std::clamp(int(options.Depth), 0, 3))]);
}

const CellRec& ReportedIndexingOptions(const IndexingState& state)
{
    return state.RunOptions ? *state.RunOptions : Cell;
}

float ReportedAngleLimit(const IndexingState& state, float angleLimit)
{
    return state.RunOptions ? state.AngleLimit : angleLimit;
}

QStringList IndexingReportLines(IndexingState& state, float angleLimit, bool detailed)
{
    constexpr int BriefHits = 12;
    QStringList lines{PeakSearchLine()};
    if (!MacroRunning)
        lines << ScanInfoLine();
    const CellRec& options = ReportedIndexingOptions(state);
    lines << "PROC: " + IndexingDepthText(options) + ", " + GetResText(Str::ErrorWindow) + " " +
                 FormatNum(options.ErrWindow, 2) + ", " + GetResText(Str::MaximumCell) + " " +
                 QString::number(options.MaxCell) + ", " + GetResText(Str::FomCutoffLabel) + " " +
                 QString::number(options.FomCutoff) + ", " + GetResText(Str::AngleLimit) + " " +
                 QString::number(std::nearbyint(ReportedAngleLimit(state, angleLimit)));
    const Table hits = HitTable(state, false);
    const QStringList hitLines = TableLines(hits);
    const int shown = detailed ? state.Hits.Count() : std::min(state.Hits.Count(), BriefHits);
    const int selected = state.SelHit;
    // The reflections of each hit are made in turn, which takes a while with many hits; ESC does not cut the report.
    std::optional<Progress> gauge;
    if (detailed)
        gauge.emplace(WorkingText());
    for (int i = 1; i <= shown; ++i) {
        const QString number = QString::number(i).rightJustified(2, u'0') + "=";
        if (i == 1 || detailed)
            lines << QString() << number + hitLines.value(0);
        lines << number + hitLines.value(i);
        if (detailed) {
            ShowIndexHit(state, i);
            lines << QString() << TableLines(LineListText(state));
            gauge->Update(i, state.Hits.Count());
        }
    }
    if (detailed && state.Hits.Has(selected))
        ShowIndexHit(state, selected);
    return lines << IndexingDoubts(state);
}

} // namespace kelo
