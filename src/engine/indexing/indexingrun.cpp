#include "engine/indexing/indexingrun.h"

#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/status.h"
#include "engine/indexing/strings.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/macros.h"
#include "engine/model/plotstate.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/processing/calibration/cellrefinement.h"
#include "engine/refdb/cardcell.h"
#include "engine/reports/peakfigures.h"
#include "engine/structures/spacegroups.h"
#include "numlib/cell/metric.h"
#include "numlib/cell/reflections.h"
#include "numlib/indexing/reducedcell.h"
#include "numlib/maths/scalar.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace kelo {

namespace {

constexpr float LowestPeak = 1.0F;  // degrees 2-theta: peaks at or below are no lines
constexpr int FaintPeakPercent = 3; // of the largest area, in a laboratory pattern
constexpr int LastGroupNumber = 230;
constexpr int TrialIndex = 9; // the prototype's reflections
constexpr int TrialLines = 60;
constexpr int EvaluationIndex = 99; // a candidate's reflections: every one up to the last line that judges it
constexpr int EvaluationLines = 2000;
constexpr int RefinementIndex = 10; // the reflections that refine a candidate of high symmetry
constexpr int RefinementLines = 100;
constexpr int HighestFN = 99;
constexpr int ConvincingFom = 20; // a best hit below this, or with a higher F(N), becomes the working cell
constexpr int ConvincingFN = 20;
constexpr int MacroDoneFN = 60;
// The first lines by position, which the search takes; the others confirm the cells that it finds. Thirty lines, those
// of F(N), hold enough lines beside a zone that takes most of the first ones, and the search's time grows quickly
// with their number.
constexpr std::size_t SearchedLines = 30;
// The first lines, up to whose last every reflection of a cell counts in its figures of merit, as in de Wolff's M(20):
// further up a list often holds only the strongest of many reflections, and there only a line without a reflection
// counts against the cell.
constexpr std::size_t JudgedLines = 20;
// The first lines, on which the search solves and develops its lattices first; those that it keeps are developed again
// on every line that it takes, which judge them. Where the cell that the hits show first explains all of those lines,
// the search ends there; otherwise a line of something else among the first ones may have kept the cell from being
// found, and the search solves on all of its lines. A triclinic cell whose first lines lie in one zone needs the
// lines beyond it: its search takes all of them at once.
constexpr std::size_t FirstDevelopedLines = 20;
constexpr int ConfirmIndex = 99; // every reflection up to the last line
constexpr int ConfirmLines = 2000;

bool BestHitExplainsTheSearchedLines(const IndexingState& state);
void OrderHits(const IndexingState& state, std::span<CellRec> hits, CellOrder order);

/// The prototype cells: edges in units of MaxCell.
enum class Prototype { Even, ShortC, ShortAB, ShortA, ShortB };

int OrderingNumber(const SpaceGroupRec& group)
{
    switch (group.CrystalSystem) {
    case CrystalSystem::Hexagonal:
        return std::abs(group.EntryCode);
    case CrystalSystem::Monoclinic:
        return -group.EntryCode;
    default:
        return group.EntryCode;
    }
}

std::vector<LineRec> LinesOf(CellRec cell, double low, double high, int maxIndex, int maxLines)
{
    cell.CellValid = false;
    cell.MergeLines = false;
    return CalcHKL(cell, {.LowDStar = low, .HighDStar = high, .MaxIndex = maxIndex, .MaxLines = maxLines});
}

/// The observed lines as they lie without the candidate's zero offset.
std::vector<ObsLine> WithoutZero(const std::vector<ObsLine>& observed, float zero)
{
    std::vector<ObsLine> lines = observed;
    if (zero == 0)
        return lines;
    for (ObsLine& line : lines) {
        line.DStar = float(ReciprocalD(line.TwoTheta - zero));
        line.DStarSq = line.DStar * line.DStar;
    }
    return lines;
}

/// A limit of 1/d as it lies without the candidate's zero offset, as WithoutZero moves the lines.
float WithoutZero(float dStar, float zero)
{
    return zero == 0 ? dStar : float(ReciprocalD(SinToTwoTheta(dStar * HalfLambda()) - zero));
}

/// The lines that the search takes: the first SearchedLines of the run.
std::span<const ObsLine> SearchedOf(const IndexingState& state)
{
    return std::span(state.Observed).first(std::min(state.Observed.size(), SearchedLines));
}

/// The range of two-theta, in degrees, over which the lines of the search lie; 0 with fewer than two.
double SearchedSpan(const IndexingState& state)
{
    const std::span<const ObsLine> searched = SearchedOf(state);
    if (searched.size() < 2)
        return 0;
    const auto [first, last] = std::ranges::minmax(searched, {}, [](const ObsLine& line) { return line.TwoTheta; });
    return last.TwoTheta - first.TwoTheta;
}

/// The upper 1/d of the reflections that judge a cell by the first `count` lines: half-way between the last of them
/// and the next, or, after the last line of the run, an error window above it. A reflection further up has no line to
/// show it or not, whatever the angle limit.
float ReachOf(const IndexingState& state, std::size_t count, float errWindow)
{
    if (count == 0 || state.Observed.empty())
        return state.InvDMax;
    if (count < state.Observed.size())
        return (state.Observed[count - 1].DStar + state.Observed[count].DStar) / 2;
    const float last = state.Observed.back().DStar;
    return std::min(state.InvDMax, float(last + DStarWindow(errWindow, last, Lambda())));
}

/// The upper 1/d of the search.
float SearchDMax(const IndexingState& state, float errWindow)
{
    return ReachOf(state, std::min(state.Observed.size(), SearchedLines), errWindow);
}

/// The lines that judge a cell: the first JudgedLines of the run.
std::span<const ObsLine> JudgedOf(const IndexingState& state)
{
    return std::span(state.Observed).first(std::min(state.Observed.size(), JudgedLines));
}

/// The upper 1/d of fm: an error window above the last line that judges the cell. The reflections further up are
/// those of the lines that confirm it.
float JudgedDMax(const IndexingState& state, float errWindow)
{
    const std::span<const ObsLine> judged = JudgedOf(state);
    if (judged.empty())
        return state.InvDMax;
    const float last = judged.back().DStar;
    return std::min(state.InvDMax, float(last + DStarWindow(errWindow, last, Lambda())));
}

/// Which of the lines after those of the search the cell leaves without a reflection, over the whole angle range: one
/// flag for each line of the run, none set among the lines of the search.
std::vector<bool> UnconfirmedOf(const IndexingState& state, const CellRec& cell)
{
    std::vector<bool> left(state.Observed.size(), false);
    if (state.Observed.size() <= SearchedLines)
        return left;
    std::vector<double> calc;
    const float low = WithoutZero(SearchDMax(state, cell.ErrWindow), cell.ZeroOffset);
    const float high = WithoutZero(ReachOf(state, state.Observed.size(), cell.ErrWindow), cell.ZeroOffset);
    for (const LineRec& line : LinesOf(cell, low, high, ConfirmIndex, ConfirmLines))
        calc.push_back(1 / double(line.D));
    std::ranges::sort(calc);
    for (std::size_t i = SearchedLines; i < state.Observed.size(); ++i) {
        const ObsLine& obs = state.Observed[i];
        const double x = cell.ZeroOffset == 0 ? obs.DStar : ReciprocalD(obs.TwoTheta - cell.ZeroOffset);
        const double window = DStarWindow(cell.ErrWindow, x, Lambda());
        const auto at = std::ranges::lower_bound(calc, x - window);
        left[i] = at == calc.end() || *at > x + window;
    }
    return left;
}

/// The lines after those of the search that the cell leaves without a reflection.
int UnconfirmedLines(const IndexingState& state, const CellRec& cell)
{
    return int(std::ranges::count(UnconfirmedOf(state, cell), true));
}

/// Reflections where the peaks of a cell with that zero offset lie, which F(N) compares with the peaks' own angles.
std::vector<LineRec> AtMeasuredAngles(const std::vector<LineRec>& lines, float zero)
{
    std::vector<LineRec> shifted = lines;
    if (zero != 0)
        for (LineRec& line : shifted)
            line.D = float(1 / ReciprocalD(SinToTwoTheta(HalfLambda() / line.D) + zero));
    return shifted;
}

struct Run {
    IndexingState& State;
    CellRec Control;
    QString Title = WorkingText();
    Progress Gauge{Title};
    int Planned = 1;
    int Done = 0;
    int Calls = 1;               // of the library, for the space group under way
    int CallsDone = 0;           // of those
    double CallShare = 0;        // of the call under way, as the library reports it
    IndexCache Lattices;         // the space groups of a system share them
    int ExtraMisses = 0;         // lines of something else that the search allows beyond those of its depth
    bool FirstLinesOnly = false; // the search solves on the first FirstDevelopedLines

