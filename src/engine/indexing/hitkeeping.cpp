#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/status.h"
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
#include "engine/reports/peakfigures.h"
#include "engine/structures/spacegroups.h"
#include "numlib/cell/metric.h"
#include "numlib/cell/reflections.h"
#include "numlib/indexing/reducedcell.h"
#include "numlib/maths/scalar.h"
#include "numlib/signal/kalpha2.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace kelo {

using namespace indexingrun;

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

namespace indexingrun {

double LatticeTolerance(const IndexingState& state, float errWindow)
{
    const double sine = std::min(1.0, double(state.InvDMax) * HalfLambda());
    const double cosine = std::sqrt(1 - sine * sine);
    return sine > 0 ? errWindow * Scalar::Radian * cosine / sine : 0;
}

bool OneLattice(const IndexingState& state, const CellRec& x, const CellRec& y)
{
    const std::optional<CellConstants> a = LatticeOf(x);
    const std::optional<CellConstants> b = LatticeOf(y);
    const double tolerance = LatticeTolerance(state, x.ErrWindow);
    return a && b && SameReducedCell(*a, *b, tolerance, tolerance);
}

using AxisOrder = std::array<std::size_t, 3>;

SearchedJudgement JudgementOf(const IndexingState& state, const CellRec& w)
{
    const std::span<const ObsLine> searched = SearchedOf(state);
    const float limit = WithoutZero(SearchDMax(state, w.ErrWindow), w.ZeroOffset);
    return {.Lines = LinesOf(w, state.InvDMin, ReflectionReach(w.ErrWindow, limit, Lambda()), EvaluationIndex,
                             EvaluationLines),
            .Observed = WithoutZero(std::vector<ObsLine>(searched.begin(), searched.end()), w.ZeroOffset),
            .JudgedLimit = WithoutZero(JudgedDMax(state, w.ErrWindow), w.ZeroOffset),
            .Limit = limit,
            // As the search takes the lines: a cubic one allows a quarter of them and more already.
            .ForeignShare = state.ForeignShare && w.CrystalSystem != CrystalSystem::Cubic};
}

void JudgeBySearchedLines(CellRec& w, const SearchedJudgement& judged, std::vector<bool>* explained)
{
    CalcFMM(w, judged.Lines, judged.Observed, Lambda(),
            AllowedUnindexed(w.Depth, judged.Observed.size(), w.CrystalSystem, judged.ForeignShare), judged.JudgedLimit,
            explained, judged.ForeignShare);
}

} // namespace indexingrun

namespace {

/// Whether the angles of two cells, axis i of w taken for axis order[i] of h, have cosines within `tolerance`; the
/// reverse of an axis changes the signs of the two cosines of its angles.
bool SameAngles(const CellRec& w, const CellRec& h, const AxisOrder& order, double tolerance)
{
    static constexpr std::array<std::array<double, 3>, 4> Signs{{{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}}};
    const auto cosine = [](float angle) { return std::cos((angle == 0 ? 90.0 : double(angle)) * Scalar::Radian); };
    return std::ranges::any_of(Signs, [&](const std::array<double, 3>& sign) {
        for (std::size_t i = 0; i < 3; ++i)
            if (std::abs(cosine(w.Angles[i]) - sign[i] * cosine(h.Angles[order[i]])) > tolerance)
                return false;
        return true;
    });
}

} // namespace

bool IsSameCell(const IndexingState& state, const CellRec& w, const CellRec& h)
{
    if (w.SpaceGroup != h.SpaceGroup)
        return false;
    constexpr float Tolerance = 0.1F;
    const auto& a = w.Lengths;
    const auto& b = h.Lengths;
    const auto below = [&](std::size_t i, std::size_t j) { return std::abs(a[i] - b[j]) < Tolerance; };
    static constexpr std::array<AxisOrder, 6> Orders{
        {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}}};
    static constexpr std::array<AxisOrder, 2> MonoclinicOrders{{{0, 1, 2}, {2, 1, 0}}};
    const bool monoclinic = w.CrystalSystem == CrystalSystem::Monoclinic;
    // The unique axis b of a monoclinic cell is compared on its own.
    const auto sameEdges = [&](const AxisOrder& o) {
        return below(0, o[0]) && (monoclinic || below(1, o[1])) && below(2, o[2]);
    };
    switch (w.CrystalSystem) {
    case CrystalSystem::Orthorhombic: {
        // Edges of a cell centred on one face, taken in an order that moves the edge off that face, centre another
        // face: another lattice.
        if (!CentredOnOneFace(w))
            return std::ranges::any_of(Orders, sameEdges);
        const std::size_t offTheFace = CentredOffAxis(w);
        return std::ranges::any_of(Orders,
                                   [&](const AxisOrder& o) { return o[offTheFace] == offTheFace && sameEdges(o); });
    }
    case CrystalSystem::Monoclinic:
    case CrystalSystem::Triclinic: {
        if (monoclinic && std::abs(a[1] - b[1]) > Tolerance)
            return false;
        // The edges leave the angles open: cells of these edges at other angles are other lattices, as far as the
        // lines up to the angle limit tell them apart. A lattice whose translations tie in length may come at other
        // angles in the same edges, and is still the same.
        const double tolerance = LatticeTolerance(state, w.ErrWindow);
        bool edges = false;
        for (const AxisOrder& o : monoclinic ? std::span<const AxisOrder>(MonoclinicOrders) : Orders)
            if (sameEdges(o)) {
                if (SameAngles(w, h, o, tolerance))
                    return true;
                edges = true;
            }
        return edges && OneLattice(state, w, h);
    }
    default:
        // The angles of these systems are fixed but for the rhombohedral alpha, which a hit file may bring.
        return std::abs(a[0] - b[0]) <= Tolerance && std::abs(a[1] - b[1]) <= Tolerance &&
               std::abs(a[2] - b[2]) <= Tolerance && SameAngles(w, h, Orders[0], LatticeTolerance(state, w.ErrWindow));
    }
}

bool IsCandidate(const CellRec& w)
{
    // Otherwise a stop, a new stage or a step of the search, which the run's call back shows on the gauge.
    return w.Fom >= 0 && w.Fom != IndexStageBegin && w.Fom < SearchFomCutoff;
}

bool JudgeCandidate(const IndexingState& state, CellRec& w)
{
    if (w.CrystalSystem < CrystalSystem::Orthorhombic)
        RefineCandidate(state, w);
    return JudgeCell(state, w);
}

bool JudgeCell(const IndexingState& state, CellRec& w)
{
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
        if (IsSameCell(state, w, hit)) {
            if (f >= HitFigure(hit))
                return;
            hit = w;
            added = true;
            break;
        }
    if (!added && state.Hits.Count() < MaxIndexHits) {
        state.Hits.Add(w);
    } else if (!added) {
        // In the order of the figure the last hit is the worst by it, unless the lines that the hits explain have
        // moved a better one down: then the worst gives way.
        CellRec* last = &state.Hits.Last();
        if (state.SortKey == CellOrder::Fom)
            for (CellRec& hit : state.Hits)
                if (HitFigure(hit) >= HitFigure(*last))
                    last = &hit;
        if (f >= HitFigure(*last))
            return;
        *last = w;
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
