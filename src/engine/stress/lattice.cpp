#include "engine/stress/lattice.h"

#include "engine/core/changes.h"
#include "engine/core/messages.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/status.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/fits.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/reflections.h"
#include "engine/refdb/cardcell.h"
#include "engine/stress/scatter.h"
#include "engine/stress/strings.h"
#include "numlib/cell/metric.h"
#include "numlib/fit/calcfit.h"
#include "numlib/maths/determinant.h"
#include "numlib/maths/scalar.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

namespace kelo {
namespace {

constexpr double HexagonalFactor = 2 / std::numbers::sqrt3;
constexpr double LeastBeta = 90; // degrees, of an accepted monoclinic solution
constexpr double MostBeta = 140;

LatticeSystem System()
{
    return LatticeSet.CellType >= 0 && LatticeSet.CellType <= 5 ? LatticeSystem(LatticeSet.CellType)
                                                                : LatticeSystem::Cubic;
}

/// A Miller index as a whole number; one that is no number or too large for one throws.
int Index(float value)
{
    return ToInt(value);
}

/// The product of two indices; in double precision, so that no index from a file can overflow it.
double Term(int a, int b)
{
    return double(a) * b;
}

/// A value of the calculation, which must be a number.
double Finite(double value)
{
    if (!std::isfinite(value))
        ThrowOverflow();
    return value;
}

/// The first subset that gives a row a constant wins it, unless the row's own indices fixed that constant.
void StoreSolution(LatticeRowRec& row, std::optional<double> a, std::optional<double> b, std::optional<double> c)
{
    if (row.Direct)
        return;
    const auto store = [](float& value, float& variance, std::optional<double> solved) {
        if (solved && value == 0) {
            value = ToFloat(*solved);
            variance = 0;
        }
    };
    store(row.A, row.AVar, a);
    store(row.B, row.BVar, b);
    store(row.C, row.CVar, c);
}

/// Visits every subset of `size` rows in increasing order.
void ForEachSubset(int size, const std::function<void(const std::vector<int>&)>& visit)
{
    std::vector<int> members(size);
    std::function<void(int, int)> choose = [&](int place, int from) {
        if (place == size)
            return visit(members);
        for (int row = from; row < LatticeRows; ++row) {
            members[place] = row;
            choose(place + 1, row + 1);
        }
    };
    choose(0, 0);
}

/// Solves q = Σ coefficient · term over a subset; nothing when a member has no q, the terms are dependent, or a
/// coefficient is not positive.
std::optional<std::vector<double>> SolveSubset(const std::vector<int>& members, const std::array<double, 6>& q,
                                               const std::function<std::vector<double>(const LatticeRowRec&)>& terms,
                                               bool allPositive = true)
{
    std::vector<double> matrix;
    std::vector<double> observed;
    for (const int row : members) {
        if (q[row] <= 0)
            return std::nullopt;
        const std::vector<double> t = terms(LatticeSet.Rows[row]);
        matrix.insert(matrix.end(), t.begin(), t.end());
        observed.push_back(q[row]);
    }
    if (std::round(Determinant(matrix, int(members.size()))) == 0)
        return std::nullopt;
    auto solution = CramerSolve(matrix, observed);
    if (solution && allPositive && std::ranges::any_of(*solution, [](double x) { return x <= 0; }))
        return std::nullopt;
    return solution;
}

void DirectEstimates(LatticeRowRec& row, double d, double v)
{
    const int h = Index(row.H);
    const int k = Index(row.K);
    const int l = Index(row.L);
    const auto setA = [&](double q) {
        row.A = ToFloat(d * std::sqrt(q));
        row.AVar = ToFloat(v * q);
    };
    const auto setC = [&] {
        row.C = ToFloat(d * l);
        row.CVar = ToFloat(v * Term(l, l));
        row.Direct = true;
    };
    switch (System()) {
    case LatticeSystem::Cubic:
        setA(Term(h, h) + Term(k, k) + Term(l, l));
        break;
    case LatticeSystem::Hexagonal:
    case LatticeSystem::Tetragonal:
        if (l == 0) {
            const bool hexagonal = System() == LatticeSystem::Hexagonal;
            setA(hexagonal ? 4.0 * (Term(h, h) + Term(k, k) + Term(h, k)) / 3 : Term(h, h) + Term(k, k));
            row.Direct = true;
        } else if (h == 0 && k == 0) {
            setC();
        }
        break;
    case LatticeSystem::Orthorhombic:
        if (k == 0 && l == 0) {
            row.A = ToFloat(d * h);
            row.AVar = ToFloat(v * Term(h, h));
            row.Direct = true;
        } else if (h == 0 && l == 0) {
            row.B = ToFloat(d * k);
            row.BVar = ToFloat(v * Term(k, k));
            row.Direct = true;
        } else if (h == 0 && k == 0) {
            setC();
        }
        break;
    case LatticeSystem::Monoclinic:
    case LatticeSystem::Triclinic:
        break;
    }
}

void TwoParameters(const std::array<double, 6>& q)
{
    const bool hexagonal = System() == LatticeSystem::Hexagonal;
    ForEachSubset(2, [&](const std::vector<int>& pair) {
        const auto terms = [hexagonal](const LatticeRowRec& row) {
            const int h = Index(row.H);
            const int k = Index(row.K);
            const int l = Index(row.L);
            return std::vector<double>{Term(h, h) + Term(k, k) + (hexagonal ? Term(h, k) : 0), Term(l, l)};
        };
        if (const auto x = SolveSubset(pair, q, terms)) {
            const double a = (hexagonal ? HexagonalFactor : 1) / std::sqrt((*x)[0]);
            const double c = 1 / std::sqrt((*x)[1]);
            for (const int row : pair)
                StoreSolution(LatticeSet.Rows[row], a, std::nullopt, c);
        }
    });
}

void ThreeParameters(const std::array<double, 6>& q)
{
    ForEachSubset(3, [&](const std::vector<int>& rows) {
        const auto terms = [](const LatticeRowRec& row) {
            const int h = Index(row.H);
            const int k = Index(row.K);
            const int l = Index(row.L);
            return std::vector<double>{Term(h, h), Term(k, k), Term(l, l)};
        };
        if (const auto x = SolveSubset(rows, q, terms)) {
            for (const int row : rows)
                StoreSolution(LatticeSet.Rows[row], 1 / std::sqrt((*x)[0]), 1 / std::sqrt((*x)[1]),
                              1 / std::sqrt((*x)[2]));
        }
    });
}

bool FourParameters(const std::array<double, 6>& q)
{
    std::optional<double> beta;
    ForEachSubset(4, [&](const std::vector<int>& rows) {
        const auto terms = [](const LatticeRowRec& row) {
            const int h = Index(row.H);
            const int k = Index(row.K);
            const int l = Index(row.L);
            return std::vector<double>{Term(h, h), Term(k, k), Term(l, l), 2 * Term(h, l)};
        };
        const auto x = SolveSubset(rows, q, terms);
        if (!x)
            return;
        const double p = std::sqrt((*x)[0]);
        const double r = std::sqrt((*x)[2]);
        const double cosine = (*x)[3] / (p * r);
        if (std::abs(cosine) > 1)
            return;
        const double angle = 180 - std::acos(cosine) / Scalar::Radian;
        if (angle < LeastBeta || angle > MostBeta)
            return;
        const double sine = std::sqrt(1 - cosine * cosine);
        for (const int row : rows)
            StoreSolution(LatticeSet.Rows[row], 1 / (p * sine), 1 / std::sqrt((*x)[1]), 1 / (r * sine));
        beta = angle;
    });
    LatticeSet.Beta = float(beta.value_or(0));
    return beta.has_value();
}

bool SixParameters(const std::array<double, 6>& q)
{
    const std::vector<int> rows{0, 1, 2, 3, 4, 5};
    const auto terms = [](const LatticeRowRec& row) {
        const int h = Index(row.H);
        const int k = Index(row.K);
        const int l = Index(row.L);
        return std::vector<double>{Term(h, h), Term(k, k), Term(l, l), Term(h, k), Term(h, l), Term(k, l)};
    };
    const auto x = SolveSubset(rows, q, terms, false);
    if (!x)
        return false;
    const auto cell = TriCell(
        {ToFloat((*x)[0]), ToFloat((*x)[1]), ToFloat((*x)[2]), ToFloat((*x)[3]), ToFloat((*x)[4]), ToFloat((*x)[5])});
    if (!cell)
        return false;
    for (LatticeRowRec& row : LatticeSet.Rows) {
        row.A = (*cell)[0];
        row.B = (*cell)[1];
        row.C = (*cell)[2];
        row.AVar = row.BVar = row.CVar = 0;
    }
    LatticeSet.Alpha = (*cell)[3];
    LatticeSet.Beta = (*cell)[4];
    LatticeSet.Gamma = (*cell)[5];
    return true;
}

/// The calculation; an arithmetic fault throws.
/// The shift of every position by the internal standard's line, when it is used and found; 0 otherwise.
double StandardShift()
{
    const float standard = StandardTwoTheta(true);
    return LatticeSet.StdObs > 0 && standard > 0 ? LatticeSet.StdObs - standard : 0;
}

/// The cell of the means; b and c are a where no peak gave them.
CellRec CellOfMeans(const LatticeMeans& means)
{
    CellRec cell;
    const std::array<double, 3> lengths{means.Value[0], means.Count[1] > 0 ? means.Value[1] : means.Value[0],
                                        means.Count[2] > 0 ? means.Value[2] : means.Value[0]};
    for (int i = 0; i < 3; ++i)
        cell.Lengths[i] = float(lengths[i]);
    cell.Angles = {LatticeSet.Alpha, LatticeSet.Beta, LatticeSet.Gamma};
    cell.CrystalSystem =
        System() == LatticeSystem::Cubic ? CrystalSystem::Cubic : CrystalSystem(LatticeSet.CellType + 1);
    return cell;
}

QString Calculate()
{
    const double shift = StandardShift();
    const bool corrected = shift != 0;
    const double extra = corrected ? LatticeSet.StdVar : 0;

    int used = 0;
    std::array<double, 6> q{};
    for (int i = 0; i < LatticeRows; ++i) {
        LatticeRowRec& row = LatticeSet.Rows[i];
        row.Direct = false;
        row.A = row.B = row.C = row.AVar = row.BVar = row.CVar = 0;
        if (row.TwoTheta != 0)
            q[i] = Finite(Scalar::Square(ReciprocalD(row.TwoTheta - shift)));
        if (!(row.TwoTheta > 0 && (Index(row.H) != 0 || Index(row.K) != 0 || Index(row.L) != 0)))
            continue;
        ++used;
        const double d = Finite(TwoThetaToD(row.TwoTheta - shift));
        const double e = row.TwoThetaVar + extra;
        const double v = e != 0 ? Finite(4 * e * Scalar::Square(Scalar::Radian / 2) *
                                         Scalar::Square(d / std::tan(row.TwoTheta * Scalar::Radian / 2)))
                                : 0;
        DirectEstimates(row, d, v);
    }

    LatticeSet.Alpha = LatticeSet.Beta = LatticeSet.Gamma = 90;
    switch (System()) {
    case LatticeSystem::Cubic:
        break;
    case LatticeSystem::Hexagonal:
        LatticeSet.Gamma = 120;
        [[fallthrough]];
    case LatticeSystem::Tetragonal:
        if (used > 1)
            TwoParameters(q);
        break;
    case LatticeSystem::Orthorhombic:
        if (used > 2)
            ThreeParameters(q);
        break;
    case LatticeSystem::Monoclinic:
        if (used > 3 && !FourParameters(q))
            return Str::SameZone;
        break;
    case LatticeSystem::Triclinic:
        if (used > 5 && !SixParameters(q)) {
            LatticeSet.Alpha = LatticeSet.Beta = LatticeSet.Gamma = 90;
            return Str::SameZone;
        }
        break;
    }
    return {};
}

} // namespace

QString LatticeTitleText()
{
    return Str::LatticeTitle;
}

QStringList LatticeSystemNames()
{
    return {Str::Cubic, Str::Hexagonal, Str::Tetragonal, Str::Orthorhombic, Str::Monoclinic, Str::Triclinic};
}

float StandardTwoTheta(bool onlyWhenUsed)
{
    if (LatticeSet.StdD <= 0 || (onlyWhenUsed && !LatticeSet.UseInternal))
        return 0;
    return SinToTwoTheta(HalfLambda() / LatticeSet.StdD);
}

bool IsLatticeRow(const LatticeRowRec& row)
{
    return row.TwoTheta > 0 && row.TwoTheta < 180 && (row.H != 0 || row.K != 0 || row.L != 0);
}

namespace {

/// The places of the fitted profiles that the fit shrank to nothing among the rows, when the rows are those of the
/// fit and one of them, not typed, has no fitted place: the peak that such a profile was fitted to. A profile of a
/// trace between the lines that came to nothing leaves every row its fitted place, and is no row's.
QString VanishedProfilesText()
{
    float low = 180;
    float high = 0;
    bool fitted = false;
    bool unfitted = false;
    for (const LatticeRowRec& row : LatticeSet.Rows) {
        if (row.TwoTheta > 0 && row.TwoTheta < 180) {
            low = std::min(low, row.TwoTheta);
            high = std::max(high, row.TwoTheta);
            fitted = fitted || row.TwoThetaVar > 0;
            unfitted = unfitted || (row.TwoThetaVar == 0 && !row.Typed);
        }
    }
    if (!fitted || !unfitted)
        return {};
    QStringList places;
    for (const FitProfileRec& profile : FitProfile) {
        const float t = profile.TwoTheta + PlotState.ZeroShift;
        if (profile.TwoTheta > 0 && !Contributes(profile) && t > low - LatticeSet.ErrWindow &&
            t < high + LatticeSet.ErrWindow)
            places << Format2Theta(t);
    }
    return places.join(", ");
}

} // namespace

/// The line tells what the last calculation gave: a fault of an earlier one goes once one succeeds.
void RetractFaultStatus()
{
    const QString& shown = StatusLine().Text;
    if (shown == GetResText(Str::SameZone) || shown == GetResText(Str::CheckCellAndIndices))
        ShowIdle();
}

QString RefineLattice()
{
    try {
        const QString message = Calculate();
        if (message.isEmpty())
            RetractFaultStatus();
        return message;
    } catch (const Error&) {
        // Indices or positions that no cell can have: no constants, rather than a wrong cell.
        for (LatticeRowRec& row : LatticeSet.Rows) {
            row.Direct = false;
            row.A = row.B = row.C = row.AVar = row.BVar = row.CVar = 0;
        }
        LatticeSet.Alpha = LatticeSet.Beta = LatticeSet.Gamma = 90;
        ShowMsg(Str::CheckCellAndIndices, Msg::Information);
        return {};
    }
}

bool LatticeMeans::Complete() const
{
    switch (System()) {
    case LatticeSystem::Cubic:
        return Count[0] > 0;
    case LatticeSystem::Hexagonal:
    case LatticeSystem::Tetragonal:
        return Count[0] > 0 && Count[2] > 0;
    case LatticeSystem::Orthorhombic:
        return Count[0] > 0 && Count[1] > 0 && Count[2] > 0;
    case LatticeSystem::Monoclinic:
        return Count[0] > 0 && Count[1] > 0 && Count[2] > 0 && LatticeSet.Beta != 0;
    case LatticeSystem::Triclinic:
        return Count[0] > 0 && Count[1] > 0 && Count[2] > 0;
    }
    return false;
}

namespace {

/// The constants and angles of the system that no row gives.
QStringList UnfixedConstants(const LatticeMeans& means)
{
    const LatticeSystem system = System();
    QStringList unfixed;
    if (means.Count[0] == 0)
        unfixed << "a";
    if (system >= LatticeSystem::Orthorhombic && means.Count[1] == 0)
        unfixed << "b";
    if (system != LatticeSystem::Cubic && means.Count[2] == 0)
        unfixed << "c";
    // The angles of the oblique systems come only with the constants, from the same subset of rows.
    if (system == LatticeSystem::Monoclinic && (!unfixed.isEmpty() || LatticeSet.Beta == 0))
        unfixed << "beta";
    if (system == LatticeSystem::Triclinic && !unfixed.isEmpty())
        unfixed << "alpha"
                << "beta"
                << "gamma";
    return unfixed;
}

} // namespace

LatticeMeans LatticeAverages()
{
    LatticeMeans means;
    const LatticeSystem system = System();
    const bool hasB = system >= LatticeSystem::Orthorhombic;
    const bool hasC = system != LatticeSystem::Cubic;
    // A row solved with others has no deviation of its own (0): it would add nothing to the sum of the variances but
    // still divide it, and the mean would look more certain than any of its rows. The deviation of the mean is that
    // of the rows that have one.
    std::array<int, 3> known{};
    for (const LatticeRowRec& row : LatticeSet.Rows) {
        if (!IsLatticeRow(row))
            continue;
        const std::array<bool, 3> counted{row.A > 0, hasB && row.B > 0, hasC && row.C > 0};
        const std::array<float, 3> values{row.A, row.B, row.C};
        const std::array<float, 3> variances{row.AVar, row.BVar, row.CVar};
        for (int i = 0; i < 3; ++i) {
            if (counted[i]) {
                ++means.Count[i];
                means.Value[i] += values[i];
                if (variances[i] > 0) {
                    ++known[i];
                    means.Variance[i] += variances[i];
                }
            }
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (means.Count[i] > 0)
            means.Value[i] /= means.Count[i];
        if (known[i] > 0)
            means.Variance[i] /= Scalar::Square(known[i]);
    }
    return means;
}

QString LatticeEsdText(double value, double variance)
{
    QString text = FormatDSpacing(float(value));
    // An ESD below the last decimal shown is shown as one of it: "(0.0000)" would say that the constant is exact.
    if (!LatticeSet.HideEsd)
        text += Paren(variance == 0 ? QString("?")
                                    : FormatDSpacing(std::max(float(std::sqrt(variance)), LeastDSpacingShown())));
    return text;
}

QStringList LatticeDoubts(const LatticeMeans& means)
{
    QStringList doubts;
    // The correction asked for, of a standard whose line no peak gave, is none: the constants stand uncorrected.
    if (means.Found() && LatticeSet.UseInternal && LatticeSet.StdD > 0 && !(LatticeSet.StdObs > 0)) {
        const float line = StandardTwoTheta(false);
        doubts << ResTextSub(Str::StandardLineMissing, FormatDSpacing(LatticeSet.StdD),
                             line > 0 ? Format2Theta(line) : QStringLiteral("?"),
                             FormatNum(std::abs(CalibSet.ErrorWindow), 2));
    }
    // The ESD of a mean is that of its rows alone: rows that lie further apart than theirs allow, as a zero error
    // spreads them with the angle, leave the mean less certain than it says. They are judged about the mean that their
    // ESDs weigh: rows solved with others, which have none, may pull the plain mean away from rows that agree, and a
    // row known to 0.0012 lies within its ESD of one known to 0.0002 where both lie far from a mean halfway between.
    const std::array<float LatticeRowRec::*, 3> values{&LatticeRowRec::A, &LatticeRowRec::B, &LatticeRowRec::C};
    const std::array<float LatticeRowRec::*, 3> variances{&LatticeRowRec::AVar, &LatticeRowRec::BVar,
                                                          &LatticeRowRec::CVar};
    for (int i = 0; i < 3; ++i) {
        if (means.Count[i] < 2)
            continue;
        std::vector<std::pair<double, double>> known; // value and variance
        for (const LatticeRowRec& row : LatticeSet.Rows)
            if (IsLatticeRow(row) && row.*values[i] > 0 && row.*variances[i] > 0)
                known.emplace_back(row.*values[i], row.*variances[i]);
        double weights = 0;
        double weighted = 0;
        for (const auto& [value, variance] : known) {
            weights += 1 / variance;
            weighted += value / variance;
        }
        double squares = 0;
        for (const auto& [value, variance] : known)
            squares += Scalar::Square(value - weighted / weights) / variance;
        const int freedom = CountOf(known) - 1;
        if (ScatterBeyondEsds(squares, freedom))
            doubts << ResTextSub(Str::RowsScatter, QString::number(CountOf(known)), QString(QChar('a' + i)),
                                 FormatNum(std::sqrt(squares / freedom), 1));
    }
    if (const QString lost = VanishedProfilesText(); !lost.isEmpty())
        doubts << ResTextSub(Str::LatticeProfilesVanished, lost);
    if (!means.Complete()) {
        // Rows that leave a constant of their system free give no cell: what they give is not handed on.
        if (std::ranges::any_of(LatticeSet.Rows, IsLatticeRow))
            doubts << ResTextSub(Str::CellNotFixed, LatticeSystemNames().value(int(System())),
                                 UnfixedConstants(means).join(", "));
        return doubts;
    }
    CellRec cell = CellOfMeans(means);
    CalcVolume(cell);
    const double shift = StandardShift();
    for (const LatticeRowRec& row : LatticeSet.Rows) {
        if (!IsLatticeRow(row))
            continue;
        const Miller hkl{Index(row.H), Index(row.K), Index(row.L)};
        const double calculated = SinToTwoTheta(float(CalcDsp(cell, hkl.H, hkl.K, hkl.L) * HalfLambda()));
        const double miss = row.TwoTheta - shift - calculated;
        if (std::abs(miss) > LatticeSet.ErrWindow)
            doubts << ResTextSub(Str::RowMissesCell, Format2Theta(row.TwoTheta) + "° " + MillerText(hkl),
                                 Format2Theta(float(miss)), FormatNum(LatticeSet.ErrWindow, 2));
    }
    return doubts;
}

bool HandOverCell(const LatticeMeans& means)
{
    // A constant that no peak gave would stand in for one it has not: only a complete cell is taken.
    if (!means.Complete())
        return false;
    const CellRec cell = CellOfMeans(means);
    Cell.Lengths = cell.Lengths;
    Cell.Angles = cell.Angles;
    Cell.CrystalSystem = cell.CrystalSystem;
    // The deviations and the volume of the cell before, as a refinement left them, are not those of these constants;
    // its zero offset and displacement stay, with theirs.
    std::fill_n(Cell.Esd.begin(), 6, 0.0F);
    CalcVolume(Cell);
    SetCellRefined(Cell, true);
    Notify(Changed::Cell);
    return true;
}

bool OnRhombohedralAxes(const OverlayRec& overlay)
{
    if (overlay.System != CardSystem::Rhombohedral)
        return false;
    bool indexed = false;
    bool obverse = true;
    bool reverse = true;
    for (const LineRec& line : overlay.Lines) {
        if (line.Hkl() == Miller{})
            continue;
        indexed = true;
        obverse = obverse && (-line.H + line.K + line.L) % 3 == 0;
        reverse = reverse && (line.H - line.K + line.L) % 3 == 0;
    }
    return indexed && !obverse && !reverse;
}

Miller HexagonalIndices(const Miller& rhombohedral)
{
    // The hexagonal axes are a1 - a2, a2 - a3 and a1 + a2 + a3 of the rhombohedral ones, and indices go with the axes.
    const auto [h, k, l] = rhombohedral;
    return {h - k, k - l, h + k + l};
}

bool CanApplyLattice(const LatticeMeans& means)
{
    return means.Complete() && OverlayCount() > 0 && RefOverlay.Has(OverlayIndex) && RefOverlay[OverlayIndex].HasHKL;
}

void ApplyLatticeToOverlay()
{
    // The cell of these constants, which another window may have replaced since they were calculated.
    if (!RefOverlay.Has(OverlayIndex) || !HandOverCell(LatticeAverages()))
        return;
    OverlayRec& overlay = RefOverlay[OverlayIndex];
    // The cell is on hexagonal axes, as the constants were taken.
    const bool rhombohedral = OnRhombohedralAxes(overlay);
    for (LineRec& line : overlay.Lines) {
        if (line.H != 0 || line.K != 0 || line.L != 0) {
            const Miller hkl = rhombohedral ? HexagonalIndices(line.Hkl()) : line.Hkl();
            const double reciprocal = CalcDsp(Cell, hkl.H, hkl.K, hkl.L);
            if (reciprocal > 0)
                line.D = float(1 / reciprocal);
        }
    }
    overlay.DRatio = 1;
    overlay.Shift2T = 0;
    if (overlay.System > CardSystem::Orthorhombic) {
        // An overlay on rhombohedral axes keeps its edge on them: a = c.
        const double a = Cell.Lengths[0];
        const double c = Cell.Lengths[2];
        overlay.CellEdge = float(rhombohedral ? std::sqrt(3 * a * a + c * c) / 3 : a);
        overlay.AxialRatio2 = rhombohedral ? 1 : float(Scalar::Square(c / a));
        overlay.AxialRatioChange = 1;
    }
    Notify(Changed::Overlays);
}

void RemoveLatticeRow(int row)
{
    auto& rows = LatticeSet.Rows;
    if (row < 0 || row >= LatticeRows || rows[row].TwoTheta == 0)
        return;
    int last = row;
    while (last + 1 < LatticeRows && rows[last + 1].TwoTheta != 0) {
        rows[last] = rows[last + 1];
        ++last;
    }
    rows[last] = LatticeRowRec{};
}

void CloseLatticeRows()
{
    auto& rows = LatticeSet.Rows;
    std::stable_partition(rows.begin(), rows.end(), [](const LatticeRowRec& row) { return row.TwoTheta != 0; });
}

} // namespace kelo
