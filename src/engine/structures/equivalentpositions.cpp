#include "engine/structures/equivalentpositions.h"

#include "engine/structures/hallsymbols.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/symmetry/operators.h"
#include "numlib/cell/axisswap.h"
#include "platform/keptresults.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace kelo {

namespace {

constexpr double SameTolerance = 0.0005;

/// A point no special position holds.
constexpr Point GeneralPoint{0.1213F, 0.2377F, 0.3591F};

double Wrapped(double v)
{
    v -= std::floor(v);
    return v >= 1 ? v - 1 : v;
}

bool SamePosition(const Point& a, const Point& b)
{
    for (int i = 0; i < 3; ++i) {
        double d = std::abs(double(a[i]) - double(b[i]));
        d = std::min(d, 1 - d);
        if (d > SameTolerance)
            return false;
    }
    return true;
}

Point Apply(const SymOperator& op, const Point& p)
{
    Point q{};
    for (int r = 0; r < 3; ++r)
        q[r] = float(Wrapped(op.Rows[r][0] * double(p[0]) + op.Rows[r][1] * double(p[1]) +
                             op.Rows[r][2] * double(p[2]) + op.Shift[r]));
    return q;
}

void AddDistinct(std::vector<Point>& positions, const Point& p)
{
    for (const Point& known : positions)
        if (SamePosition(known, p))
            return;
    positions.push_back(p);
}

/// Whether the two lists hold the same positions.
bool SamePositions(const std::vector<Point>& a, const std::vector<Point>& b)
{
    if (a.size() != b.size())
        return false;
    for (const Point& p : a)
        if (std::ranges::none_of(b, [&](const Point& q) { return SamePosition(p, q); }))
            return false;
    return true;
}

constexpr int ShiftSteps = 24;

using Rotation = std::array<std::array<int, 3>, 3>;
constexpr Rotation Identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

std::set<Rotation> RotationsOf(const std::vector<SymOperator>& operators)
{
    std::set<Rotation> rotations;
    for (const SymOperator& op : operators)
        rotations.insert(op.Rows);
    return rotations;
}

double Fraction(double v)
{
    v -= std::round(v);
    return std::abs(v);
}

/// A given operator with the translations of the entry's operators of its rotation.
struct Counterparts {
    const SymOperator* Given = nullptr;
    std::vector<std::array<double, 3>> Translations;
};

/// The counterparts of each given operator in the entry, looked up once for all the shifts that are tried; none when
/// an operator's rotation is not the entry's. The operators that a shift moves come first, as they decide soonest.
std::optional<std::vector<Counterparts>> CounterpartsIn(const std::vector<SymOperator>& own,
                                                        const std::vector<SymOperator>& operators)
{
    std::vector<Counterparts> all;
    for (const SymOperator& op : operators) {
        Counterparts c{&op, {}};
        for (const SymOperator& o : own)
            if (o.Rows == op.Rows)
                c.Translations.push_back(o.Shift);
        if (c.Translations.empty())
            return std::nullopt;
        all.push_back(std::move(c));
    }
    std::ranges::stable_partition(all, [](const Counterparts& c) { return c.Given->Rows != Identity; });
    return all;
}

/// Operators of the standard axes as they act on the axes of a setting that permutes them (SwapXYZ).
std::vector<SymOperator> InSettingAxes(std::vector<SymOperator> operators, int axisSetting)
{
    if (axisSetting == 0)
        return operators;
    for (SymOperator& op : operators) {
        SymOperator own;
        for (int j = 0; j < 3; ++j) {
            Point axis{};
            axis[std::size_t(j)] = 1;
            SwapXYZ(axisSetting, axis);
            Point image{};
            for (std::size_t i = 0; i < 3; ++i)
                image[i] =
                    float(op.Rows[i][0]) * axis[0] + float(op.Rows[i][1]) * axis[1] + float(op.Rows[i][2]) * axis[2];
            SwapXYZ(-axisSetting, image);
            for (std::size_t i = 0; i < 3; ++i)
                own.Rows[i][std::size_t(j)] = int(std::lround(image[i]));
        }
        Point shift{float(op.Shift[0]), float(op.Shift[1]), float(op.Shift[2])};
        SwapXYZ(-axisSetting, shift);
        for (std::size_t i = 0; i < 3; ++i)
            own.Shift[i] = Wrapped(double(shift[i]));
        op = own;
    }
    return operators;
}

/// Whether (I - R) s + t of the entry's operator of rotation R is a translation of one of the given operators.
bool MatchesAfterShift(const std::vector<Counterparts>& counterparts, const std::array<double, 3>& s)
{
    for (const Counterparts& c : counterparts) {
        const SymOperator& op = *c.Given;
        std::array<double, 3> moved{};
        for (int i = 0; i < 3; ++i)
            moved[i] = s[i] - (op.Rows[i][0] * s[0] + op.Rows[i][1] * s[1] + op.Rows[i][2] * s[2]);
        const bool found = std::ranges::any_of(c.Translations, [&](const std::array<double, 3>& t) {
            return Fraction(moved[0] + t[0] - op.Shift[0]) < SameTolerance &&
                   Fraction(moved[1] + t[1] - op.Shift[1]) < SameTolerance &&
                   Fraction(moved[2] + t[2] - op.Shift[2]) < SameTolerance;
        });
        if (!found)
            return false;
    }
    return true;
}

} // namespace

