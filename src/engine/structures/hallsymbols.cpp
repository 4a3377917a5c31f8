/*
 * Turns a Hall symbol, or any list of generating operators, into the full list of operators of the
 * group. Each word of the symbol becomes one generator, next to those of the lattice centring and
 * of the inversion, and the closure multiplies them until nothing new appears. Inside,
 * translations are whole numbers of 24ths modulo 1, so that equal operators compare equal and a
 * set can find duplicates; fractions are used only at the interface. An origin shift is applied
 * last, to the finished group. Any part that cannot be read makes the whole result empty.
 */
#include "engine/structures/hallsymbols.h"

#include <QStringList>

#include <cmath>
#include <set>

namespace kelo {

namespace {

// No space group has more operators in its conventional cell: 48 rotations times 4 centring
// translations.
constexpr int LargestGroup = 192;
constexpr int Twelfths = 12;
constexpr int Steps = 24; // translations are kept in 24ths, which hold halves to sixths and the eighths of a shift

using Matrix = std::array<std::array<int, 3>, 3>;

/// An operator with its translation in 24ths, ordered so that a set can hold a group.
struct Exact {
    Matrix R{};
    std::array<int, 3> T{};
    auto operator<=>(const Exact&) const = default;
};

// The operator that applies b first and then a: the matrix is Ra Rb and the translation ta + Ra
// tb. The sums are added onto the zeros that a new Exact starts with.
Exact Compose(const Exact& a, const Exact& b)
{
    Exact c;
    for (int i = 0; i < 3; ++i) {
        int t = a.T[i];
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 3; ++k)
                c.R[i][j] += a.R[i][k] * b.R[k][j];
            t += a.R[i][j] * b.T[j];
        }
        // The remainder of a negative number is negative in C++, hence the second step: -6 becomes
        // 18, which is -1/4 taken as 3/4.
        c.T[i] = ((t % Steps) + Steps) % Steps;
    }
    return c;
}

std::optional<Exact> ToExact(const SymOperator& op)
{
    Exact e;
    e.R = op.Rows;
    for (int i = 0; i < 3; ++i) {
        const double steps = op.Shift[i] * Steps;
        // Allows for decimals that were cut short: 0.3333 gives 7.9992 and passes as 8, while
        // 0.333 gives 7.992 and is refused, as is 0.2 with 4.8.
        if (std::abs(steps - std::round(steps)) > 1e-3)
            return std::nullopt;
        e.T[i] = ((int(std::lround(steps)) % Steps) + Steps) % Steps;
    }
    return e;
}

SymOperator FromExact(const Exact& e)
{
    SymOperator op;
    op.Rows = e.R;
    for (int i = 0; i < 3; ++i)
        op.Shift[i] = double(e.T[i]) / Steps;
    return op;
}

// Takes the values row by row; the list must hold nine, as its end is not checked.
Matrix Rows(std::initializer_list<int> values)
{
    Matrix m{};
    auto v = values.begin();
    for (auto& row : m)
        for (int& x : row)
            x = *v++;
    return m;
}

/// The proper rotation of an order about an axis: 'x', 'y', 'z', '\'' or '"' (about the direction a-b or a+b of the
/// principal axis `principal`), or '*' (the body diagonal).
std::optional<Matrix> Rotation(int order, QChar axis, QChar principal)
{
    if (order == 1)
        return Rows({1, 0, 0, 0, 1, 0, 0, 0, 1});
    // This matrix takes x, y, z to z, x, y.
    if (axis == u'*')
        return order == 3 ? std::optional(Rows({0, 0, 1, 1, 0, 0, 0, 1, 0})) : std::nullopt;
    if (axis == u'\'' || axis == u'"') {
        if (order != 2)
            return std::nullopt;
        // The sign picks the diagonal: about z, +1 swaps x and y and so keeps a+b, while -1 swaps
        // and negates them and so keeps a-b.
        const int s = axis == u'"' ? 1 : -1;
        if (principal == u'x')
            return Rows({-1, 0, 0, 0, 0, s, 0, s, 0});
        if (principal == u'y')
            return Rows({0, 0, s, 0, -1, 0, s, 0, 0});
        return Rows({0, s, 0, s, 0, 0, 0, 0, -1});
    }
    // About z; x and y follow by a cyclic change of the axes.
    Matrix z;
    switch (order) {
    case 2:
        z = Rows({-1, 0, 0, 0, -1, 0, 0, 0, 1});
        break;
    case 3:
        z = Rows({0, -1, 0, 1, -1, 0, 0, 0, 1});
        break;
    case 4:
        z = Rows({0, -1, 0, 1, 0, 0, 0, 0, 1});
        break;
    case 6:
        z = Rows({1, -1, 0, 1, 0, 0, 0, 0, 1});
        break;
    default:
        return std::nullopt;
    }
    const int shift = axis == u'x' ? 1 : axis == u'y' ? 2 : 0; // z's rows and columns, taken as those of x or y
    Matrix m{};
    // For x the shift is 1, so index 2, the axis of z, wraps round to 0. The twofold diagonal -1,
    // -1, 1 then becomes 1, -1, -1.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[(i + shift) % 3][(j + shift) % 3] = z[i][j];
    return m;
}

