/*
 * Turns a user's choices for a space group into a table record, with the rules of each crystal
 * system in one table. A system selects its row through RulesOf, which then answers for Laue
 * classes, group numbers and the default symbol. The centring code 0 to 7 is an index shared by
 * the centring texts, the lattice points and the letter strings, so their orders must stay alike.
 * Operators are parsed one at a time against those already listed, and NewGroupRecord finally
 * derives the counts from the finished list.
 */
#include "engine/structuredb/newspacegroup.h"

#include "engine/structuredb/strings.h"
#include "engine/structures/symmetry/operators.h"
#include "platform/text.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace kelo {

namespace {

// Classes and ClassTexts run in parallel: one position, the LauePosition of a choice, serves both.
struct SystemRules {
    std::vector<LaueClass> Classes;
    QStringList ClassTexts;
    std::vector<int> Numbers; // the first and last of a range, or the whole list
    bool Range = true;
    QString Symbol;
};

const SystemRules& RulesOf(CrystalSystem system)
{
    using L = LaueClass;
    // The rows are picked by the numeric value of the system, so their order must follow the
    // enumeration. The seven rhombohedral numbers are listed singly because they lie scattered
    // within 143 to 194; they fit the hexagonal row too, so 166 suits both systems but 150 only
    // the hexagonal one.
    static const std::array<SystemRules, 7> rules{{
        {{L::CubicLow, L::CubicHigh}, {"m3", "m3m"}, {195, 230}, true, "P23"},
        {{L::RhombohedralLow, L::RhombohedralHigh}, {"-3", "-3m1"}, {146, 148, 155, 160, 161, 166, 167}, false, "R3"},
        {{L::TrigonalLow, L::Trigonal3m1, L::HexagonalLow, L::HexagonalHigh, L::Trigonal31m},
         {"-3", "-3m1", "6/m", "6/mmm", "-31m"},
         {143, 194},
         true,
         "P3"},
        {{L::TetragonalLow, L::TetragonalHigh}, {"4/m", "4/mmm"}, {75, 142}, true, "P4"},
        {{L::Orthorhombic}, {"mmm"}, {16, 74}, true, "P222"},
        {{L::MonoclinicC, L::MonoclinicB, L::MonoclinicA}, {"2/m (c)", "2/m (b)", "2/m (a)"}, {3, 15}, true, "P2"},
        {{L::Triclinic}, {"-1"}, {1, 2}, true, "P1"},
    }};
    const auto index = std::clamp(int(system), 0, int(rules.size()) - 1);
    return rules.at(std::size_t(index));
}

constexpr std::array<int, 8> LatticePoints{1, 2, 2, 2, 4, 2, 3, 3};
// The length of "x,y,z": three components of one letter and two commas.
constexpr int ShortestOperatorText = 5;

QString Glide(QChar letter, bool n, QChar index)
{
    return QString(letter) + (n ? "(n)" : "") + "-glide (" + index + "=2n)";
}

QString NGlide(const QString& condition)
{
    return "n-glide (" + condition + "=2n)";
}

QString DGlide(const QString& condition)
{
    return "d-glide (" + condition + ")";
}

} // namespace

QStringList LaueClassTexts(CrystalSystem system)
{
    return RulesOf(system).ClassTexts;
}

int LauePosition(CrystalSystem system, LaueClass code)
{
    const std::vector<LaueClass>& classes = RulesOf(system).Classes;
    const auto at = std::ranges::find(classes, code);
    // 0 stands for the first class as well as for one not found, so the result is always a usable
    // position.
    return at == classes.end() ? 0 : int(at - classes.begin());
}

LaueClass LaueAt(CrystalSystem system, int position)
{
    const std::vector<LaueClass>& classes = RulesOf(system).Classes;
    return position >= 0 && position < int(classes.size()) ? classes[std::size_t(position)] : classes.front();
}

