#include "engine/indexing/indexingrun.h"

#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/status.h"
#include "engine/indexing/hitlines.h"
#include "engine/indexing/runlines.h"
#include "engine/indexing/strings.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/macros.h"
#include "engine/model/plotstate.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/processing/calibration/cellrefinement.h"
#include "engine/refdb/cardcell.h"
#include "engine/structures/spacegroups.h"
#include "numlib/cell/metric.h"
#include "numlib/cell/reflections.h"
#include "numlib/indexing/indexcell.h"
#include "numlib/indexing/reducedcell.h"
#include "platform/restext.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <ranges>
#include <span>
#include <vector>

namespace kelo {

using namespace indexingrun;

namespace {

constexpr int LastGroupNumber = 230;
constexpr int TrialIndex = 9; // the prototype's reflections
constexpr int TrialLines = 60;
constexpr int ConvincingFom = 20; // a best hit below this, or with a higher F(N), becomes the working cell
constexpr int ConvincingFN = 20;
/// Of the best hit of a list after the search for many lines of something else: a hit this poor leaves the doubt that
/// a search on the lines without those it leaves may settle. A bound chosen on generated laboratories' lists, about
/// half of which stay at it or above, where a convincing hit stays below ConvincingFom.
constexpr int DoubtfulFm = 32;
constexpr int FittingFN = 10; // of a hit that indexes the lines, but for one, in a system that fits them
constexpr int MacroDoneFN = 60;
// The first lines, on which the search solves and develops its lattices first; those that it keeps are developed again
// on every line that it takes, which judge them. Where the cell that the hits show first explains all of those lines,
// the search ends there; otherwise a line of something else among the first ones may have kept the cell from being
// found, and the search solves on all of its lines. A triclinic cell whose first lines lie in one zone needs the
// lines beyond it: its search takes all of them at once.
constexpr std::size_t FirstDevelopedLines = 20;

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

} // namespace

namespace {

/// A cell of an orthorhombic group centred on one face, and the cells of the same edges with the centred face on each
/// of the others: the edges alone do not say which face the lattice centres, and the search finds the lattice in one
/// of them only. As the search does, an edge beyond the maximum cell is taken only where the group forbids every
/// reflection of a spacing beyond it.
std::vector<CellRec> WithCentringOnEachFace(const CellRec& cell)
{
    std::vector<CellRec> cells{cell};
    if (!CentredOnOneFace(cell))
        return cells;
    // Indices up to 4 reach every spacing beyond the maximum cell of edges up to four times it.
    constexpr int BeyondTheMaximumIndex = 4;
    const double widest = 1.0 / std::max(cell.MaxCell, 1);
    for (std::size_t shift = 1; shift < 3; ++shift) {
        CellRec turned = cell;
        for (std::size_t i = 0; i < 3; ++i)
            turned.Lengths[i] = cell.Lengths[(i + shift) % 3];
        if (LinesOf(turned, 0, widest, BeyondTheMaximumIndex, 1).empty())
            cells.push_back(turned);
    }
    return cells;
}

/// The cells that a call of every space group gives the list: its first by fm, its best by the figure that orders the
/// hits where that passes the first, and of a triclinic search the next by the figure too, and the best by the figure
/// of those that meet the lines that the best leaves as their own: a cell of a pseudo-symmetry often comes first by
/// both, and the order of the hits puts the cell of the lattice above it.
struct ChoiceOfCall {
    std::optional<CellRec> First;
    std::optional<CellRec> Best;
    std::optional<CellRec> Next; // the second by the figure
    std::vector<CellRec> Offered;

    void Offer(const CellRec& judged)
    {
        Offered.push_back(judged);
        if (!First)
            First = judged;
        if (!Best || HitFigure(judged) < HitFigure(*Best) ||
            (HitFigure(judged) == HitFigure(*Best) && judged.Fom < Best->Fom)) {
            if (Best)
                Next = Best;
            Best = judged;
        } else if (!Next || HitFigure(judged) < HitFigure(*Next)) {
            Next = judged;
        }
    }