int AxisIndex(QChar axis)
{
    return axis == u'x' ? 0 : axis == u'y' ? 1 : 2;
}

/// One operator symbol such as "2ybc", "-1d", "61", "3*" or "2\"".
std::optional<Exact> HallOperator(const QString& text, int position, int previousOrder, QChar& principal)
{
    qsizetype i = 0;
    const bool improper = text.startsWith(u'-');
    if (improper)
        ++i;
    if (i >= text.size() || !QStringView(u"12346").contains(text[i]))
        return std::nullopt;
    const int order = text[i++].digitValue();
    // A digit directly after the order is the screw part: "61" is order 6 with screw 1.
    int screw = 0;
    if (i < text.size() && text[i].isDigit())
        screw = text[i++].digitValue();
    QChar axis;
    std::array<int, 3> t{};
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (QStringView(u"xyz'\"*").contains(c)) {
            axis = c;
            continue;
        }
        static const QString letters = QStringLiteral("abcnuvwd");
        // The vectors stand in the order of the letters, in 24ths: 12 is a half and 6 a quarter.
        // Letters add up, so "2ybc" gets 0, 12, 12.
        static constexpr std::array<std::array<int, 3>, 8> vectors{
            {{12, 0, 0}, {0, 12, 0}, {0, 0, 12}, {12, 12, 12}, {6, 0, 0}, {0, 6, 0}, {0, 0, 6}, {6, 6, 6}}};
        const qsizetype letter = letters.indexOf(c);
        if (letter < 0)
            return std::nullopt;
        for (int k = 0; k < 3; ++k)
            t[k] += vectors[letter][k];
    }
    // The first word defaults to z. A twofold in second place lies along x after an order of 2 or
    // 4 and along a-b otherwise, and a threefold in third place lies on the body diagonal. Any
    // other word without an axis is refused, except for order 1, where the axis makes no
    // difference.
    if (axis.isNull()) {
        if (position == 0 || order == 1)
            axis = u'z';
        else if (position == 1 && order == 2)
            axis = previousOrder == 2 || previousOrder == 4 ? QChar(u'x') : QChar(u'\'');
        else if (position == 2 && order == 3)
            axis = u'*';
        else
            return std::nullopt;
    }
    const std::optional<Matrix> rotation = Rotation(order, axis, principal);
    if (!rotation)
        return std::nullopt;
    if (position == 0 && QStringView(u"xyz").contains(axis))
        principal = axis;
    if (screw > 0) {
        if (screw >= order || !QStringView(u"xyz").contains(axis))
            return std::nullopt;
        // The orders 2, 3, 4 and 6 all divide 24, so the division leaves no remainder: "61" adds 4
        // (1/6), "31" adds 8 (1/3) and "42" adds 12 (1/2).
        t[AxisIndex(axis)] += Steps * screw / order;
    }
    Exact op{*rotation, {}};
    for (int k = 0; k < 3; ++k) {
        // Only the matrix is negated; the translation belongs to the improper operator as written.
        if (improper)
            for (int& x : op.R[k])
                x = -x;
        op.T[k] = t[k] % Steps;
    }
    return op;
}