    double Share() const { return std::min(1.0, (Done + (CallsDone + CallShare) / std::max(Calls, 1)) / Planned); }

    int RunIndexCell(Prototype prototype)
    {
        const float m = float(Control.MaxCell);
        const float q = m / 4;
        static constexpr std::array<std::array<float, 3>, 5> Shapes{
            {{1, 1, 1}, {1, 1, 0.25F}, {0.25F, 0.25F, 1}, {0.25F, 1, 1}, {1, 0.25F, 1}}};
        const auto& shape = Shapes[std::size_t(prototype)];
        // A search that stops at its best cell leaves that cell in the control record: each prototype starts afresh.
        const CrystalSystem system = Control.CrystalSystem;
        Control.Lengths = {shape[0] == 1 ? m : q, shape[1] == 1 ? m : q, shape[2] == 1 ? m : q};
        Control.Angles = {90, system == CrystalSystem::Monoclinic ? 100.0F : 90.0F,
                          system == CrystalSystem::Hexagonal ? 120.0F : 90.0F};
        std::vector<Miller> trials;
        const float high = SearchDMax(State, Control.ErrWindow);
        // The reflections of the prototype's lattice, by the centring of the group: the groups of one centring share
        // them, and the lattices that the search finds with them, and each applies its own conditions to those.
        CellRec lattice = Control;
        std::fill(lattice.ReflConditions.begin() + 1, lattice.ReflConditions.end(), 0);
        // A monoclinic cell centred on A is one centred on C with a and c exchanged, which the prototype's equal edges
        // leave alike, and every group takes a monoclinic lattice in its reduced mesh of a and c: both centrings take
        // the lattices found with the reflections of the one.
        constexpr int CentredA = 1;
        constexpr int CentredC = 3;
        if (system == CrystalSystem::Monoclinic && lattice.ReflConditions[0] == CentredA)
            lattice.ReflConditions[0] = CentredC;
        for (const LineRec& line : LinesOf(lattice, 0, high, TrialIndex, TrialLines))
            trials.push_back(line.Hkl());
        Control.LineCount = int(trials.size());
        Control.Fom = SearchFomCutoff;
        Control.TwoThetaLo = State.InvDMin;
        Control.TwoThetaHi = high;
        // With every space group searched, a call gives the list its best cell by the library's fm and, where
        // another is better by the figure that orders the hits, that one too: the library offers its candidates, by
        // rising fm, and the run judges each. A triclinic search is one call, whose lattices of chance, smaller
        // cells that the error window lets index the lines, often come first by both: it gives the next by the
        // figure as well.
        const bool bestOfCall = State.SGChoice == 0;
        std::optional<CellRec> first;
        std::optional<CellRec> best;
        std::optional<CellRec> next; // the second by the figure
        // A second search that allows one more line of something else offers only the cells that the first could not:
        // those that leave more of its lines unindexed than the first allowed, and the figure of merit leaves free.
        const auto offered = [&](const CellRec& judged) {
            return ExtraMisses == 0 ||
                   judged.Unindexed - UnconfirmedLines(State, judged) >
                       AllowedUnindexed(judged.Depth, SearchedOf(State).size(), judged.CrystalSystem);
        };
        const auto callback = [&] {
            if (CellRec judged = Control; IsCandidate(judged) && JudgeCandidate(State, judged) && offered(judged)) {
                if (!bestOfCall) {
                    StoreHit(State, judged);
                } else {
                    if (!first)
                        first = judged;
                    if (!best || HitFigure(judged) < HitFigure(*best) ||
                        (HitFigure(judged) == HitFigure(*best) && judged.Fom < best->Fom)) {
                        if (best)
                            next = best;
                        best = judged;
                    } else if (!next || HitFigure(judged) < HitFigure(*next)) {
                        next = judged;
                    }
                }
            }
            if (!Gauge.Update(Share()) || State.Run != IndexRunState::Running)
                Control.Fom = -1;
        };
        CallShare = 0;
        const int result =
            IndexCell(callback, Control,
                      {.Choice = bestOfCall ? 1 : State.SGChoice,
                       .Trials = trials,
                       .Observed = SearchedOf(State),
                       .Wavelength = Lambda(),
                       .Cache = &Lattices,
                       .Share = &CallShare,
                       .Judged = JudgedLines,
                       .ExtraMisses = ExtraMisses,
                       .Searched = FirstLinesOnly && system != CrystalSystem::Triclinic ? FirstDevelopedLines : 0});
        CallShare = 0;
        ++CallsDone;
        if (first && result == 0) {
            StoreHit(State, *first);
            if (HitFigure(*best) < HitFigure(*first))
                StoreHit(State, *best);
            if (next && system == CrystalSystem::Triclinic)
                StoreHit(State, *next);
        }
        if (result != 0)
            State.Run = IndexRunState::Stopped;
        else if (MacroRunning && !State.Hits.Empty() && State.Hits[1].FN > MacroDoneFN)
            State.Run = IndexRunState::MacroDone;
        return result;
    }