    std::vector<CellRec> Chosen(const IndexingState& state, bool triclinic) const
    {
        std::vector<CellRec> chosen;
        if (!First)
            return chosen;
        chosen.push_back(*First);
        if (HitFigure(*Best) < HitFigure(*First))
            chosen.push_back(*Best);
        if (Next && triclinic)
            chosen.push_back(*Next);
        if (triclinic) {
            const CellRec* fewer = nullptr;
            for (const CellRec& cell : Offered)
                if ((!fewer || HitFigure(cell) < HitFigure(*fewer)) && MeetsTheLinesLeftBy(state, cell, *Best))
                    fewer = &cell;
            if (fewer && std::ranges::none_of(chosen, [&](const CellRec& cell) {
                    return cell.Lengths == fewer->Lengths && cell.Angles == fewer->Angles;
                }))
                chosen.push_back(*fewer);
        }
        // Of a list read without its pattern that may hold many lines of something else, the cell under which the lines
        // are far likelier than under those too: fm and F(N) charge a cell each line of something else that it leaves,
        // and a cell of chance that met every line loosely came first by both in every call, so that the cell that
        // meets most lines within their errors was never among the hits for their order to weigh.
        if (state.ForeignShare && state.Faint.empty())
            if (const CellRec* likeliest = LikeliestAboveThem(state, Offered, chosen))
                chosen.push_back(*likeliest);
        return chosen;
    }
};

struct Run {
    IndexingState& State;
    CellRec Control;
    QString Title = WorkingText();
    Progress Gauge{Title};
    int Planned = 1;
    int Done = 0;
    int Calls = 1;                   // of the library, for the space group under way
    int CallsDone = 0;               // of those
    double CallShare = 0;            // of the call under way, as the library reports it
    IndexCache Lattices;             // the space groups of a system share them
    int ExtraMisses = 0;             // lines of something else that the search allows beyond those of its depth
    bool FirstLinesOnly = false;     // the search solves on the first FirstDevelopedLines
    std::vector<std::size_t> Left;   // with ExtraMisses, the lines that the best cell before it left unindexed
    bool DevelopWithoutLeft = false; // the lattices solved without Left are kept as developed without them
    int LeftByBest = 0;              // with DevelopWithoutLeft, the lines that the best cell before it leaves
    int FomOfBest = 0;               // and its fm
    int FNOfBest = 0;                // and its F(N)
    /// Hits that only the cells offered past the fm gave: the run judges by the others whether to search again.
    std::vector<CellRec> PastTheFm;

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
        if (system == CrystalSystem::Monoclinic && lattice.ReflConditions[0] == CentredOnA)
            lattice.ReflConditions[0] = CentredOnC;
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
        ChoiceOfCall choice;
        ChoiceOfCall byFm; // of the candidates offered by fm alone
        int candidates = 0;
        // A second search that allows one more line of something else offers the cells that the first could not:
        // those that leave more of its lines unindexed than the first allowed, which the figure of merit leaves free.
        // Where the list may hold many lines of something else, it offers those that leave no more as well, but judged
        // as the first search judges them. Its lattices are developed letting a cell leave up to a third of the lines,
        // and among them are cells that the first search's lattices of chance kept from it; but a cell that leaves no
        // more lines than the first search allows is judged by that allowance: judged as where lines of something else
        // are many, it would leave strong lines at no cost and come above cells that the first search judged. A
        // multiple of a hit is left to the trial of the multiples after the searches, which asks that it index lines
        // that its subcell leaves more closely than chance would: offered here, a cell of twice the edge that met every
        // line with its many spare reflections came above the cell.
        const auto multipleOfAHit = [&](const CellRec& cell) {
            constexpr double Tolerance = 0.005; // of the edges of the reduced cells
            constexpr int LargestMultiple = 8;
            const std::optional<CellConstants> lattice = LatticeOf(cell);
            return lattice && std::ranges::any_of(State.Hits, [&](const CellRec& hit) {
                       const std::optional<CellConstants> of = LatticeOf(hit);
                       return of && SupercellMultiple(*lattice, *of, Tolerance, LargestMultiple) > 0;
                   });
        };
        const auto judge = [&](CellRec& judged) {
            const CellRec found = judged;
            if (!IsCandidate(judged) || !JudgeCandidate(State, judged))
                return false;
            if (ExtraMisses == 0 || judged.Unindexed - UnconfirmedLines(State, judged) >
                                        AllowedUnindexed(judged.Depth, SearchedOf(State).size(), judged.CrystalSystem))
                return true;
            if (!State.ForeignShare || multipleOfAHit(judged))
                return false;
            judged = found;
            State.ForeignShare = false;
            const bool kept = JudgeCandidate(State, judged);
            State.ForeignShare = true;
            return kept;
        };
        const auto callback = [&] {
            const bool pastTheFm = IsCandidate(Control) && candidates++ >= MostReportedByFm;
            for (CellRec judged : WithCentringOnEachFace(Control))
                if (judge(judged)) {
                    if (!bestOfCall) {
                        Keep(judged);
                        if (pastTheFm)
                            PastTheFm.push_back(judged);
                    } else {
                        choice.Offer(judged);
                        if (!pastTheFm)
                            byFm.Offer(judged);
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
                       .ManyForeign = State.ForeignShare,
                       .Searched = FirstLinesOnly && system != CrystalSystem::Triclinic ? FirstDevelopedLines : 0,
                       .Left = ExtraMisses > 0 ? std::span<const std::size_t>(Left) : std::span<const std::size_t>(),
                       .DevelopWithoutLeft = DevelopWithoutLeft});
        CallShare = 0;
        ++CallsDone;
        if (result == 0) {
            const bool triclinic = system == CrystalSystem::Triclinic;
            // The cells past the fm stand beside those that the call gives by fm alone, and never in their place.
            const std::vector<CellRec> plain = byFm.Chosen(State, triclinic);
            for (const CellRec& hit : plain)
                Keep(hit);
            for (const CellRec& hit : choice.Chosen(State, triclinic))
                if (std::ranges::none_of(plain, [&](const CellRec& cell) { return IsSameCell(State, hit, cell); })) {
                    Keep(hit);
                    PastTheFm.push_back(hit);
                }
        }
        if (result != 0)
            State.Run = IndexRunState::Stopped;
        else if (MacroRunning && !State.Hits.Empty() && State.Hits[1].FN > MacroDoneFN)
            State.Run = IndexRunState::MacroDone;
        return result;
    }