std::vector<SymOperator> GroupOperators(int entry)
{
    const SymmetryOps ops = ReadSymmetryOps(entry);
    std::vector<FracXyz> lattice{{0, 0, 0}};
    lattice.insert(lattice.end(), ops.Centring.begin(), ops.Centring.end());
    std::vector<SymOperator> all;
    for (const SymOpRec& stored : ops.Ops) {
        for (const int sign : ops.Centric ? std::vector{1, -1} : std::vector{1}) {
            for (const FracXyz& point : lattice) {
                SymOperator& op = all.emplace_back();
                for (int r = 0; r < 3; ++r) {
                    const SymOpRow& row = stored[r];
                    op.Rows[r] = {sign * row.Cx, sign * row.Cy, sign * row.Cz};
                    const double shift = row.TransDen > 0 ? double(row.TransNum) / row.TransDen : 0;
                    op.Shift[r] = Wrapped(sign * shift + double(point[r]));
                }
            }
        }
    }
    return all;
}

std::vector<Point> EquivalentPositions(const std::vector<SymOperator>& group, int axisSetting, Point xyz)
{
    SwapXYZ(axisSetting, xyz);
    std::vector<Point> positions;
    for (const SymOperator& op : group)
        AddDistinct(positions, Apply(op, xyz));
    if (axisSetting != 0)
        for (Point& p : positions)
            SwapXYZ(-axisSetting, p);
    return positions;
}

int SiteMultiplicity(const std::vector<SymOperator>& group, int axisSetting, Point xyz)
{
    return int(EquivalentPositions(group, axisSetting, xyz).size());
}

namespace {

/// A component whose translation is written as a decimal ("x+0.5", "0.3333-y"), holds whole cells ("x+1", "z-3/2") or
/// is none ("z+0"),
/// with that translation as the proper fraction that the component reader takes; the text as it was when a number in
/// it is no fraction of twelve or eight, or when it holds no translation of that kind.
QString TranslationAsFraction(const QString& component)
{
    if (std::ranges::none_of(component, [](QChar c) { return c.isDigit(); }))
        return component; // no number, no translation
    static const QRegularExpression number(R"(([+-]?)(\d*\.\d+|\d+\.?)(/(\d+))?)");
    QString rest;
    double shift = 0;
    int translations = 0;
    bool rewrite = false;
    qsizetype from = 0;
    for (auto it = number.globalMatch(component); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype end = m.capturedEnd();
        if (end < component.size() && QStringLiteral("xyz*").contains(component[end]))
            return component; // a coefficient, which the component reader refuses
        const double denominator = m.captured(4).isEmpty() ? 1 : m.captured(4).toDouble();
        if (denominator <= 0)
            return component;
        const double value = m.captured(2).toDouble() / denominator;
        rewrite = rewrite || m.captured(2).contains(u'.') || value >= 1 || value == 0;
        shift += m.captured(1) == u"-" ? -value : value;
        ++translations;
        rest += component.mid(from, m.capturedStart() - from);
        from = end;
    }
    if (!rewrite || translations != 1)
        return component;
    rest += component.mid(from);
    shift -= std::floor(shift);
    for (const int denominator : {1, 2, 3, 4, 6, 8, 12, 24}) {
        const int numerator = int(std::lround(shift * denominator));
        // Decimals as files write them: 0.3333 and 0.667 stand for thirds.
        if (std::abs(shift - double(numerator) / denominator) > 0.0015)
            continue;
        if (numerator == 0 || numerator == denominator)
            return rest;
        return rest + QStringLiteral("+%1/%2").arg(numerator).arg(denominator);
    }
    return component;
}

std::optional<SymOperator> ParsedSymOperator(QStringView text)
{
    QString cleaned = text.toString().trimmed();
    if (cleaned.size() >= 2 && (cleaned.front() == u'\'' || cleaned.front() == u'"') &&
        cleaned.back() == cleaned.front())
        cleaned = cleaned.mid(1, cleaned.size() - 2);
    const QStringList parts = cleaned.toLower().split(u',');
    if (parts.size() != 3)
        return std::nullopt;
    SymOperator op;
    for (int r = 0; r < 3; ++r) {
        QString part = parts[r];
        part.remove(u' ');
        const std::optional<SymOpComponent> component = ParseSymOpComponent(TranslationAsFraction(part));
        if (!component)
            return std::nullopt;
        op.Rows[r] = component->Coefficients;
        op.Shift[r] = component->Denominator > 0 ? Wrapped(double(component->Numerator) / component->Denominator) : 0;
    }
    return op;
}

} // namespace