    void IndexSystem()
    {
        for (const int g : SearchedGroups(Control.CrystalSystem)) {
            if (State.SGChoice > 0 && g != State.SGChoice)
                continue;
            const CrystalSystem system = Control.CrystalSystem;
            SetSpaceGroup(Control, g);
            Control.CrystalSystem = system;
            const bool flat = system == CrystalSystem::Hexagonal || system == CrystalSystem::Tetragonal;
            const bool oblong = system == CrystalSystem::Orthorhombic || system == CrystalSystem::Monoclinic;
            Calls = int(Control.Depth) > 1 && (flat || oblong) ? 3 : 1;
            CallsDone = 0;
            if (RunIndexCell(Prototype::Even) != 0 || State.Run != IndexRunState::Running)
                return;
            if (int(Control.Depth) > 1) {
                if (flat && (RunIndexCell(Prototype::ShortC) != 0 || RunIndexCell(Prototype::ShortAB) != 0))
                    return;
                if (oblong && (RunIndexCell(Prototype::ShortA) != 0 || RunIndexCell(Prototype::ShortB) != 0))
                    return;
            }
            ++Done;
            CallsDone = 0;
            if (!Gauge.Update(Share()))
                State.Run = IndexRunState::Stopped;
        }
    }
};

bool Convincing(const IndexingState& state)
{
    return !state.Hits.Empty() && (state.Hits[1].Fom < ConvincingFom || state.Hits[1].FN > ConvincingFN);
}

} // namespace

