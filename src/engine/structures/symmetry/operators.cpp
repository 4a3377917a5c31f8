/*
 * Reads, prints and applies symmetry operators, and moves the atoms of a structure by typed
 * transformations or origin shifts. LoadSymOps fills the shared SymOps through ReadSymmetryOps,
 * and its Entry tells which group they belong to. Typed components pass through
 * ParseSymOpComponent to ParseSymOp, which packs them into rows that MatrixRowText prints and
 * TransformAtoms applies. TransformAtoms checks all three rows before it changes an atom, then
 * carries displacement values, coordinates and ESDs along. ShiftOrigin does not need SymOps: it
 * works from the table entry alone.
 */
#include "engine/structures/symmetry/operators.h"

#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/structures/anisotropic.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/strings.h"
#include "numlib/cell/axisswap.h"
#include "numlib/cell/metric.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/restext.h"

#include <QRegularExpression>

#include <cmath>

namespace kelo {

namespace {

constexpr int MostOperators = 48;
// A translation of -1/4 is kept as 11/4, and MatrixRowText and TransformAtoms take the 10 off
// again. ApplySymOp and SymOpText use the numerator as it stands, so rows parsed with
// allowNegative are not meant for them.
constexpr int NegativeTranslation = 10; // added to the numerator of a negative translation

// CentringText recognises these values by exact comparison, so they must stay float quotients of
// the same whole numbers.
constexpr float Half = 1.0F / 2;
constexpr float Third = 1.0F / 3;
constexpr float TwoThirds = 2.0F / 3;

void AppendAxisTerm(int coefficient, QChar letter, QString& text)
{
    if (coefficient == 0)
        return;
    // A positive first term gets a space in place of the plus, so that x and -x take the same
    // width in a list.
    text += coefficient < 0 ? QStringLiteral("-") : text.isEmpty() ? QStringLiteral(" ") : QStringLiteral("+");
    text += letter;
}

} // namespace

std::vector<FracXyz> CentringOf(int code)
{
    switch (code) {
    case 1:
        return {{0, Half, Half}};
    case 2:
        return {{Half, 0, Half}};
    case 3:
        return {{Half, Half, 0}};
    case 4:
        return {{0, Half, Half}, {Half, 0, Half}, {Half, Half, 0}};
    case 5:
        return {{Half, Half, Half}};
    case 6:
        return {{Third, TwoThirds, TwoThirds}, {TwoThirds, Third, Third}};
    case 7:
        return {{TwoThirds, Third, TwoThirds}, {Third, TwoThirds, Third}};
    default:
        return {};
    }
}

SymmetryOps ReadSymmetryOps(int entry)
{
    const SpaceGroupRec& group = SpaceGroupTable[entry];
    SymmetryOps ops;
    ops.Ops = ReadSymOps(entry);
    // An empty list or one of more than 48 counts as a damaged file. The error leaves before the
    // caller's assignment, so no half-read group reaches SymOps.
    if (ops.Ops.empty() || CountOf(ops.Ops) > MostOperators)
        throw Error(ErrorNumber::BadFileFormat, ResTextSub(Str::InvalidOperators, SpaceGroupName(true, entry)));
    ops.Entry = entry;
    // The first condition of the table entry serves as the centring code.
    ops.Centring = CentringOf(group.Conditions[0]);
    ops.Centric = group.CentricFlag;
    ops.AxisSetting = group.AxisSetting;
    ops.GeneralMultiplicity = group.GeneralMultiplicity;
    return ops;
}

QString SymOpsFile(int entry)
{
    return SpaceGroupTable[entry].IsUserGroup() ? UserSGFile("xyz") : ProgDirFile("sym");
}

bool LoadSymOps(const Structure& structure, QString* missingText)
{
    // A structure without a group, entry 0, is treated as having the first entry.
    const int entry = std::max(structure.Cell.SpaceGroup, 1);
    if (!SpaceGroupTable.Has(entry))
        return false;
    const QString file = SymOpsFile(entry);
    // Tested before SymOps is touched, which is why a missing file leaves the earlier group
    // loaded.
    if (!FileExists(file)) {
        if (missingText)
            *missingText = ResTextSub(Str::MissingFile, FilePart(file));
        return false;
    }
    // Cleared first so that a failed read cannot pass for a loaded group. The assignment takes
    // place after ReadSymmetryOps has returned, so after an error the vectors still hold the
    // earlier operators: go by Entry, not by Ops.
    SymOps.Entry = 0;
    return Guarded("sym", [entry] { SymOps = ReadSymmetryOps(entry); }) && SymOps.Entry == entry;
}

FracXyz ApplySymOp(const SymOpRec& op, const FracXyz& p)
{
    FracXyz q{};
    for (int r = 0; r < 3; ++r) {
        const SymOpRow& row = op[r];
        // The result is not brought back into the cell: -x+1/2 takes 0.7 to -0.2.
        q[r] = float(row.Cx) * p[0] + float(row.Cy) * p[1] + float(row.Cz) * p[2];
        // A denominator of 0 stands for no translation and must not be divided by.
        if (row.TransDen != 0)
            q[r] += float(row.TransNum) / float(row.TransDen);
    }
    return q;
}

QString SymOpText(const SymOpRec& op, const QString& separator)
{
    QString result;
    for (int r = 0; r < 3; ++r) {
        if (r > 0)
            result += separator;
        QString t;
        AppendAxisTerm(op[r].Cx, 'x', t);
        AppendAxisTerm(op[r].Cy, 'y', t);
        AppendAxisTerm(op[r].Cz, 'z', t);
        if (op[r].TransNum > 0 && op[r].TransDen > 0)
            t += QString("+%1/%2").arg(op[r].TransNum).arg(op[r].TransDen);
        result += t;
    }
    return result;
}

QString SettingSuffix(int axisSetting)
{
    static const QStringList suffixes{"cab", "bca", "acb", "bac", "cba"};
    // Setting 0, the standard axes, has no suffix, hence the offset of 1 into the list.
    return axisSetting >= 1 && axisSetting <= 5 ? suffixes[axisSetting - 1] : QString();
}

std::vector<QString> SymOpLines(const SymmetryOps& ops)
{
    QString first = "01:  x,  y,  z";
    if (ops.Centric)
        first += "  | -x, -y, -z";
    if (const QString suffix = SettingSuffix(ops.AxisSetting); !suffix.isEmpty())
        first += " [" + suffix + "]";
    std::vector<QString> lines{first};
    for (int i = 1; i <= ops.LastOpIndex(); ++i)
        lines.push_back(QString("%1: ").arg(i + 1, 2, 10, QChar('0')) + SymOpText(ops.Ops[i], ", "));
    return lines;
}

QString CentringText(const SymmetryOps& ops, const QString& pad, bool fractions)
{
    const auto component = [fractions](float v) {
        if (v == 0)
            return QStringLiteral("0");
        // Tries 1/2, 1/3 and 2/3, the fractions that CentringOf gives; another value falls through
        // to FormatNum.
        if (fractions)
            for (int den : {2, 3})
                for (int num = 1; num < den; ++num)
                    if (v == float(num) / float(den))
                        return QString("%1/%2").arg(num).arg(den);
        return FormatNum(v, 4);
    };
    QString result;
    for (std::size_t v = 0; v < ops.Centring.size(); ++v) {
        if (v > 0)
            result += ",";
        const FracXyz& t = ops.Centring[v];
        result += " (" + component(t[0]) + "," + pad + component(t[1]) + "," + pad + component(t[2]) + ")";
    }
    return result;
}

std::optional<SymOpComponent> ParseSymOpComponent(const QString& text)
{
    // Terms in x, y and z, and at most one translation: a whole number over a whole number.
    static const QRegularExpression form(
        R"(^([+-]?[xyz])([+-][xyz])*(([+-])(\d+)(/(\d+))?)?$|^(([+-]?)(\d+)(/(\d+))?)([+-][xyz])+$)");
    QString compact = text;
    compact.remove(' ');
    // The whole text must fit before its parts are picked out, because the searches below would
    // skip over stray characters. Axes may come first (-x+1/2) or the translation (1/2-x), but at
    // least one axis is needed, so 1/2 alone is refused.
    if (!form.match(compact).hasMatch())
        return std::nullopt;

    SymOpComponent parsed;
    static const QRegularExpression term(R"(([+-]?)([xyz]))");
    for (auto it = term.globalMatch(compact); it.hasNext();) {
        const auto match = it.next();
        // The letters x, y and z follow each other in Unicode, so the difference is the index 0 to
        // 2.
        int& c = parsed.Coefficients.at(std::size_t(match.captured(2)[0].unicode() - 'x'));
        // An axis is set once at most, so x-x is refused as well, and a coefficient can only be
        // -1, 0 or 1.
        if (c != 0)
            return std::nullopt; // x+x
        c = match.captured(1) == "-" ? -1 : 1;
    }

    static const QRegularExpression translation(R"(([+-]?)(\d+)(/(\d+))?(?![xyz\d/]))");
    const auto match = translation.match(compact);
    if (match.hasMatch()) {
        const int numerator = match.captured(2).toInt();
        const int denominator = match.captured(4).isEmpty() ? 1 : match.captured(4).toInt();
        // 3/4 passes; 0/4, 4/4 and a whole number such as x+1, whose denominator counts as 1, do
        // not. A number too large for an int is read as 0 by toInt and fails here too.
        if (numerator < 1 || numerator >= denominator || denominator > 255)
            return std::nullopt;
        parsed.Numerator = match.captured(1) == "-" ? -numerator : numerator;
        parsed.Denominator = denominator;
    }
    return parsed;
}

bool ParseSymOp(const QString& text, bool allowNegative, SymOpRow& row)
{
    const std::optional<SymOpComponent> parsed = ParseSymOpComponent(text);
    if (!parsed)
        return false;
    // Filled apart from the caller's row, since the range test below can still fail after the
    // coefficients are set.
    SymOpRow result;
    result.Cx = parsed->Coefficients[0];
    result.Cy = parsed->Coefficients[1];
    result.Cz = parsed->Coefficients[2];
    if (parsed->Denominator > 0) {
        const int numerator = std::abs(parsed->Numerator);
        // x-1/4 is stored as 11/4 with allowNegative and as 1/4 without it.
        if (parsed->Numerator < 0 && allowNegative) {
            // The marked numerator is held to the same limit of 255 as the denominator, so 245 is
            // the largest negative one.
            if (numerator + NegativeTranslation > 255)
                return false;
            result.TransNum = numerator + NegativeTranslation;
        } else {
            result.TransNum = numerator;
        }
        result.TransDen = parsed->Denominator;
    }
    row = result;
    return true;
}

QString MatrixRowText(const SymOpRow& row)
{
    // The space before a coefficient that is not negative keeps the columns in line with those of
    // -1.
    const auto coefficient = [](int c) { return (c >= 0 ? " " : "") + QString::number(c); };
    QString shift = QStringLiteral("+ 0.0");
    if (row.TransNum != 0 && row.TransDen != 0) {
        // Undoes the packing of ParseSymOp: 11/4 is shown as -- 1/4.
        const bool negative = row.TransNum > NegativeTranslation;
        const int numerator = negative ? row.TransNum - NegativeTranslation : row.TransNum;
        shift = (negative ? "-- " : "+ ") + QString::number(numerator) + "/" + QString::number(row.TransDen);
    }
    return "(" + coefficient(row.Cx) + " " + coefficient(row.Cy) + " " + coefficient(row.Cz) + " ) " + shift;
}

namespace {

using Matrix3 = std::array<std::array<double, 3>, 3>;

/// The rows, columns, of the six displacement values 11, 22, 33, 12, 13, 23.
constexpr std::array<std::array<int, 2>, 6> TensorPairs{{{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}}};

/// The reciprocal lengths of the cell that a transformation of fractional coordinates by `m` makes of `cell`: its
/// reciprocal metric becomes m G* m^T. None when the cell makes no cell.
std::optional<std::pair<std::array<double, 3>, std::array<double, 3>>> ReciprocalLengths(CellRec cell, const Matrix3& m)
{
    // The cell is a copy, so the caller's own is not recalculated.
    CalcVolume(cell);
    if (cell.RecipSq[0] <= 0 || cell.RecipSq[1] <= 0 || cell.RecipSq[2] <= 0)
        return std::nullopt;
    // The symmetric matrix G*; each doubled cross term is shared between its two places.
    const Matrix3 g{{{cell.RecipSq[0], cell.RecipCross[0] / 2.0, cell.RecipCross[1] / 2.0},
                     {cell.RecipCross[0] / 2.0, cell.RecipSq[1], cell.RecipCross[2] / 2.0},
                     {cell.RecipCross[1] / 2.0, cell.RecipCross[2] / 2.0, cell.RecipSq[2]}}};
    std::array<double, 3> before{};
    std::array<double, 3> after{};
    for (int i = 0; i < 3; ++i) {
        before.at(i) = std::sqrt(double(cell.RecipSq.at(i)));
        double square = 0;
        // Only the diagonal of m G* m^T is needed for lengths. For a row x-y with right angles and
        // both lengths 0.1, the square is 0.01 + 0.01 = 0.02 and the new length 0.141.
        for (int k = 0; k < 3; ++k)
            for (int l = 0; l < 3; ++l)
                square += m.at(i).at(k) * g.at(k).at(l) * m.at(i).at(l);
        if (square <= 0)
            return std::nullopt;
        after.at(i) = std::sqrt(square);
    }
    return std::pair(before, after);
}

/// Six values and their ESDs carried through T' = a T a^T, the ESDs as independent errors.
void TransformTensor(const Matrix3& a, std::array<float, 6>& values, std::array<float, 6>& esds)
{
    std::array<float, 6> newValues{};
    std::array<float, 6> newEsds{};
    for (std::size_t j = 0; j < TensorPairs.size(); ++j) {
        const auto [r, c] = TensorPairs.at(j);
        double value = 0;
        double variance = 0;
        for (std::size_t n = 0; n < TensorPairs.size(); ++n) {
            const auto [k, l] = TensorPairs.at(n);
            // An off-diagonal value stands twice in the full tensor, so both places add to its
            // coefficient. For x' = x-y, the new 11 is T11 + T22 - 2 T12, and its variance is that
            // of T11 plus that of T22 plus four times that of T12.
            double coefficient = a.at(r).at(k) * a.at(c).at(l);
            if (k != l)
                coefficient += a.at(r).at(l) * a.at(c).at(k);
            value += coefficient * values.at(n);
            variance += coefficient * coefficient * esds.at(n) * esds.at(n);
        }
        newValues.at(j) = float(value);
        newEsds.at(j) = float(std::sqrt(variance));
    }
    // Written back last, because each new value is made from all six old ones.
    values = newValues;
    esds = newEsds;
}

/// Carries the displacement values of every anisotropic atom along with its coordinates: they go to B(i,j), whose
/// tensor moves as the fractional displacements do, scaled by the reciprocal lengths of the cell before and after,
/// and back to the structure's kind in the cell that the transformation makes.
void TransformAniso(const Matrix3& m, Structure& structure)
{
    // The conversions need a cell with its reciprocal values worked out; they are calculated in a
    // copy, so the structure's cell stays as it was.
    Structure before = structure;
    CalcVolume(before.Cell);
    const auto lengths = ReciprocalLengths(structure.Cell, m);
    // Without a cell the values are moved as they stand, which is exact for permutations and changes of sign.
    Matrix3 a = m;
    Structure after = before;
    after.Header.ThermalKind = ThermalKind::BAniso;
    if (lengths) {
        for (int i = 0; i < 3; ++i) {
            after.Cell.RecipSq.at(i) = float(lengths->second.at(i) * lengths->second.at(i));
            // The scaling cancels for a plain exchange of axes: with x' = y and reciprocal lengths
            // 0.1 and 0.2, the new first length is 0.2 and the element is 1 * 0.2 / 0.2 = 1.
            for (int k = 0; k < 3; ++k)
                a.at(i).at(k) = m.at(i).at(k) * lengths->first.at(k) / lengths->second.at(i);
        }
    }
    const ThermalKind kind = structure.Header.ThermalKind;
    for (AtomRec& atom : structure.Atoms) {
        if (atom.IsIsotropic())
            continue;
        // `before` still has the structure's own kind and cell, from which the values are
        // converted to B(i,j).
        AnisoValues b = ConvertAniso(before, atom, ThermalKind::BAniso);
        TransformTensor(a, b.Values, b.Esds);
        AtomRec moved = atom;
        moved.Aniso = b.Values;
        moved.AnisoEsd = b.Esds;
        // `after` is marked as B(i,j) and has the new reciprocal lengths, so this leads from the
        // moved tensor back to the kind in which the atom is stored.
        const AnisoValues back = ConvertAniso(after, moved, kind);
        atom.Aniso = back.Values;
        atom.AnisoEsd = back.Esds;
    }
}

} // namespace

Transformation TransformAtoms(const std::array<QString, 3>& components, Structure& structure)
{
    // Compares the texts as typed; X, y, z is not caught here and runs through as an ordinary
    // transformation.
    if (components[0] == "x" && components[1] == "y" && components[2] == "z")
        return Transformation::Identity;
    SymOpRec op;
    // All three rows are parsed before an atom is touched. Capitals are lowered here because
    // ParseSymOpComponent refuses them.
    for (int r = 0; r < 3; ++r)
        if (!ParseSymOp(components[r].toLower(), true, op[r]))
            return Transformation::Unreadable;
    const SymOpRow& a = op[0];
    const SymOpRow& b = op[1];
    const SymOpRow& c = op[2];
    const int determinant =
        a.Cx * (b.Cy * c.Cz - b.Cz * c.Cy) - a.Cy * (b.Cx * c.Cz - b.Cz * c.Cx) + a.Cz * (b.Cx * c.Cy - b.Cy * c.Cx);
    // Translations play no part in this. The rows x, y, x+y give 0 and are refused, while x+y,
    // x-y, z give -2 and are applied: a determinant other than 1 or -1 is allowed.
    if (determinant == 0)
        return Transformation::Singular;
    Matrix3 m{};
    for (int r = 0; r < 3; ++r)
        m.at(r) = {double(op[r].Cx), double(op[r].Cy), double(op[r].Cz)};
    TransformAniso(m, structure);
    for (AtomRec& atom : structure.Atoms) {
        // The old position and ESDs are copied, because each new component may need all three old
        // ones while the atom is being overwritten.
        const FracXyz p = atom.Xyz;
        const FracXyz esd = atom.XyzEsd;
        for (int r = 0; r < 3; ++r) {
            double variance = 0;
            // Errors add as squares, without regard to sign: ESDs of 0.003 and 0.004 give 0.005
            // for x-y. The translation is exact and adds nothing.
            for (int k = 0; k < 3; ++k)
                variance += m.at(r).at(k) * m.at(r).at(k) * esd.at(k) * esd.at(k);
            atom.XyzEsd.at(r) = float(std::sqrt(variance));
        }
        for (int r = 0; r < 3; ++r) {
            const SymOpRow& row = op[r];
            float v = float(row.Cx) * p[0] + float(row.Cy) * p[1] + float(row.Cz) * p[2];
            if (row.TransNum > 0 && row.TransDen > 0) {
                // 11/4 means -1/4 here, as ParseSymOp has packed it.
                if (row.TransNum > NegativeTranslation)
                    v -= float(row.TransNum - NegativeTranslation) / float(row.TransDen);
                else
                    v += float(row.TransNum) / float(row.TransDen);
            }
            atom.Xyz[r] = v;
        }
    }
    return Transformation::Applied;
}

FracXyz OriginShift(int groupNumber)
{
    constexpr float Q = 0.25F;
    constexpr float E = 0.125F;
    switch (groupNumber) {
    case 48:
        return {Q, Q, Q};
    case 50:
    case 59:
        return {Q, Q, 0};
    case 68:
        return {0, Q, Q};
    case 70:
    case 203:
    case 227:
        return {-E, -E, -E};
    case 85:
    case 129:
    case 130:
        return {-Q, Q, 0};
    case 86:
    case 126:
    case 201:
    case 222:
    case 224:
        return {-Q, -Q, -Q};
    case 88:
        return {0, -Q, -E};
    case 125:
        return {-Q, -Q, 0};
    case 133:
    case 134:
    case 137:
    case 138:
        return {-Q, Q, -Q};
    case 141:
    case 142:
        return {0, Q, -E};
    case 228:
        return {-3 * E, -3 * E, -3 * E};
    default:
        return {0, 0, 0};
    }
}

bool ShiftOrigin(Structure& structure)
{
    // The entry must be that of the new group already, since its code decides the direction of the
    // move.
    if (!SpaceGroupTable.Has(structure.Cell.SpaceGroup))
        return false;
    const SpaceGroupRec& group = SpaceGroupTable[structure.Cell.SpaceGroup];
    FracXyz shift = OriginShift(group.GroupNumber);
    // Also tells a caller that nothing was moved, as the table has no second origin for this group
    // number.
    if (shift == FracXyz{0, 0, 0})
        return false;
    // The table holds one direction, and the other is its negative: group 227 moves by -1/8 on
    // each axis, or by +1/8 for an entry of positive code. The minus before AxisSetting below
    // reverses the exchange, from the standard axes to the entry's own.
    if (group.EntryCode > 0)
        for (float& v : shift)
            v = -v;
    // The shift is that of the standard axes; an entry in other axes moves along its own.
    SwapXYZ(-group.AxisSetting, shift);
    TranslateAtoms(structure, shift);
    return true;
}

} // namespace kelo