bool NumberFitsSystem(CrystalSystem system, int number)
{
    const SystemRules& rules = RulesOf(system);
    if (rules.Range)
        return number >= rules.Numbers.front() && number <= rules.Numbers.back();
    return std::ranges::find(rules.Numbers, number) != rules.Numbers.end();
}

SystemStart SystemDefault(CrystalSystem system)
{
    const SystemRules& rules = RulesOf(system);
    return {rules.Numbers.front(), rules.Symbol};
}

QStringList CentringTexts()
{
    return {QString(Str::Primitive) + AddParen(Str::NoneChosen),
            "A-centered (k+l=2n)",
            "B-centered (h+l=2n)",
            "C-centered (h+k=2n)",
            "F-centered (h+k/l=2n)",
            "I-centered (h+k+l=2n)",
            "R-obverse (-h+k+l=3n)",
            "R-reverse (h-k+l=3n)"};
}

QStringList ZoneTexts()
{
    return {"( h k 0)", "( h 0 L)", "( 0 k L)", "( h h L)", "(-h h L)", "( h k h)",
            "(-h k h)", "( h k k)", "( h-k k)", "( h 0 0)", "( 0 k 0)", "( 0 0 L)"};
}

QStringList ConditionTexts(int zone)
{
    QStringList texts{Paren(Str::NoneChosen)};
    // Zones count from 1 in the order of ZoneTexts. Pairs such as 4 and 5, ( h h L) and (-h h L),
    // differ only in the sign of an index and share their conditions. A zone outside 1 to 12
    // offers only the first text.
    switch (zone) {
    case 1:
        texts << Glide('a', false, 'h') << Glide('b', false, 'k') << NGlide("h+k") << DGlide("h+k=4n,h/k=2n");
        break;
    case 2:
        texts << Glide('a', false, 'h') << Glide('c', false, 'l') << NGlide("h+l") << DGlide("h+l=4n,h/l=2n");
        break;
    case 3:
        texts << Glide('b', false, 'k') << Glide('c', false, 'l') << NGlide("k+l") << DGlide("k+l=4n,k/l=2n");
        break;
    case 4:
    case 5:
        texts << Glide('c', true, 'l') << DGlide("2h+l=4n");
        break;
    case 6:
    case 7:
        texts << Glide('b', true, 'k') << DGlide("2h+k=4n");
        break;
    case 8:
    case 9:
        texts << Glide('a', true, 'h') << DGlide("2k+h=4n");
        break;
    case 10:
        texts << "2(1), 4(2) (h=2n)"
              << "4(1), 4(3) (h=4n)";
        break;
    case 11:
        texts << "2(1), 4(2) (k=2n)"
              << "4(1), 4(3) (k=4n)";
        break;
    case 12:
        texts << "2(1), 4(2), 6(3) (l=2n)"
              << "3(1), 3(2), 6(2), 6(4) (l=3n)"
              << "4(1), 4(3) (l=4n)"
              << "6(1), 6(5) (l=6n)";
        break;
    default:
        break;
    }
    return texts;
}

int CentringOfSymbol(const QString& symbol, CrystalSystem system, bool reverse)
{
    const QString trimmed = symbol.trimmed();
    if (trimmed.isEmpty())
        return 0;
    static const QString letters = "PABCFI";
    const QChar first = trimmed[0].toUpper();
    // R is settled before the lookup since its code depends on the axes: 6 or 7 on hexagonal ones,
    // but 0 on rhombohedral ones, whose cell is primitive.
    if (first == u'R')
        return system != CrystalSystem::Hexagonal ? 0 : reverse ? 7 : 6;
    // The position in the string is the code, so "fm3m" gives 4. An unlisted letter gives -1,
    // raised to 0.
    return std::max(0, int(letters.indexOf(first)));
}