int MinPeaksFor(int systemIndex)
{
    return systemIndex == 0 ? 2 : systemIndex == 1 || systemIndex == 2 ? 4 : 6;
}

CrystalSystem SystemOfIndex(int systemIndex)
{
    return CrystalSystem(systemIndex == 0 ? 0 : systemIndex + 1);
}

bool IsDuplicateSG(int first, int g)
{
    const SpaceGroupRec& group = SpaceGroupTable[g];
    for (int j = g - 1; j >= std::max(first, 1); --j) {
        const SpaceGroupRec& other = SpaceGroupTable[j];
        if (other.LaueCode == group.LaueCode && other.Conditions == group.Conditions)
            return true;
    }
    return false;
}

std::vector<int> SearchedGroups(CrystalSystem system)
{
    ReadSGTable();
    std::vector<int> groups;
    int last = 0;
    int first = 0;
    for (int g = 1; g <= SpaceGroupCount(); ++g) {
        const SpaceGroupRec& group = SpaceGroupTable[g];
        if (group.CrystalSystem != system)
            continue;
        const int number = OrderingNumber(group);
        if (number <= last || number > LastGroupNumber)
            continue;
        if (first == 0)
            first = g;
        last = number;
        if (!IsDuplicateSG(first, g))
            groups.push_back(g);
    }
    return groups;
}

int FaintPeakArea()
{
    if (PlotState.AnodeIndex >= UserAnode)
        return 0;
    int largest = 0;
    for (const PeakRec& peak : PeakList)
        if (peak.Tag == 0)
            largest = std::max(largest, peak.Area);
    return int(std::lround(double(largest) * FaintPeakPercent / 100));
}

std::vector<bool> PeaksTakenAsLines()
{
    // A peak nearer to a stronger one than their width resolves is a top of its noise. The search finds such tops
    // where the counts are scaled up, which makes their noise look smaller than it is.
    const int faint = FaintPeakArea();
    std::vector<bool> taken(std::size_t(PeakList.Count()) + 1);
    for (int i = 1; i <= PeakList.Count(); ++i) {
        const PeakRec& peak = PeakList[i];
        taken[std::size_t(i)] = peak.TwoTheta > LowestPeak && peak.Tag == 0 && peak.Area >= faint;
    }
    for (int i = 1; i <= PeakList.Count(); ++i) {
        const PeakRec& peak = PeakList[i];
        if (!taken[std::size_t(i)])
            continue;
        // A listed peak without a width is a line as it stands.
        // The stronger peak must be a line itself: a spike too faint to be one leaves the peak that it sits on a line.
        const auto isTopOf = [&](const PeakRec& other) {
            return &other != &peak && other.Tag == 0 && other.Area >= faint && other.NetHeight() > peak.NetHeight() &&
                   std::abs(other.TwoTheta - peak.TwoTheta) < ResolvedShare * other.FWHM;
        };
        taken[std::size_t(i)] = std::ranges::none_of(PeakList, isTopOf);
    }
    return taken;
}

std::vector<ObsLine> ObservedLines(float angleLimit, const std::array<bool, MostFixedPeaks + 1>& fixedMarks)
{
    const float scale = PeakAreaPct(0).Height;
    const std::vector<bool> taken = PeaksTakenAsLines();
    std::vector<ObsLine> lines;
    for (int i = 1; i <= PeakList.Count(); ++i) {
        const PeakRec& peak = PeakList[i];
        if (peak.TwoTheta > angleLimit)
            break;
        if (!taken[std::size_t(i)])
            continue;
        ObsLine line{.Intensity = std::clamp(Scalar::Nearest(scale * float(peak.NetHeight())), 1, 100),
                     .DStar = float(ReciprocalD(peak.TwoTheta)),
                     .TwoTheta = peak.TwoTheta};
        line.DStarSq = line.DStar * line.DStar;
        if (i <= MostFixedPeaks && fixedMarks[std::size_t(i)] && (peak.H != 0 || peak.K != 0 || peak.L != 0)) {
            line.Fixed = true;
            line.FixedHkl = {peak.H, peak.K, peak.L};
        }
        lines.push_back(line);
    }
    return lines;
}

