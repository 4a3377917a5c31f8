#include "numlib/fit/fitmodel.h"

#include "numlib/maths/scalar.h"
#include "numlib/parallel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

namespace kelo {

namespace {

constexpr double Unbounded = std::numeric_limits<double>::infinity();
constexpr double HeightReach = 2.0;            // of the range's largest count: the highest net height taken
constexpr double VanishedHeight = 2;           // net counts, below which a profile counts for nothing
constexpr std::size_t ParallelWork = 20000000; // points times columns, above which the normal equations use every core
constexpr std::size_t ParallelReach = 200000;  // points that the profiles reach together, above which their slopes do
constexpr std::array AllValues{EsdHeight, EsdTwoTheta, EsdFwhm, EsdShape, EsdSkewness};

bool Refines(const FitProfileRec& profile, EsdIndex value)
{
    return profile.Refine[RefineFlagOf(profile, value)];
}

// One value's slopes over a profile's reach, weighted as the residuals are.
std::vector<double> WeightedSlopes(std::span<const ProfileValues> slopes, EsdIndex value,
                                   std::span<const double> weights)
{
    std::vector<double> column(slopes.size());
    for (std::size_t i = 0; i < slopes.size(); ++i)
        column[i] = slopes[i][value] * weights[i];
    return column;
}

/// A product of one column with another over the points that they share: where the other column's slopes start at
/// the first of them, how many, and the sum that it adds to.
struct Overlap {
    const double* Partner;
    const double* Own;
    std::size_t Count;
    double* Sum;
};

/// Adds each overlap to its sum, in their order. Overlaps that follow each other over the same points are taken
/// together, up to MostDotsTogether at a time.
void AddOverlaps(std::span<const Overlap> overlaps)
{
    const auto alike = [](const Overlap& a, const Overlap& b) { return a.Own == b.Own && a.Count == b.Count; };
    const auto add = [&]<std::size_t N>(std::size_t first, std::integral_constant<std::size_t, N>) {
        std::array<const double*, N> partners;
        for (std::size_t j = 0; j < N; ++j)
            partners[j] = overlaps[first + j].Partner;
        const std::array<double, N> sums = Dots<N>(overlaps[first].Own, partners, overlaps[first].Count);
        for (std::size_t j = 0; j < N; ++j)
            *overlaps[first + j].Sum += sums[j];
    };
    for (std::size_t first = 0; first < overlaps.size();) {
        std::size_t run = 1;
        while (run < MostDotsTogether && first + run < overlaps.size() && alike(overlaps[first], overlaps[first + run]))
            ++run;
        WithUpToFour(run, [&](auto n) { add(first, n); });
        first += run;
    }
}

} // namespace

FitModel::FitModel(FitSetupRec& setup, std::span<FitProfileRec> profiles, const FitData& data, unsigned threads,
                   std::span<const float> anchors, double positionReach)
    : m_setup(setup), m_window(setup, data), m_stepSize(data.StepSize), m_basis(setup.RangeFrom, setup.RangeTo),
      m_threads(threads), m_positionReach(positionReach)
{
    for (std::size_t i = 0; i < m_window.Size(); ++i)
        m_weights.push_back(1 / std::sqrt(m_window.Variance(i)));
    for (std::size_t place = 0; place < profiles.size(); ++place) {
        FitProfileRec& profile = profiles[place];
        profile.InRange = InFitRange(setup, profile);
        if (profile.InRange) {
            const double anchor = place < anchors.size() ? anchors[place] : profile.TwoTheta;
            m_members.push_back({&profile, static_cast<int>(place), ValuesOf(profile), anchor, {}});
        }
    }

    for (const Member& member : m_members) {
        const auto [begin, end] = m_window.Reach(ProfileCurve(member.Record->ShapeKind, member.Fixed, m_window.Ka2()));
        m_reachedPoints += end - begin;
    }

    // The variables that reach across the range come last, which leaves the normal matrix banded above them.
    AddOwnVariables();
    AddSharedVariables();
    m_firstBackTerm = m_variables.size();
    const auto background = m_basis.FromStored(setup.BackCoef, setup.BackTerms);
    for (int j = 0; j < std::min(setup.BackTerms, MaxBackTerms); ++j)
        m_variables.push_back({background[j], -Unbounded, Unbounded, Unbounded});
}

bool FitModel::Shares(const FitProfileRec& profile, EsdIndex value) const
{
    const auto& locks = m_setup.LockFlags;
    return !profile.Amorphous && ((value == EsdFwhm && locks[LockFwhm]) || (value == EsdShape && locks[LockShape]) ||
                                  (value == EsdSkewness && locks[LockSkewness]));
}

void FitModel::AddOwnVariables()
{
    for (Member& member : m_members)
        for (const EsdIndex value : AllValues)
            if (Refines(*member.Record, value) && !Shares(*member.Record, value))
                member.Variables[value] = AddVariable(member, value);
}

void FitModel::AddSharedVariables()
{
    std::map<std::pair<EsdIndex, bool>, std::size_t> shared;
    for (Member& member : m_members) {
        for (const EsdIndex value : AllValues) {
            if (!Refines(*member.Record, value) || !Shares(*member.Record, value))
                continue;
            // An exponent and a Lorentzian fraction cannot be one variable.
            const std::pair key(value, value == EsdShape && member.Record->IsPseudoVoigt());
            if (!shared.contains(key))
                shared[key] = AddVariable(member, value);
            member.Variables[value] = shared[key];
        }
    }
}

std::size_t FitModel::AddVariable(const Member& member, EsdIndex value)
{
    const auto add = [&](double low, double high, double longestStep) {
        m_variables.push_back({std::max(std::min(member.Fixed[value], high), low), low, high, longestStep});
        return m_variables.size() - 1;
    };
    switch (value) {
    case EsdHeight:
        return add(1, m_setup.MaxCount > 0 ? HeightReach * m_setup.MaxCount : Unbounded, Unbounded);
    case EsdFwhm:
        return add(m_stepSize, 50, 5);
    case EsdShape:
        return member.Record->IsPseudoVoigt() ? add(0, 1, 0.5) : add(0.5, 4, 2);
    case EsdSkewness:
        return add(-0.9, 0.9, 0.5);
    default: {
        // A profile stays on its own peak: within its reach (a width, unless its place is only known roughly) of where
        // the fit found it, however many passes the fit takes, and within the range. A weak one between strong ones
        // would otherwise slide under a neighbour, and the two would share its height.
        const double reach = m_positionReach * std::max(member.Fixed[EsdFwhm], m_stepSize);
        const auto [below, above] = BetweenNeighbours(member);
        return add(std::max({member.Anchor - reach, below, double(m_setup.RangeFrom)}),
                   std::min({member.Anchor + reach, above, double(m_setup.RangeTo)}), Unbounded);
    }
    }
}

std::pair<double, double> FitModel::BetweenNeighbours(const Member& member) const
{
    // Only profiles whose places are known keep their order: a line placed roughly may pass another one. A broad
    // amorphous hump lies under its neighbours and bounds none of them.
    std::pair<double, double> bounds{-Unbounded, Unbounded};
    if (!PlacesKnown() || member.Record->Amorphous)
        return bounds;
    for (const Member& other : m_members) {
        if (other.Record->Amorphous)
            continue;
        const double between = (other.Anchor + member.Anchor) / 2;
        if (other.Anchor < member.Anchor)
            bounds.first = std::max(bounds.first, between);
        else if (other.Anchor > member.Anchor)
            bounds.second = std::min(bounds.second, between);
    }
    return bounds;
}

bool FitModel::PlacesKnown() const
{
    return std::isfinite(m_positionReach);
}

FitModel::Variables FitModel::Start() const
{
    Variables variables;
    for (const Variable& variable : m_variables)
        variables.push_back(variable.Start);
    return variables;
}

bool FitModel::Blocked(std::size_t variable, double value, double pull) const
{
    return pull < 0 ? value <= m_variables[variable].Low : value >= m_variables[variable].High;
}

double FitModel::StepScale(std::span<const double> step) const
{
    double scale = 1;
    for (std::size_t i = 0; i < step.size(); ++i)
        if (std::abs(step[i]) * scale > m_variables[i].LongestStep)
            scale = m_variables[i].LongestStep / std::abs(step[i]);
    return scale;
}

double FitModel::Room(std::size_t variable, double value, double step) const
{
    return step < 0 ? m_variables[variable].Low - value : m_variables[variable].High - value;
}

FitModel::Variables FitModel::Moved(Variables variables, std::span<const double> step) const
{
    for (std::size_t i = 0; i < variables.size(); ++i)
        variables[i] = std::clamp(variables[i] + step[i], m_variables[i].Low, m_variables[i].High);
    return variables;
}

std::vector<int> FitModel::Vanished(const Variables& variables) const
{
    std::vector<int> vanished;
    for (const Member& member : m_members) {
        // No height left, one that the counts cannot carry, a lift of the whole range, or a spike narrower than the
        // scan can show.
        const double height = ValuesAt(member, variables)[EsdHeight];
        const auto width = member.Variables[EsdFwhm];
        if (height < VanishedHeight || !Sound(member, variables) ||
            (width && variables[*width] <= m_variables[*width].Low * (1 + 1e-6)))
            vanished.push_back(member.Place);
    }
    return vanished;
}

ProfileValues FitModel::ValuesAt(const Member& member, const Variables& variables) const
{
    ProfileValues values = member.Fixed;
    for (const EsdIndex value : AllValues)
        if (const auto variable = member.Variables[value])
            values[value] = variables[*variable];
    return values;
}

ProfileCurve FitModel::Curve(const Member& member, const Variables& variables) const
{
    return {member.Record->ShapeKind, ValuesAt(member, variables), m_window.Ka2()};
}

std::vector<double> FitModel::Pattern(const Variables& variables) const
{
    std::vector<double> pattern(m_window.Size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (m_setup.BackTerms < 1)
            pattern[i] = m_window.FixedBackground(i);
        const double x = m_basis.Abscissa(m_window.Angle(i));
        for (std::size_t term = variables.size(); term-- > m_firstBackTerm;)
            pattern[i] = pattern[i] * x + variables[term];
    }
    for (const Member& member : m_members)
        m_window.Add(Curve(member, variables), pattern);
    return pattern;
}

bool FitModel::ReachesAlike(const Variables& one, const Variables& other) const
{
    return std::ranges::all_of(m_members, [&](const Member& member) {
        return m_window.Reach(Curve(member, one)) == m_window.Reach(Curve(member, other));
    });
}

std::vector<double> FitModel::Pattern(const Variables& variables, const Variables& other) const
{
    std::vector<double> pattern = Pattern(variables);
    Extend(pattern, variables, other);
    return pattern;
}

void FitModel::Extend(std::span<double> pattern, const Variables& variables, const Variables& other) const
{
    for (const Member& member : m_members) {
        const ProfileCurve curve = Curve(member, variables);
        const IndexSpan own = m_window.Reach(curve);
        const IndexSpan both = own.Hull(m_window.Reach(Curve(member, other)));
        m_window.Add(curve, {both.Begin, own.Begin}, pattern);
        m_window.Add(curve, {own.End, both.End}, pattern);
    }
}

std::vector<FitModel::Column> FitModel::Jacobian(const Variables& variables) const
{
    // The columns of each profile over its reach, on every core when the profiles reach far; joined in their
    // order, so that the result does not depend on the threads.
    std::vector<std::vector<Column>> ofMember(m_members.size());
    const auto slopesOf = [&](Batch batch) {
        std::vector<ProfileValues> slopes;
        for (std::size_t k = batch.First; k < batch.End; ++k) {
            const Member& member = m_members[k];
            const ProfileCurve curve = Curve(member, variables);
            const auto [begin, end] = m_window.Reach(curve);
            slopes.resize(end - begin);
            for (std::size_t i = begin; i < end; ++i)
                slopes[i - begin] = curve.SlopesAt(m_window.Angle(i));
            for (const EsdIndex value : AllValues) {
                if (const auto variable = member.Variables[value])
                    ofMember[k].push_back(
                        {*variable, begin, WeightedSlopes(slopes, value, std::span(m_weights).subspan(begin))});
            }
        }
    };
    if (m_threads == 1 || m_reachedPoints < ParallelReach)
        slopesOf({0, 0, m_members.size()});
    else
        InParallel(m_members.size(), 1, m_threads, slopesOf, {});
    std::vector<Column> columns;
    for (std::vector<Column>& member : ofMember)
        std::ranges::move(member, std::back_inserter(columns));

    std::vector<double> power = m_weights;
    for (std::size_t term = m_firstBackTerm; term < variables.size(); ++term) {
        columns.push_back({term, 0, power});
        for (std::size_t i = 0; i < power.size(); ++i)
            power[i] *= m_basis.Abscissa(m_window.Angle(i));
    }
    return columns;
}

std::vector<std::vector<std::size_t>> FitModel::Sharing(const std::vector<Column>& columns) const
{
    // The columns of the profiles by their first point: one shares points with those that begin before it ends and end
    // after it begins. Taken in that order, those that began before it and still reach it are the ones left open of
    // those before, so that a profile that reaches far does not make each column look back as far. The background's
    // span every point.
    std::vector<std::size_t> narrow;
    std::vector<std::size_t> wide;
    for (std::size_t k = 0; k < columns.size(); ++k)
        (columns[k].Variable >= m_firstBackTerm ? wide : narrow).push_back(k);
    std::ranges::stable_sort(narrow, {}, [&](std::size_t k) { return columns[k].Begin; });
    const auto endOf = [&](std::size_t k) { return columns[k].Begin + columns[k].Slopes.size(); };
    std::vector<std::vector<std::size_t>> sharing(columns.size());
    std::vector<std::size_t> open; // begun before the current column's first point
    std::size_t begun = 0;         // of `narrow`, those that begin before it
    for (std::size_t at = 0; at < narrow.size(); ++at) {
        const std::size_t k = narrow[at];
        const Column& a = columns[k];
        // The columns of one profile cover the same points, and come one after another.
        if (const std::size_t before = at > 0 ? narrow[at - 1] : k;
            before != k && columns[before].Begin == a.Begin && endOf(before) == endOf(k)) {
            sharing[k] = sharing[before];
            continue;
        }
        for (; columns[narrow[begun]].Begin < a.Begin; ++begun)
            open.push_back(narrow[begun]);
        std::erase_if(open, [&](std::size_t b) { return endOf(b) <= a.Begin; });
        std::vector<std::size_t>& with = sharing[k];
        with.assign(open.begin(), open.end());
        for (std::size_t b = begun; b < narrow.size() && columns[narrow[b]].Begin < endOf(k); ++b)
            if (endOf(narrow[b]) > a.Begin)
                with.push_back(narrow[b]);
        with.insert(with.end(), wide.begin(), wide.end());
        std::ranges::sort(with);
    }
    for (const std::size_t k : wide) {
        sharing[k].resize(columns.size());
        std::iota(sharing[k].begin(), sharing[k].end(), std::size_t(0));
    }
    return sharing;
}

Linearisation FitModel::Linearise(const Variables& variables, std::span<const double> pattern) const
{
    const auto overlap = [](const Column& a, const Column& b, double& sum) {
        const std::size_t begin = std::max(a.Begin, b.Begin);
        const std::size_t end = std::min(a.Begin + a.Slopes.size(), b.Begin + b.Slopes.size());
        return begin < end ? Overlap{&b.Slopes[begin - b.Begin], &a.Slopes[begin - a.Begin], end - begin, &sum}
                           : Overlap{nullptr, nullptr, 0, &sum};
    };

    Column residuals{0, 0, m_weights};
    for (std::size_t i = 0; i < pattern.size(); ++i)
        residuals.Slopes[i] *= m_window.Count(i) - pattern[i];

    // A shared variable has a column for each of its profiles; its derivative is their sum. Each variable's row of
    // the lower triangle is one task, which only that task writes. The matrix keeps of each row the cells from the
    // first variable whose columns share points with the row's, so that its size follows the overlaps of the
    // profiles, not the square of their number.
    const std::size_t size = variables.size();
    const std::vector<Column> columns = Jacobian(variables);
    std::vector<std::vector<std::size_t>> columnsOf(size);
    for (std::size_t k = 0; k < columns.size(); ++k)
        columnsOf[columns[k].Variable].push_back(k);
    const std::vector<std::vector<std::size_t>> sharing = Sharing(columns);
    std::vector<std::size_t> firstColumns(size);
    for (std::size_t row = 0; row < size; ++row) {
        firstColumns[row] = row;
        for (const std::size_t k : columnsOf[row])
            for (const std::size_t b : sharing[k])
                firstColumns[row] = std::min(firstColumns[row], columns[b].Variable);
    }
    Linearisation normal{SymmetricMatrix(std::move(firstColumns)), std::vector<double>(size)};
    // The products of a column with the residuals and with the columns before it that share its points are summed
    // together where they share the same points, as those of one profile's values do.
    const auto fillRows = [&](Batch batch) {
        std::vector<Overlap> overlaps;
        for (std::size_t row = batch.First; row < batch.End; ++row)
            for (const std::size_t k : columnsOf[row]) {
                const Column& a = columns[k];
                overlaps.clear();
                overlaps.push_back(overlap(a, residuals, normal.Gradient[row]));
                for (const std::size_t b : sharing[k])
                    if (columns[b].Variable <= row)
                        overlaps.push_back(overlap(a, columns[b], normal.Curvature(row, columns[b].Variable)));
                AddOverlaps(overlaps);
            }
    };
    if (m_threads == 1 || pattern.size() * columns.size() < ParallelWork)
        fillRows({0, 0, size});
    else
        InParallel(size, 4, m_threads, fillRows, {});
    return normal;
}

void FitModel::Store(const Variables& variables, std::span<const double> variances) const
{
    if (m_setup.BackTerms > 0) {
        CentredBasis::Coefficients background{};
        std::ranges::copy(std::span(variables).subspan(m_firstBackTerm), background.begin());
        m_setup.BackCoef = m_basis.ToStored(background);
    }
    for (const Member& member : m_members)
        StoreProfile(member, variables, variances);
}

void FitModel::StoreProfile(const Member& member, const Variables& variables, std::span<const double> variances) const
{
    FitProfileRec& profile = *member.Record;
    const ProfileValues values = ValuesAt(member, variables);
    // Of a profile that has vanished, run away or spread, the other values mean nothing.
    const bool sound = Sound(member, variables);
    if (sound) {
        profile.TwoTheta = float(values[EsdTwoTheta]);
        profile.Fwhm = float(values[EsdFwhm]);
        (profile.IsPseudoVoigt() ? profile.Mixing : profile.Exponent) = float(values[EsdShape]);
        profile.Skewness = float(values[EsdSkewness]);
    }
    if (m_setup.BackTerms > 0)
        profile.BackCounts = PFitBG(0, profile.TwoTheta, m_setup);
    profile.TopCounts = Scalar::Nearest(profile.BackCounts + (sound ? values[EsdHeight] : 1));
    for (const EsdIndex value : AllValues) {
        const auto variable = member.Variables[value];
        profile.Esd[value] = sound && variable && !variances.empty() ? float(variances[*variable]) : 0;
    }
}

bool FitModel::SoundHeight(double height) const
{
    return height > 1 && height < HeightReach * m_setup.MaxCount;
}

bool FitModel::Spread(const Member& member, const Variables& variables) const
{
    const auto width = member.Variables[EsdFwhm];
    return width && variables[*width] > double(m_setup.RangeTo - m_setup.RangeFrom);
}

bool FitModel::Sound(const Member& member, const Variables& variables) const
{
    return SoundHeight(ValuesAt(member, variables)[EsdHeight]) && !Spread(member, variables);
}

} // namespace kelo