    /// Stores a hit of a call. The search on the lines without those that the best cell leaves is for the cells that
    /// the searches on every line never built: of those that it gives, a cell enters only where it leaves fewer lines
    /// than that best cell, or as many and beats it by fm and by F(N) alike, and is no multiple of a hit, and it takes
    /// the place of the same cell only where it beats it by fm and by F(N) alike. A cell that leaves as many lines of a
    /// list with lines of something else as a multiple of it that met one of them, and puts the others closer, is by
    /// both figures the better. Developed on fewer lines, a cell of chance kept already meets those lines the closer,
    /// and by the figure that orders the hits, which weighs F(N) four times, it took its own place with a worse fm on
    /// every line; a subcell of the list's cell that left more lines than the best cell came above the cell, and so did
    /// a multiple of it whose spare reflections met the lines of an impurity. Either way the list's own cell went down.
    /// The multiples of a hit are left to the trial of multiples, which asks that they meet the lines that it leaves
    /// more closely than chance would.
    void Keep(const CellRec& hit)
    {
        if (DevelopWithoutLeft) {
            const std::optional<CellConstants> lattice = LatticeOf(hit);
            const double tolerance = std::max(SupercellTolerance, LatticeTolerance(State, hit.ErrWindow));
            const auto multipleOf = [&](const CellRec& kept) {
                const std::optional<CellConstants> of = LatticeOf(kept);
                return lattice && of && SupercellMultiple(*lattice, *of, tolerance, LargestSupercell) > 0;
            };
            const auto notBetter = [&](const CellRec& kept) {
                return IsSameCell(State, hit, kept) && (hit.Fom >= kept.Fom || hit.FN < kept.FN);
            };
            const bool passesTheBest =
                hit.Unindexed < LeftByBest || (hit.Unindexed == LeftByBest && hit.Fom < FomOfBest && hit.FN > FNOfBest);
            if (!passesTheBest || std::ranges::any_of(State.Hits, multipleOf) ||
                std::ranges::any_of(State.Hits, notBetter))
                return;
        }
        StoreHit(State, hit);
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

/// The hits as the cells offered by fm alone left them: cells offered past the fm stand beside them, but do not keep
/// the run from searching again where those leave it unconvinced.
IndexingState ByFmAlone(const IndexingState& state, const std::vector<CellRec>& pastTheFm)
{
    IndexingState alone = state;
    alone.Hits.RemoveIf([&](const CellRec& hit) {
        return std::ranges::any_of(pastTheFm, [&](const CellRec& cell) { return IsSameCell(state, cell, hit); });
    });
    SortHits(alone, alone.SortKey);
    return alone;
}

/// How a cell's reflections meet each line of the search: how far the nearest lies from it, in parts of its window
/// (above 1 where none lies within it), and how many lie within its window.
struct Meetings {
    std::vector<double> Closeness;
    std::vector<int> Within;
};

Meetings MeetingsOf(const IndexingState& state, const CellRec& cell)
{
    const SearchedJudgement judged = JudgementOf(state, cell);
    std::vector<double> reflections;
    for (const LineRec& line : judged.Lines)
        if (line.D > 0)
            reflections.push_back(1 / double(line.D));
    std::ranges::sort(reflections);
    Meetings meetings;
    for (const ObsLine& line : judged.Observed) {
        const double window = DStarWindow(cell.ErrWindow, line.DStar, Lambda());
        meetings.Closeness.push_back(DistanceToNearest(reflections, line.DStar) / window);
        meetings.Within.push_back(int(std::ranges::upper_bound(reflections, line.DStar + window) -
                                      std::ranges::lower_bound(reflections, line.DStar - window)));
    }
    return meetings;
}

/// Whether a cell meets at least half of the lines that it explains within CloseShareOfWindow of their windows, as a
/// cell that puts its lines within their errors does.
bool MeetsItsLinesClose(std::vector<double> closeness)
{
    std::erase_if(closeness, [](double c) { return c > 1; });
    if (closeness.empty())
        return false;
    const auto middle = closeness.begin() + std::ptrdiff_t(closeness.size() / 2);
    std::ranges::nth_element(closeness, middle);
    return *middle <= CloseShareOfWindow;
}

/// How seldom lines of something else must fall as close to a cell's reflections as it meets the lines that another
/// cell leaves, for those lines to be taken for its own.
constexpr double ChanceOfTheLinesMet = 0.01;

/// Where the run took the list for one that may hold many lines of something else, a hit that leaves more lines than
/// where they are few is judged as there once another hit, which leaves no more than that and meets its own lines
/// closely, meets enough of those lines as closely (within CloseShareOfWindow of their windows) that the rest are no
/// more than that, and meets them so closely more often than lines of something else would fall there: they are that
/// cell's lines, the weak lines of a pattern that a subcell or a cell of a pseudo-symmetry leaves, and not lines of
/// something else. A list's lines of something else lie anywhere within the windows of the reflections of a cell that
/// explains them, and leave the cell that puts the others close its allowance. A line falls within CloseShareOfWindow
/// of one of the reflections within its window by chance with CloseShareOfWindow times their count: a cell several
/// times as large as the list's own has reflections so dense that it met one or two of the list's impurity lines
/// closely by chance, and its cell was judged as though they were its own and lost.
void JudgeSubcellsAsWhereForeignLinesAreFew(IndexingState& state)
{
    if (!state.ForeignShare || state.Hits.Count() < 2)
        return;
    std::vector<Meetings> meetings;
    std::vector<int> left;
    std::vector<int> usual;
    std::vector<bool> close;
    for (const CellRec& hit : state.Hits) {
        meetings.push_back(MeetingsOf(state, hit));
        const std::vector<double>& closeness = meetings.back().Closeness;
        left.push_back(int(std::ranges::count_if(closeness, [](double c) { return c > 1; })));
        usual.push_back(AllowedUnindexed(hit.Depth, closeness.size(), hit.CrystalSystem));
        close.push_back(MeetsItsLinesClose(closeness));
    }
    IndexingState few = state;
    few.ForeignShare = false;
    std::vector<CellRec> dropped;
    for (std::size_t i = 0; i < meetings.size(); ++i) {
        if (left[i] <= usual[i])
            continue;
        const std::vector<double>& own = meetings[i].Closeness;
        const bool theirs = std::ranges::any_of(std::views::iota(std::size_t(0), meetings.size()), [&](std::size_t j) {
            if (j == i || left[j] > usual[j] || !close[j])
                return false;
            const Meetings& other = meetings[j];
            int met = 0;
            std::vector<double> chances;
            for (std::size_t k = 0; k < own.size() && k < other.Closeness.size(); ++k)
                if (own[k] > 1) {
                    met += other.Closeness[k] <= CloseShareOfWindow ? 1 : 0;
                    chances.push_back(std::min(1.0, CloseShareOfWindow * other.Within[k]));
                }
            return left[i] - met <= usual[i] && ChanceOfExplainingEach(met, chances) < ChanceOfTheLinesMet;
        });
        if (!theirs)
            continue;
        CellRec& hit = state.Hits[std::ptrdiff_t(i) + 1];
        CellRec judged = hit;
        if (JudgeCandidate(few, judged))
            hit = judged;
        else
            dropped.push_back(hit);
    }
    state.Hits.RemoveIf([&](const CellRec& hit) {
        return std::ranges::any_of(dropped, [&](const CellRec& cell) { return IsSameCell(state, cell, hit); });
    });
    state.SelHit = std::min(state.SelHit, state.Hits.Count());
    SortHits(state, state.SortKey);
}

} // namespace

bool IsConvincingHit(const CellRec& hit)
{
    return hit.Fom < ConvincingFom || hit.FN > ConvincingFN;
}

bool Convincing(const IndexingState& state)
{
    return !state.Hits.Empty() && IsConvincingHit(state.Hits[1]);
}

QString NoSystemFitsWellText(const IndexingState& state)
{
    // A hit that indexes every line but one at an F(N) of FittingFN or more fits its system whatever its fm: a sound
    // cell of low symmetry, with many reflections to each line, often stays above the fm that convinces. A cell of too
    // high a system meets the lines only at many times the volume, with spare reflections that keep its F(N) lower.
    // A list also holds lines of impurities, K-alpha-2 twins and misread peaks, which a sound cell leaves and fm and
    // F(N) charge it for: a cell that leaves two lines or more fits as well where it leaves no more than a third of
    // them, the share of lines of something else that the search allows, and the lines lie as it places them, on
    // average over those that it indexes, at least LikelierThanAtRandom times as likely as anywhere on their span. A
    // cell of chance of many reflections meets each line as often as chance does, and one of too high a system meets
    // the lines that it indexes only loosely. Judged by fm and F(N) alone, the note stood beside half the laboratories'
    // lists whose cell came first. A cell that leaves one line or none is judged by its F(N) alone: one of too high a
    // system that meets every line loosely, at many times the volume, is likely enough by the lines.
    constexpr double LikelierThanAtRandom = 3;
    constexpr int ShareOfLinesLeft = 3;
    const auto count = int(state.Observed.size());
    const auto fits = [&](const CellRec& hit) {
        if (IsConvincingHit(hit) || (hit.Unindexed <= 1 && hit.FN >= FittingFN))
            return true;
        const int indexed = count - hit.Unindexed;
        return hit.Unindexed > 1 && indexed > 0 && hit.Unindexed <= count / ShareOfLinesLeft &&
               LinesLikelierThanAtRandom(state, hit) >= indexed * std::log(LikelierThanAtRandom);
    };
    if (state.Run != IndexRunState::Idle || state.Hits.Empty() || std::ranges::any_of(state.Hits, fits))
        return {};
    const int best = std::ranges::min(state.Hits, {}, &CellRec::Fom).Fom;
    return ResTextSub(Str::NoSystemFitsWell, QString::number(best));
}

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

IndexingOutcome RunIndexing(IndexingState& state, const IndexOptions& options)
{
    state.Run = IndexRunState::Running;
    state.ForeignShare = false;
    state.SGChoice = options.SGChoice;
    state.AngleLimit = options.AngleLimit;
    state.RunOptions = options.Cell;
    state.Observed = ObservedLines(options.AngleLimit, state.FixedMarks);
    state.Lambda = Lambda();
    state.Faint = FaintLines(options.AngleLimit);
    state.Counts = CountsOfThePattern();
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
        // The hexagonal, tetragonal and monoclinic systems: only their searches solve lattices without the lines that
        // the best cell of a list leaves, kept as developed on the other lines.
        const auto searchedWithoutLeft = [](CrystalSystem system) {
            return system == CrystalSystem::Hexagonal || system == CrystalSystem::Tetragonal ||
                   system == CrystalSystem::Monoclinic;
        };
        const auto plannedOf = [&](bool withoutLeftOnly) {
            int groups = 0;
            for (int i = 0; i < 6; ++i)
                if (control.SystemOn[std::size_t(i)] && (!withoutLeftOnly || searchedWithoutLeft(SystemOfIndex(i))))
                    for (const int g : SearchedGroups(SystemOfIndex(i)))
                        groups += state.SGChoice == 0 || g == state.SGChoice ? 1 : 0;
            return groups;
        };
        const int planned = plannedOf(false);
        run.Planned = std::max(planned, 1);
        const auto searchSystems = [&](bool withoutLeftOnly = false) {
            for (int i = 0; i < 6 && state.Run == IndexRunState::Running; ++i)
                if (control.SystemOn[std::size_t(i)] && (!withoutLeftOnly || searchedWithoutLeft(SystemOfIndex(i)))) {
                    run.Control.CrystalSystem = SystemOfIndex(i);
                    run.IndexSystem();
                }
        };
        const bool beyondTriclinic = std::ranges::any_of(std::span(control.SystemOn).first(5), std::identity{});
        run.FirstLinesOnly = state.Observed.size() > FirstDevelopedLines && beyondTriclinic;
        searchSystems();
        // The hits of the first lines stand where their best cell explains every line that the search takes; otherwise
        // the search starts again on all of those lines. The hits of the first lines stay beside those of the second
        // search: both are judged by the same lines, and the cell may be among the first though it is not their best.
        const bool ended = state.Run == IndexRunState::Running || state.Run == IndexRunState::MacroDone;
        if (run.FirstLinesOnly && ended && !BestHitExplainsTheSearchedLines(ByFmAlone(state, run.PastTheFm))) {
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
        // adds to the hits. Where its best leaves two lines or more, the list may hold many lines of something else,
        // and they are as strong as the cell's own: an impurity's strongest lines, K-alpha-2 twins of strong lines,
        // peaks read off their places. fm, in the second search and in the judgement of the cells that it adds, then
        // lets a cell that puts its own lines close leave up to a third of the lines, whatever their strength, as the
        // search does: fm charged the cell that explains the others within their errors so much for them that the
        // search dropped it, and cells of chance meeting every line loosely came far above it. Where a cell explains
        // every line but one, the lines that others leave are more likely theirs than another's, and fm keeps its
        // usual allowance; but not in a list read without its pattern, which shows no faint peaks. There a cell that
        // explains every line, or all but one, and does not convince is as often a multiple of the list's cell whose
        // spare reflections meet the peaks read beside the cell's own lines, or a cell of chance whose dense
        // reflections meet every line: the run searched again, if at all, as though lines of something else were
        // few, and charged the list's cell for the lines that it leaves, so that it came below them or was dropped.
        // A triclinic cell that explains every line but one keeps the usual allowance there too: with six constants,
        // cells of chance that leave a third of the lines meet the others as closely as the list's own cell does, and
        // judged so they came above it. A pattern's peaks are read where its counts put them, none beside its lines
        // as a misread peak lies, and cells that left a third of them at no cost came above the pattern's own cell.
        // A list whose best cell convinces by its figures and still leaves two lines or more is searched again too:
        // where a quarter to a third of a list's lines are lines of something else, many of them among the first ones,
        // the first search, which lets a lattice leave no more of them than lines of something else few would, never
        // develops the cell that meets the others within their errors, and a cell of chance that meets all lines but
        // two or three loosely convinced and ended the run.
        const IndexingState byFm = ByFmAlone(state, run.PastTheFm);
        const bool list = state.Faint.empty();
        const bool leavesLinesOfAList = list && !byFm.Hits.Empty() && byFm.Hits[1].Unindexed > 1;
        if (state.Run == IndexRunState::Running && (!Convincing(byFm) || leavesLinesOfAList) &&
            (byFm.Hits.Empty() || byFm.Hits[1].Unindexed > 0 || list)) {
            run.ExtraMisses = 1;
            const auto linesLeftBy = [&](const CellRec& hit) {
                std::vector<std::size_t> lines;
                const std::vector<bool> left = LinesLeft(state, hit);
                for (std::size_t i = 0; i < left.size() && i < SearchedOf(state).size(); ++i)
                    if (left[i])
                        lines.push_back(i);
                return lines;
            };
            // In a pattern, the search solves lattices without the lines that its best cell leaves as well. In a list
            // read without its pattern it does not: there the lattices that the other lines give held cells of chance
            // that came above the list's own cell, or took its place among those that the search reports.
            if (!list && !byFm.Hits.Empty())
                run.Left = linesLeftBy(byFm.Hits[1]);
            state.ForeignShare = byFm.Hits.Empty() || byFm.Hits[1].Unindexed > 1 ||
                                 (list && byFm.Hits[1].CrystalSystem != CrystalSystem::Triclinic);
            run.Planned += std::max(planned, 1);
            searchSystems();
            JudgeSubcellsAsWhereForeignLinesAreFew(state);
            // A list whose best cell still leaves doubt after that search is searched once more on the lines without
            // those that the cell leaves, and the lattices so solved are kept as developed on those lines. Where lines
            // of something else lie among the first lines and within the windows of the cell's reflections further up,
            // every search on all of them gave the cell drawn off, or never built it (a hexagonal card's list read 0.11
            // degree high, seven of its first eleven lines another's, gave a cell of three times its c edge at fm 38);
            // without the lines that the best cell leaves, most of which are such lines, the cell is built and put
            // where its lines are (so too a monoclinic C cell of a card's list, six of whose first twenty lines were
            // another card's). Fm judges each cell so found on every line, and only the lattices that the search before
            // did not hold are judged. The orthorhombic search is not run so: its lattices, of three constants, solved
            // without those lines put no list's cell among the first three that was not there before, and cells of
            // chance leaving fewer lines pushed out a list's cell that left only its seven misread lines; nor the
            // triclinic, whose search is the longest.
            const IndexingState after = ByFmAlone(state, run.PastTheFm);
            if (list && state.Run == IndexRunState::Running && !after.Hits.Empty() && after.Hits[1].Fom >= DoubtfulFm &&
                plannedOf(true) > 0) {
                run.Left = linesLeftBy(after.Hits[1]);
                if (!run.Left.empty()) {
                    run.DevelopWithoutLeft = true;
                    run.LeftByBest = after.Hits[1].Unindexed;
                    run.FomOfBest = after.Hits[1].Fom;
                    run.FNOfBest = after.Hits[1].FN;
                    run.Planned += plannedOf(true);
                    searchSystems(true);
                    run.DevelopWithoutLeft = false;
                    JudgeSubcellsAsWhereForeignLinesAreFew(state);
                }
            }
        }
        // The search often finds a subcell of the lattice alone: its multiples, where they index lines that it
        // leaves, join the hits that the order chooses among.
        if (state.Run == IndexRunState::Running || state.Run == IndexRunState::MacroDone)
            OfferMultiplesOfSubcells(state, control.SystemOn);
        run.Gauge.End();
        if (state.Run == IndexRunState::Stopped) {
            ShowStatus(Status::Logged, Str::IndexingCancelled);
            outcome = IndexingOutcome::Cancelled;
        } else if (std::ranges::all_of(state.Hits, [&](const CellRec& hit) {
                       return std::ranges::any_of(before,
                                                  [&](const CellRec& old) { return IsSameCell(state, hit, old); });
                   })) {
            ShowStatus(Status::Logged, Str::NoNewCell);
            outcome = IndexingOutcome::NothingNew;
        }
    }
    if (Convincing(state)) {
        // The working cell is that hit now, with its own zero offset and displacement.
        Cell = state.Hits[1];
        Cell.SystemOn = options.Cell.SystemOn;
        NoteCellZeroOfCurrentPattern(Cell.ZeroOffset);
        state.CellErrorsAside.reset();
    }
    state.Run = IndexRunState::Idle;
    return outcome;
}

} // namespace kelo