IndexingOutcome RunIndexing(IndexingState& state, const IndexOptions& options)
{
    state.Run = IndexRunState::Running;
    state.SGChoice = options.SGChoice;
    state.AngleLimit = options.AngleLimit;
    state.Observed = ObservedLines(options.AngleLimit, state.FixedMarks);
    CellRec control = options.Cell;
    control.ZeroOffset = 0;
    control.Displacement = 0;
    control.MergeLines = false;
    control.CellValid = false;
    control.RefineZero = false;
    control.RefineDisplacement = false;

    int highest = -1;
    for (int i = 0; i < 6; ++i)
        if (control.SystemOn[std::size_t(i)])
            highest = i;
    IndexingOutcome outcome = IndexingOutcome::NewHits;
    if (int(state.Observed.size()) < MinPeaksFor(highest)) {
        ShowMsg(Str::TooFewPeaksToIndex, Msg::Critical);
        outcome = IndexingOutcome::TooFewPeaks;
    } else {
        state.InvDMax = float(ReciprocalD(options.AngleLimit));
        state.InvDMin = float(ReciprocalD(CurrentScan.StartAngle));
        control.ReflConditions = {};
        control.LaueCode = LaueClass::None;
        // A cell that takes the place of lower descriptions of its lattice is new though the list does not grow, and
        // one that takes the last place of a full list too; a better description of a cell that was there is not.
        const std::vector<CellRec> before(state.Hits.begin(), state.Hits.end());
        // A search of triclinic cells alone takes long enough to say what it does.
        const bool triclinicOnly = std::ranges::count(control.SystemOn, true) == 1 && control.SystemOn[std::size_t(5)];
        Run run{.State = state,
                .Control = control,
                .Title = triclinicOnly ? QString(Str::TriclinicIndexing) : WorkingText()};
        int planned = 0;
        for (int i = 0; i < 6; ++i)
            if (control.SystemOn[std::size_t(i)])
                for (const int g : SearchedGroups(SystemOfIndex(i)))
                    planned += state.SGChoice == 0 || g == state.SGChoice ? 1 : 0;
        run.Planned = std::max(planned, 1);
        const auto searchSystems = [&] {
            for (int i = 0; i < 6 && state.Run == IndexRunState::Running; ++i)
                if (control.SystemOn[std::size_t(i)]) {
                    run.Control.CrystalSystem = SystemOfIndex(i);
                    run.IndexSystem();
                }
        };
        const bool beyondTriclinic = std::ranges::any_of(std::span(control.SystemOn).first(5), std::identity{});
        run.FirstLinesOnly = state.Observed.size() > FirstDevelopedLines && beyondTriclinic;
        const NumberedList<CellRec> hitsBefore = state.Hits;
        const int selectedBefore = state.SelHit;
        searchSystems();
        // The hits of the first lines stand where their best cell explains every line that the search takes; otherwise
        // the search starts again on all of those lines, with the hits that were there before it.
        const bool ended = state.Run == IndexRunState::Running || state.Run == IndexRunState::MacroDone;
        if (run.FirstLinesOnly && ended && !BestHitExplainsTheSearchedLines(state)) {
            state.Hits = hitsBefore;
            state.SelHit = selectedBefore;
            state.Run = IndexRunState::Running;
            run.Control = control;
            run.Planned += std::max(planned, 1);
            run.FirstLinesOnly = false;
            searchSystems();
        }
        run.FirstLinesOnly = false;
        // A line or two of something else among the first lines can keep the cell from the search. Where the run
        // finds no cell that convinces, and its best leaves lines unindexed as lines of something else do, it searches
        // again on all of its lines allowing one line more of something else, and the figure of merit judges what that
        // adds to the hits.
        if (state.Run == IndexRunState::Running && !Convincing(state) &&
            (state.Hits.Empty() || state.Hits[1].Unindexed > 0)) {
            run.ExtraMisses = 1;
            run.Planned += std::max(planned, 1);
            searchSystems();
        }
        run.Gauge.End();
        if (state.Run == IndexRunState::Stopped) {
            ShowStatus(Status::Logged, Str::IndexingCancelled);
            outcome = IndexingOutcome::Cancelled;
        } else if (std::ranges::all_of(state.Hits, [&](const CellRec& hit) {
                       return std::ranges::any_of(before, [&](const CellRec& old) { return IsSameCell(hit, old); });
                   })) {
            ShowStatus(Status::Logged, Str::NoNewCell);
            outcome = IndexingOutcome::NothingNew;
        }
    }
    if (Convincing(state)) {
        Cell = state.Hits[1];
        Cell.SystemOn = options.Cell.SystemOn;
    }
    state.Run = IndexRunState::Idle;
    return outcome;
}

void RefineCandidate(const IndexingState& state, CellRec& candidate)
{
    CellRec cell = candidate;
    const std::vector<LineRec> lines = LinesOf(cell, state.InvDMin, state.InvDMax, RefinementIndex, RefinementLines);
    Refl = SetReflLines(lines);
    CalibSet.MatchCount = -CalibratePeakList(cell, Refl);
    cell.TwoThetaLo = CurrentScan.StartAngle;
    cell.TwoThetaHi = state.AngleLimit;
    if (RefineCell(cell, Refl)) {
        candidate.Lengths = cell.Lengths;
        candidate.Angles = cell.Angles;
        CalcVolume(candidate);
    }
    Refl.Clear();
    CalibSet.MatchCount = 0;
}