std::optional<SymOperator> ParseSymOperator(QStringView text)
{
    // The files of a folder repeat each other's operators, and a file read again all of its own: each thread keeps
    // what the texts that it read gave, up to a few thousand.
    thread_local KeptResults<QString, std::optional<SymOperator>> read;
    return read.Of(text.toString(), [text] { return ParsedSymOperator(text); });
}

namespace {

/// Of the entries of one group and setting that follow `entry`, the one whose symbol is `symbol`, else the one of
/// today's symbol: the entry of the old symbol comes first, the next one holds today's. An entry of another cell
/// choice under the same setting text (C2/n after A2/a on unique axis b) has a code of its own and is another group
/// description, not another symbol.
int EntryOfSymbolOrToday(int entry, const QString& symbol)
{
    const SpaceGroupRec& group = SpaceGroupTable[entry];
    int chosen = entry;
    for (int next = entry + 1; next <= SpaceGroupCount(); ++next) {
        const SpaceGroupRec& other = SpaceGroupTable[next];
        if (other.GroupNumber != group.GroupNumber || other.SettingText != group.SettingText ||
            other.EntryCode != group.EntryCode)
            break;
        if (other.Symbol != group.Symbol && (other.Symbol == symbol || group.Symbol != symbol))
            chosen = next;
    }
    return chosen;
}

} // namespace

int EntryOfOperators(const std::vector<SymOperator>& operators, const QString& symbol)
{
    std::vector<Point> given;
    for (const SymOperator& op : operators)
        AddDistinct(given, Apply(op, GeneralPoint));
    if (given.size() != operators.size())
        return 0; // an operator repeats another, or the list is no group
    // Two settings of a group can have the same positions (Ccca and Cccb with origin 1): the one that the file names.
    int first = 0;
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry) {
        const SpaceGroupRec& group = SpaceGroupTable[entry];
        if (group.GeneralMultiplicity != int(given.size()))
            continue;
        if (!SamePositions(given, EquivalentPositions(GroupOperators(entry), group.AxisSetting, GeneralPoint)))
            continue;
        const int chosen = EntryOfSymbolOrToday(entry, symbol);
        if (symbol.isEmpty() || SpaceGroupTable[chosen].Symbol == symbol)
            return chosen;
        if (first == 0)
            first = chosen;
    }
    return first;
}

std::optional<ShiftedEntry> EntryOfShiftedOperators(const std::vector<SymOperator>& operators)
{
    const std::set<Rotation> rotations = RotationsOf(operators);
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry) {
        const SpaceGroupRec& group = SpaceGroupTable[entry];
        if (group.GeneralMultiplicity != int(operators.size()) || group.IsUserGroup())
            continue;
        const std::vector<SymOperator> own = InSettingAxes(GroupOperators(entry), group.AxisSetting);
        if (RotationsOf(own) != rotations)
            continue;
        const std::optional<std::vector<Counterparts>> counterparts = CounterpartsIn(own, operators);
        if (!counterparts)
            continue;
        for (int i = 0; i < ShiftSteps; ++i)
            for (int j = 0; j < ShiftSteps; ++j)
                for (int k = 0; k < ShiftSteps; ++k) {
                    const std::array<double, 3> s{double(i) / ShiftSteps, double(j) / ShiftSteps,
                                                  double(k) / ShiftSteps};
                    if (MatchesAfterShift(*counterparts, s))
                        return ShiftedEntry{EntryOfSymbolOrToday(entry, {}), {float(s[0]), float(s[1]), float(s[2])}};
                }
    }
    return std::nullopt;
}

int EntryOfRotations(const std::vector<SymOperator>& operators)
{
    const std::set<Rotation> rotations = RotationsOf(operators);
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry) {
        const SpaceGroupRec& group = SpaceGroupTable[entry];
        if (group.AxisSetting == 0 && !group.IsUserGroup() && RotationsOf(GroupOperators(entry)) == rotations)
            return entry;
    }
    return 0;
}

int EntryCompletedByCentring(const std::vector<SymOperator>& operators)
{
    const std::set<Rotation> rotations = RotationsOf(operators);
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry) {
        const SpaceGroupRec& group = SpaceGroupTable[entry];
        if (group.AxisSetting == 0 && !group.IsUserGroup() && RotationsOf(GroupOperators(entry)) == rotations &&
            CentringCompletes(operators, entry))
            return entry;
    }
    return 0;
}