QString SymbolWithCentring(const QString& symbol, int centring)
{
    QString text = symbol.trimmed().toLower();
    if (text.isEmpty())
        return text;
    // Codes 6 and 7 share the letter R, so a symbol alone cannot tell them apart and
    // CentringOfSymbol needs its `reverse`. Example: "Fm3m" with centring 5 becomes "Im3m".
    static const QString letters = "PABCFIRR";
    text[0] = letters[std::clamp(centring, 0, int(letters.size()) - 1)];
    return text;
}

QString NormalisedSymbol(const QString& symbol)
{
    QString text = symbol.trimmed().toLower();
    if (text.isEmpty() || !QStringLiteral("PABCIFR").contains(text[0].toUpper()))
        return {};
    text[0] = text[0].toUpper();
    return text;
}

int UserGroupMultiplicity(int lastOperator, bool centric, int centring)
{
    const int points =
        centring >= 0 && centring < int(LatticePoints.size()) ? LatticePoints.at(std::size_t(centring)) : 1;
    // The last operator is an index from 0, hence the 1 added. Four operators with inversion and F
    // centring give (3 + 1) * 2 * 4 = 32.
    return (lastOperator + 1) * (centric ? 2 : 1) * points;
}

SymOpRec IdentityOperator()
{
    SymOpRec op;
    op[0].Cx = op[1].Cy = op[2].Cz = 1;
    return op;
}

// `op` is written only when the answer is Parsed; with every other answer the caller's operator
// stays as it was.
OperatorEntry ParseOperatorEntry(const QString& text, const std::vector<SymOpRec>& listed, SymOpRec& op)
{
    QString compact;
    for (const QChar c : text.trimmed().toLower())
        if (c.unicode() > ' ')
            compact += c;
    if (compact.size() < ShortestOperatorText)
        return OperatorEntry::Ignored;
    const QStringList components = compact.split(u',');
    if (components.size() != 3)
        return OperatorEntry::NeedsCommas;
    // Only this spelling is ignored as the identity. Another one is parsed and comes back as
    // Exists when the list holds the identity.
    if (compact == u"x,y,z")
        return OperatorEntry::Ignored;
    SymOpRec parsed;
    // Finds a minus before a number that is no factor of x, y or z: "x-1/2" matches, "-2x" does
    // not. The digit and slash in the lookahead keep "-12x" and "-1/2x" from matching by a shorter
    // part of the number.
    static const QRegularExpression negative(R"(-\d+(/\d+)?(?![xyz\d/]))");
    for (int r = 0; r < 3; ++r) {
        SymOpRow& row = parsed.at(std::size_t(r));
        if (!ParseSymOp(components[r], false, row))
            return OperatorEntry::Invalid;
        // The stored translation has no sign: a negative one is the same operator with the translation's complement.
        if (row.TransDen > 0 && negative.match(components[r]).hasMatch())
            row.TransNum = row.TransDen - row.TransNum;
    }
    // Compared after the sign is resolved, so "x-1/2" is recognised as the listed "x+1/2".
    if (std::ranges::find(listed, parsed) != listed.end())
        return OperatorEntry::Exists;
    op = parsed;
    return OperatorEntry::Parsed;
}

SpaceGroupRec NewGroupRecord(const NewGroupChoice& choice)
{
    SpaceGroupRec group;
    group.GroupNumber = choice.Number;
    group.CrystalSystem = choice.System;
    group.AxisSetting = 0;
    group.LastOperator = int(choice.Operators.size()) - 1;
    // Needs LastOperator set above. The identity counts as an operator and must be in the list; an
    // empty list would give -1 and a multiplicity of 0.
    group.GeneralMultiplicity = UserGroupMultiplicity(group.LastOperator, choice.Centric, choice.Conditions[0]);
    group.LaueCode = LaueAt(choice.System, choice.LauePosition);
    group.CentricFlag = choice.Centric;
    group.Conditions = choice.Conditions;
    group.Symbol = choice.Symbol;
    group.SettingText = choice.Tag.trimmed();
    return group;
}

} // namespace kelo