bool IsSameCell(const CellRec& w, const CellRec& h)
{
    if (w.SpaceGroup != h.SpaceGroup)
        return false;
    constexpr float Tolerance = 0.1F;
    const auto& a = w.Lengths;
    const auto& b = h.Lengths;
    const auto below = [&](int i, int j) { return std::abs(a[std::size_t(i)] - b[std::size_t(j)]) < Tolerance; };
    switch (w.CrystalSystem) {
    case CrystalSystem::Orthorhombic:
    case CrystalSystem::Triclinic: {
        static constexpr std::array<std::array<int, 3>, 6> Orders{
            {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}}};
        return std::ranges::any_of(
            Orders, [&](const std::array<int, 3>& o) { return below(0, o[0]) && below(1, o[1]) && below(2, o[2]); });
    }
    case CrystalSystem::Monoclinic:
        if (std::abs(a[1] - b[1]) > Tolerance)
            return false;
        return (below(0, 0) && below(2, 2)) || (below(0, 2) && below(2, 0));
    default:
        return std::abs(a[0] - b[0]) <= Tolerance && std::abs(a[1] - b[1]) <= Tolerance &&
               std::abs(a[2] - b[2]) <= Tolerance;
    }
}

namespace {

/// What judges a cell over the lines of the search: its reflections, with every one up to the lines that judge the
/// cell and further up those that explain a line, and the searched lines as the cell's zero offset puts them.
struct SearchedJudgement {
    std::vector<LineRec> Lines;
    std::vector<ObsLine> Observed;
    float JudgedLimit = 0;
    float Limit = 0;
};

SearchedJudgement JudgementOf(const IndexingState& state, const CellRec& w)
{
    const std::span<const ObsLine> searched = SearchedOf(state);
    const float limit = WithoutZero(SearchDMax(state, w.ErrWindow), w.ZeroOffset);
    return {.Lines = LinesOf(w, state.InvDMin, ReflectionReach(w.ErrWindow, limit, Lambda()), EvaluationIndex,
                             EvaluationLines),
            .Observed = WithoutZero(std::vector<ObsLine>(searched.begin(), searched.end()), w.ZeroOffset),
            .JudgedLimit = WithoutZero(JudgedDMax(state, w.ErrWindow), w.ZeroOffset),
            .Limit = limit};
}

/// fm of a cell over the lines of the search, as the run judges a candidate; `explained`, where given, receives the
/// searched lines that its reflections explain.
void JudgeBySearchedLines(CellRec& w, const SearchedJudgement& judged, std::vector<bool>* explained = nullptr)
{
    CalcFMM(w, judged.Lines, judged.Observed, Lambda(),
            AllowedUnindexed(w.Depth, judged.Observed.size(), w.CrystalSystem), judged.JudgedLimit, explained);
}

/// Which lines of the run a hit leaves without a reflection, the lines of the search as fm judges them and the later
/// ones as they confirm it.
std::vector<bool> LinesLeft(const IndexingState& state, const CellRec& hit)
{
    CellRec cell = hit;
    std::vector<bool> explained;
    JudgeBySearchedLines(cell, JudgementOf(state, cell), &explained);
    std::vector<bool> left = UnconfirmedOf(state, cell);
    for (std::size_t i = 0; i < explained.size() && i < left.size(); ++i)
        left[i] = !explained[i];
    return left;
}

/// How far the edges of two cells that index the same lines, refined apart, may lie from a lattice and its multiple:
/// a cell with few reflections at high angles is refined less closely than the error window's share.
constexpr double SupercellTolerance = 0.005;
constexpr int LargestSupercell = 8;
/// A multiple's spare reflections explain a line of something else now and then: it must explain at least two lines
/// more than its cell, and as many would fall within the windows of its extra reflections by chance only this seldom.
constexpr int FewestLinesExplained = 2;
constexpr double ChanceOfTheLinesExplained = 0.01;

/// The chance that at least `explained` of `left` lines fall within windows that cover the share `covered` of the
/// angles.
double ChanceOfExplaining(int explained, int left, double covered)
{
    double chance = 0;
    for (int k = explained; k <= left; ++k)
        chance += std::exp(std::lgamma(left + 1.0) - std::lgamma(k + 1.0) - std::lgamma(left - k + 1.0) +
                           k * std::log(covered) + (left - k) * std::log1p(-covered));
    return chance;
}

/// Of a cell and a multiple of it, the multiple explains every line that the cell does. Where it also explains lines
/// that the cell leaves unindexed, more of them than its extra reflections would by chance, those lines are the
/// lattice's own, not lines of something else, and the multiple goes above the cell, however much lower its figure
/// for the spare reflections.
void SupercellsAboveTheirCells(const IndexingState& state, std::span<CellRec> hits)
{
    const double span = SearchedSpan(state);
    if (span <= 0)
        return;
    std::vector<std::optional<CellConstants>> lattices;
    lattices.reserve(hits.size());
    for (const CellRec& hit : hits)
        lattices.push_back(LatticeOf(hit));
    // A group with conditions leaves lines of its own lattice without reflections; the lattice leaves only those
    // lines that none of its hits explains.
    const auto leastLeft = [&](std::size_t i) {
        const CellRec* least = &hits[i];
        for (std::size_t k = 0; k < hits.size(); ++k)
            if (hits[k].Unindexed < least->Unindexed && lattices[k] &&
                SameReducedCell(*lattices[k], *lattices[i], SupercellTolerance, SupercellTolerance))
                least = &hits[k];
        return *least;
    };
    const auto explainsItsOwnLines = [&](const CellRec& super, const CellRec& cell) {
        const int explained = cell.Unindexed - super.Unindexed;
        if (explained < FewestLinesExplained)
            return false;
        const int extra = std::max(0, super.LineCount - cell.LineCount);
        const double covered = std::min(1.0, extra * 2 * double(super.ErrWindow) / span);
        return covered < 1 && ChanceOfExplaining(explained, cell.Unindexed, covered) < ChanceOfTheLinesExplained;
    };
    for (std::size_t j = 1; j < hits.size(); ++j)
        for (std::size_t i = 0; i < j; ++i)
            if (lattices[i] && lattices[j] && hits[i].Unindexed - hits[j].Unindexed >= FewestLinesExplained &&
                explainsItsOwnLines(hits[j], leastLeft(i)) &&
                SupercellMultiple(*lattices[j], *lattices[i], SupercellTolerance, LargestSupercell) > 0) {
                const auto at = std::ptrdiff_t(i);
                const auto from = std::ptrdiff_t(j);
                std::rotate(hits.begin() + at, hits.begin() + from, hits.begin() + from + 1);
                std::rotate(lattices.begin() + at, lattices.begin() + from, lattices.begin() + from + 1);
                break;
            }
}

/// Of two hits, the higher explains lines that the lower leaves unindexed only with more reflections that meet no
/// line, and no more of them than its extra reflections would catch by chance: those lines are lines of something
/// else that its spare reflections happen to meet, and the lower cell, which explains its own lines more closely,
/// goes above it.
void ChanceCellsBelowTheCellsTheyPass(const IndexingState& state, std::span<CellRec> hits)
{
    const double span = SearchedSpan(state);
    if (span <= 0)
        return;
    const auto byChance = [&](const CellRec& higher, const CellRec& cell) {
        const int explained = cell.Unindexed - higher.Unindexed;
        if (explained <= 0 || higher.Unmatched <= cell.Unmatched || cell.Fom >= higher.Fom)
            return false;
        const int extra = std::max(0, higher.LineCount - cell.LineCount);
        const double covered = std::min(1.0, extra * 2 * double(higher.ErrWindow) / span);
        return explained <= covered * cell.Unindexed;
    };
    for (std::size_t j = 1; j < hits.size(); ++j)
        for (std::size_t i = 0; i < j; ++i)
            if (byChance(hits[i], hits[j])) {
                const auto at = std::ptrdiff_t(i);
                const auto from = std::ptrdiff_t(j);
                std::rotate(hits.begin() + at, hits.begin() + from, hits.begin() + from + 1);
                break;
            }
}

/// Whether `better` explains lines that `cell` leaves unindexed with no more reflections that meet no line. The lines
/// a cell may leave cost nothing, so its figure may still be the better one, lifted by the F(N) of fewer reflections
/// or by an fm that only its fewer lines make more precise; but lines that another cell explains besides the rest,
/// with no reflection to spare for them, are no lines of something else.
bool ExplainsMoreOfTheLines(const CellRec& better, const CellRec& cell)
{
    return better.Unindexed < cell.Unindexed && better.Unmatched <= cell.Unmatched;
}

/// Each hit goes above the first hit above it that leaves lines it explains, as ExplainsMoreOfTheLines says, where
/// every line that it leaves the other leaves too: it explains the other's lines besides the rest. A cell that leaves
/// fewer lines but lines that the other explains explains other lines, not more of them. Where that holds of one hit
/// over a second and of the second over a third, it holds of the first over the third, so no hit ends below one that
/// explains more of its lines.
void CellsThatExplainMoreAbove(const IndexingState& state, std::span<CellRec> hits)
{
    // The lines that each hit leaves, found where they are asked for.
    std::vector<std::optional<std::vector<bool>>> left(hits.size());
    const auto leftBy = [&](std::size_t k) -> const std::vector<bool>& {
        if (!left[k])
            left[k] = LinesLeft(state, hits[k]);
        return *left[k];
    };
    const auto besidesTheRest = [&](std::size_t better, std::size_t cell) {
        const std::vector<bool>& leftByBetter = leftBy(better);
        const std::vector<bool>& leftByCell = leftBy(cell);
        for (std::size_t k = 0; k < leftByBetter.size() && k < leftByCell.size(); ++k)
            if (leftByBetter[k] && !leftByCell[k])
                return false;
        return true;
    };
    for (std::size_t j = 1; j < hits.size(); ++j)
        for (std::size_t i = 0; i < j; ++i)
            if (ExplainsMoreOfTheLines(hits[j], hits[i]) && besidesTheRest(j, i)) {
                const auto at = std::ptrdiff_t(i);
                const auto from = std::ptrdiff_t(j);
                std::rotate(hits.begin() + at, hits.begin() + from, hits.begin() + from + 1);
                std::rotate(left.begin() + at, left.begin() + from, left.begin() + from + 1);
                break;
            }
}

void OrderHits(const IndexingState& state, std::span<CellRec> hits, CellOrder order)
{
    if (hits.size() < 2)
        return;
    SortRecHKL(order, hits);
    if (order == CellOrder::Fom) {
        CellsThatExplainMoreAbove(state, hits);
        ChanceCellsBelowTheCellsTheyPass(state, hits);
        SupercellsAboveTheirCells(state, hits);
    }
}

/// Whether the hit that the list puts first by its figure explains every line that the search takes; the lines after
/// those confirm it as they confirm every cell.
bool BestHitExplainsTheSearchedLines(const IndexingState& state)
{
    if (state.Hits.Empty())
        return false;
    std::vector<CellRec> hits(state.Hits.begin(), state.Hits.end());
    OrderHits(state, hits, CellOrder::Fom);
    return hits.front().Unindexed == UnconfirmedLines(state, hits.front());
}

} // namespace