std::vector<SymOperator> OperatorsAtShiftedOrigin(const std::vector<SymOperator>& operators, const Point& shift)
{
    std::vector<SymOperator> moved = operators;
    for (SymOperator& op : moved)
        for (int i = 0; i < 3; ++i)
            op.Shift[i] = Wrapped(op.Shift[i] - double(shift[i]) +
                                  (op.Rows[i][0] * double(shift[0]) + op.Rows[i][1] * double(shift[1]) +
                                   op.Rows[i][2] * double(shift[2])));
    return moved;
}

std::optional<ShiftedEntry> EntryCompletedByCentringAtCentre(const std::vector<SymOperator>& operators)
{
    // Each operator of inversion -x+t has its centre at t/2, and at t/2 moved by half a lattice step.
    constexpr Rotation Inversion{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
    for (const SymOperator& op : operators) {
        if (op.Rows != Inversion)
            continue;
        for (int corner = 0; corner < 8; ++corner) {
            const Point centre{float(Wrapped(op.Shift[0] / 2 + (corner & 1 ? 0.5 : 0))),
                               float(Wrapped(op.Shift[1] / 2 + (corner & 2 ? 0.5 : 0))),
                               float(Wrapped(op.Shift[2] / 2 + (corner & 4 ? 0.5 : 0)))};
            if (const int entry = EntryCompletedByCentring(OperatorsAtShiftedOrigin(operators, centre)); entry > 0)
                return ShiftedEntry{entry, centre};
        }
    }
    return std::nullopt;
}

bool FormGroup(const std::vector<SymOperator>& operators)
{
    std::vector<Point> given;
    for (const SymOperator& op : operators)
        AddDistinct(given, Apply(op, GeneralPoint));
    if (given.size() != operators.size())
        return false;
    const std::optional<std::vector<SymOperator>> closure = GroupClosure(operators);
    return closure && closure->size() == operators.size();
}

int NearestEntryOfOperators(const std::vector<SymOperator>& operators, const QString& symbol)
{
    std::vector<Point> given;
    for (const SymOperator& op : operators)
        AddDistinct(given, Apply(op, GeneralPoint));
    int best = 0;
    int bestScore = 0;
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry) {
        const SpaceGroupRec& group = SpaceGroupTable[entry];
        if (group.IsUserGroup())
            continue;
        const std::vector<Point> own = EquivalentPositions(GroupOperators(entry), group.AxisSetting, GeneralPoint);
        const int shared = int(std::ranges::count_if(own, [&](const Point& p) { return HoldsPosition(given, p); }));
        const int score = 2 * shared - int(own.size());
        if (best == 0 || score > bestScore ||
            (score == bestScore && group.Symbol == symbol && !symbol.isEmpty() &&
             SpaceGroupTable[best].Symbol != symbol)) {
            best = entry;
            bestScore = score;
        }
    }
    return best;
}

bool HoldsPosition(const std::vector<Point>& positions, const Point& xyz)
{
    return std::ranges::any_of(positions, [&](const Point& p) { return SamePosition(p, xyz); });
}

std::vector<Point> TranslationsLacking(const std::vector<SymOperator>& operators, int entry)
{
    const auto translations = [&](const std::vector<SymOperator>& ops) {
        std::vector<Point> found;
        for (const SymOperator& op : ops)
            if (op.Rows == Identity)
                AddDistinct(found, Point{float(Wrapped(op.Shift[0])), float(Wrapped(op.Shift[1])),
                                         float(Wrapped(op.Shift[2]))});
        return found;
    };
    const std::vector<Point> own = translations(GroupOperators(entry));
    std::vector<Point> lacking;
    for (const Point& t : translations(operators))
        if (std::ranges::none_of(own, [&](const Point& o) { return SamePosition(o, t); }))
            lacking.push_back(t);
    return lacking;
}

bool CentringCompletes(const std::vector<SymOperator>& operators, int entry)
{
    std::vector<Point> given;
    for (const SymOperator& op : operators)
        AddDistinct(given, Apply(op, GeneralPoint));
    const std::vector<Point> translations = TranslationsLacking(operators, entry);
    const SpaceGroupRec& group = SpaceGroupTable[entry];
    std::vector<Point> completed;
    for (const Point& p : EquivalentPositions(GroupOperators(entry), group.AxisSetting, GeneralPoint)) {
        AddDistinct(completed, p);
        for (const Point& t : translations)
            AddDistinct(completed, Point{float(Wrapped(double(p[0]) + t[0])), float(Wrapped(double(p[1]) + t[1])),
                                         float(Wrapped(double(p[2]) + t[2]))});
    }
    return SamePositions(given, completed);
}

} // namespace kelo