// Gives the translations besides the zero one, so P has an empty list, which is not a failure.
// Those of R, 16, 8, 8 and 8, 16, 16, are thirds of the hexagonal axes.
std::optional<std::vector<std::array<int, 3>>> Centring(QChar lattice)
{
    switch (lattice.toUpper().unicode()) {
    case u'P':
        return std::vector<std::array<int, 3>>{};
    case u'A':
        return std::vector<std::array<int, 3>>{{0, 12, 12}};
    case u'B':
        return std::vector<std::array<int, 3>>{{12, 0, 12}};
    case u'C':
        return std::vector<std::array<int, 3>>{{12, 12, 0}};
    case u'I':
        return std::vector<std::array<int, 3>>{{12, 12, 12}};
    case u'R':
        return std::vector<std::array<int, 3>>{{16, 8, 8}, {8, 16, 16}};
    case u'F':
        return std::vector<std::array<int, 3>>{{0, 12, 12}, {12, 0, 12}, {12, 12, 0}};
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<std::vector<SymOperator>> GroupClosure(const std::vector<SymOperator>& generators)
{
    std::vector<Exact> gens;
    for (const SymOperator& g : generators) {
        const std::optional<Exact> e = ToExact(g);
        if (!e)
            return std::nullopt;
        gens.push_back(*e);
    }
    // The generators are taken one at a time, and one that the group holds already adds nothing: a file lists every
    // operator of its group, and a few of them generate it.
    const Exact identity{Rows({1, 0, 0, 0, 1, 0, 0, 0, 1}), {}};
    // The set answers whether an operator is known, and the vector keeps the order of discovery.
    // The vector grows while it is being walked, which is why the walk goes by index.
    std::set<Exact> group{identity};
    std::vector<Exact> elements{identity};
    std::vector<Exact> used;
    for (const Exact& g : gens) {
        if (group.contains(g))
            continue;
        // The walk below starts from the first element again, because the older elements have not
        // yet been multiplied by this generator.
        used.push_back(g);
        // Every product of an element with a generator taken so far, until the group holds them all.
        for (std::size_t next = 0; next < elements.size(); ++next)
            for (const Exact& u : used) {
                const Exact product = Compose(elements[next], u);
                if (!group.insert(product).second)
                    continue;
                // Also ends the search for generators that form no finite group, which would go on
                // producing new operators.
                if (group.size() > std::size_t(LargestGroup))
                    return std::nullopt;
                elements.push_back(product);
            }
    }
    // The result comes in the order of the set, by matrix and then translation, so the identity
    // need not be first: the inversion, beginning with -1, stands before it.
    std::vector<SymOperator> all;
    for (const Exact& e : group)
        all.push_back(FromExact(e));
    return all;
}

std::optional<std::vector<SymOperator>> HallOperators(QStringView symbol)
{
    QString text = symbol.trimmed().toString();
    // Quotes are removed only as a matching pair around the symbol, since a single one at the end
    // can be the axis of the last operator.
    if (text.size() >= 2 && (text.front() == u'\'' || text.front() == u'"') && text.back() == text.front())
        text = text.mid(1, text.size() - 2).trimmed();
    std::array<int, 3> origin{};
    if (const qsizetype open = text.indexOf(u'('); open >= 0) {
        const qsizetype close = text.indexOf(u')', open);
        const QStringList parts = text.mid(open + 1, close - open - 1).split(u' ', Qt::SkipEmptyParts);
        if (close < 0 || parts.size() != 3)
            return std::nullopt;
        for (int k = 0; k < 3; ++k) {
            bool ok = false;
            // The shift is written in twelfths and kept in 24ths, so (0 0 1) becomes 0, 0, 2.
            origin[k] = parts[k].toInt(&ok) * (Steps / Twelfths);
            if (!ok)
                return std::nullopt;
        }
        text = text.left(open).trimmed();
    }
    QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return std::nullopt;
    QString lattice = words.takeFirst();
    const bool centric = lattice.startsWith(u'-');
    if (centric)
        lattice = lattice.mid(1);
    if (lattice.size() != 1)
        return std::nullopt;
    const std::optional<std::vector<std::array<int, 3>>> centring = Centring(lattice[0]);
    // A lattice letter alone is enough and gives just its centring, with the inversion if a minus
    // sign stands before it.
    if (!centring || words.size() > 4)
        return std::nullopt;

    std::vector<SymOperator> generators;
    const auto add = [&](const Exact& e) { generators.push_back(FromExact(e)); };
    for (const auto& t : *centring)
        add(Exact{Rows({1, 0, 0, 0, 1, 0, 0, 0, 1}), t});
    if (centric)
        add(Exact{Rows({-1, 0, 0, 0, -1, 0, 0, 0, -1}), {}});
    QChar principal = u'z';
    int previousOrder = 0;
    for (int position = 0; position < words.size(); ++position) {
        const std::optional<Exact> op = HallOperator(words[position], position, previousOrder, principal);
        if (!op)
            return std::nullopt;
        add(*op);
        // The digit after a possible minus sign; the next word may need it to find its axis.
        previousOrder = words[position].mid(words[position].startsWith(u'-') ? 1 : 0, 1).toInt();
    }
    std::optional<std::vector<SymOperator>> group = GroupClosure(generators);
    if (!group)
        return std::nullopt;
    // The origin shift v: x' = R (x - v) + t + v, as the symbol's change of basis gives it.
    for (SymOperator& op : *group) {
        // With the shift (0 0 1) the inversion gets 2/24 + 2/24 = 1/6 along z, which puts its
        // centre at z = 1/12.
        for (int i = 0; i < 3; ++i) {
            double rv = 0;
            for (int j = 0; j < 3; ++j)
                rv += op.Rows[i][j] * double(origin[j]) / Steps;
            const double shifted = op.Shift[i] + double(origin[i]) / Steps - rv;
            // Taking off the floor brings the translation back to 0 or more and below 1, negative
            // ones included.
            op.Shift[i] = shifted - std::floor(shifted);
        }
    }
    return group;
}

} // namespace kelo