void SortHits(IndexingState& state, CellOrder order)
{
    state.SortKey = order;
    OrderHits(state, state.Hits.Items(), order);
}

namespace {

/// Whether two cells, of any systems, describe one lattice as far as the lines up to the angle limit can tell.
bool OneLattice(const IndexingState& state, const CellRec& x, const CellRec& y)
{
    const std::optional<CellConstants> a = LatticeOf(x);
    const std::optional<CellConstants> b = LatticeOf(y);
    if (!a || !b)
        return false;
    // The relative error of 1/d that the error window allows at the angle limit, cot(theta) d(theta). Two cells that
    // both index the lines within the window may differ by twice that.
    const double sine = std::min(1.0, double(state.InvDMax) * HalfLambda());
    const double cosine = std::sqrt(1 - sine * sine);
    const double tolerance = sine > 0 ? x.ErrWindow * Scalar::Radian * cosine / sine : 0;
    return SameReducedCell(*a, *b, tolerance, tolerance);
}

} // namespace

bool IsCandidate(const CellRec& w)
{
    // Otherwise a stop, a new stage or a step of the search, which the run's call back shows on the gauge.
    return w.Fom >= 0 && w.Fom != IndexStageBegin && w.Fom < SearchFomCutoff;
}

bool JudgeCandidate(const IndexingState& state, CellRec& w)
{
    if (w.CrystalSystem < CrystalSystem::Orthorhombic)
        RefineCandidate(state, w);
    w.TwoThetaLo = state.InvDMin;
    w.TwoThetaHi = state.InvDMax;
    // fm over the lines of the search, with every reflection up to the lines that judge the cell and further up those
    // that explain a line; the lines after the search confirm the cell: a right one explains most of them, even where
    // the pattern holds lines of something else, and a cell of chance few. It may leave as many unindexed as the
    // search allows among as many lines, or half of them.
    const SearchedJudgement judged = JudgementOf(state, w);
    const auto below = [&](float top) {
        std::vector<LineRec> within;
        std::ranges::copy_if(judged.Lines, std::back_inserter(within),
                             [&](const LineRec& line) { return 1 / line.D <= top; });
        return within;
    };
    w.LineCount = int(below(judged.Limit).size());
    CalcVolume(w);
    JudgeBySearchedLines(w, judged);
    const int unconfirmed = UnconfirmedLines(state, w);
    w.Unindexed = w.Unindexed + unconfirmed;
    const std::size_t later = state.Observed.size() - judged.Observed.size();
    const bool confirmed =
        unconfirmed <= AllowedUnindexed(w.Depth, later, w.CrystalSystem) || std::size_t(2 * unconfirmed) <= later;
    // A lattice keeps one description, that of the highest symmetry in which it was found.
    const bool higher = std::ranges::any_of(state.Hits, [&](const CellRec& hit) {
        return hit.CrystalSystem < w.CrystalSystem && OneLattice(state, hit, w);
    });
    // F(N) by the lines that judge the cell, whose reflections the list holds nearly all.
    CellFigureOfMerit(w, AtMeasuredAngles(below(judged.JudgedLimit), w.ZeroOffset));
    w.FN = std::min(w.FN, HighestFN);
    return HitFigure(w) <= w.FomCutoff && confirmed && !higher;
}

void StoreHit(IndexingState& state, const CellRec& w)
{
    // A cell takes the place of the same cell, or of the last of a full list, by the figure that keeps and orders the
    // hits.
    const int f = HitFigure(w);
    bool added = false;
    for (CellRec& hit : state.Hits)
        if (IsSameCell(w, hit)) {
            if (f >= HitFigure(hit))
                return;
            hit = w;
            added = true;
            break;
        }
    if (!added) {
        if (state.Hits.Count() < MaxIndexHits)
            state.Hits.Add(w);
        else if (f < HitFigure(state.Hits.Last()))
            state.Hits.Last() = w;
        else
            return;
    }
    state.Hits.RemoveIf(
        [&](const CellRec& hit) { return hit.CrystalSystem > w.CrystalSystem && OneLattice(state, hit, w); });
    state.SelHit = std::min(state.SelHit, state.Hits.Count());
    SortHits(state, state.SortKey);
}

void SaveCell(IndexingState& state, CellRec& w, bool keepControl)
{
    if (!IsCandidate(w))
        return;
    const CellRec control = w;
    if (JudgeCandidate(state, w))
        StoreHit(state, w);
    if (keepControl)
        w = control;
}

} // namespace kelo
