/*
 * Turns a crystal structure into the lines of a CIF file and saves them. CifLines composes the
 * whole file in memory from top to bottom: texts pass through Item or TextBlock, which settle the
 * quoting, and measured values through CifNumber, which settles how many decimals an uncertainty
 * needs. The group's operators are worked out as text by probing each one with points. One letter,
 * U or B, chosen early, governs column names, the scale of the isotropic values and the type given
 * to each atom, so these must change together. The caller's structure stays as it is, since
 * volumes are computed on copies.
 */
#include "engine/structures/files/cifwriter.h"

#include "engine/services/files/outputfiles.h"
#include "engine/services/files/reportlines.h"
#include "engine/structures/anisotropic.h"
#include "engine/structures/cellrules.h"
#include "engine/structures/equivalentpositions.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "numlib/cell/axisswap.h"
#include "numlib/cell/metric.h"
#include "platform/numbertext.h"
#include "platform/places.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <cmath>
#include <numeric>

namespace kelo {

namespace {

constexpr int NameWidth = 34;
// Without the blank that TextField puts before each line, so a full line takes 80 characters.
constexpr int TextWidth = 79;
constexpr int FieldWidth = 8;
constexpr int LabelWidth = 4;
constexpr int MaxEsdDecimals = 7; // as far as a single-precision value goes

/// A value as CIF takes it: bare, in single or double quotes, or none of these when it needs a text field.
std::optional<QString> Quoted(const QString& value)
{
    // CIF's mark for an unknown value; an empty word would leave the name with no value after it.
    if (value.isEmpty())
        return QStringLiteral("?");
    // A blank would end a bare word, and these first characters would give it another meaning,
    // such as a name, a comment or a text field. Line breaks are not looked for here: Item tests
    // for them.
    const bool plain = !value.contains(u' ') && !value.contains(u'\t') && !value.startsWith(u'_') &&
                       !value.startsWith(u'#') && !value.startsWith(u'$') && !value.startsWith(u';') &&
                       !value.startsWith(u'\'') && !value.startsWith(u'"') && !value.startsWith(u'[') &&
                       !value.startsWith(u']');
    if (plain)
        return value;
    // In CIF a quote closes the text only when a blank follows it, so 5'-end group can stand
    // between single quotes, while a' b needs double ones.
    if (!value.contains(u"' "))
        return u'\'' + value + u'\'';
    if (!value.contains(u"\" "))
        return u'"' + value + u'"';
    return std::nullopt;
}

// The blank before each inner line keeps a semicolon at the start of a line of the text from
// closing the field early.
QStringList TextField(const QString& text)
{
    QStringList lines{QStringLiteral(";")};
    QString rest =
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("  ")).replace(u'\n', QStringLiteral("  "));
    while (rest.size() > TextWidth) {
        // Cuts at the last blank up to position 79. With none after position 0, the whole rest
        // goes out as one long line, which also ends the loop.
        qsizetype cut = rest.lastIndexOf(u' ', TextWidth);
        if (cut <= 0)
            cut = rest.size();
        lines << u' ' + rest.left(cut).trimmed();
        rest = rest.mid(cut).trimmed();
    }
    if (!rest.isEmpty())
        lines << u' ' + rest;
    lines << QStringLiteral(";");
    return lines;
}

QStringList Item(const QString& name, const QString& value)
{
    // The padding is all that parts the name from its value, so a name has to be shorter than
    // NameWidth.
    if (const std::optional<QString> quoted = Quoted(value); quoted && !value.contains(u'\n'))
        return {name.leftJustified(NameWidth, u' ') + *quoted};
    return QStringList{name} + TextField(value);
}

// Unlike Item, this gives no question mark for an empty text, just the two semicolon lines.
QStringList TextBlock(const QString& name, const QString& text)
{
    return QStringList{name} + TextField(text);
}

QString CifWord(const QString& text, int width)
{
    return QString(text).remove(u' ').leftJustified(width, u' ');
}

/// An atom's label loses its blanks, unless it would then be another atom's label, which would give the one atom's
/// values to the other when the file is read again: then it keeps them, between quotes.
QString CifLabel(const Structure& structure, const AtomRec& atom)
{
    const QString bare = CifWord(atom.Label, 0);
    // With atoms "C 1" and "C1", both bare forms are C1: the first is written 'C 1', and the
    // second, which has no blank to lose, stays C1.
    const bool taken =
        atom.Label.contains(u' ') && std::ranges::any_of(structure.Atoms.Items(), [&](const AtomRec& other) {
            return other.Label != atom.Label && CifWord(other.Label, 0) == bare;
        });
    if (!taken)
        return CifWord(atom.Label, LabelWidth);
    const QChar quote = atom.Label.contains(u'\'') ? u'"' : u'\'';
    return (quote + atom.Label.trimmed() + quote).leftJustified(LabelWidth, u' ');
}

// The decimals are counted in the text, not in the value, so CifNumber must finish widening its
// text before it asks for the suffix: 14.60 with 0.01 gives (1), where 14.6 would give (0).
QString EsdSuffix(float esd, const QString& number)
{
    const qsizetype dot = number.indexOf(u'.');
    int decimals = dot < 0 ? int(number.size()) : int(number.size() - dot - 1);
    if (decimals == 0)
        decimals = 1;
    // In units of the last decimal, whole: 104.5 with 1.3 gives (13).
    QString u = QString::number(std::lround(double(esd) * std::pow(10.0, decimals)));
    if (esd > 0.01F && u.size() > 2)
        u = FormatFixed(esd, decimals);
    return Paren(u);
}

/// The suffix that names the origin or the axes of an entry: ":1", ":2", ":H" or ":R"; empty for none.
QString SettingSuffix(const SpaceGroupRec& group)
{
    if (group.SettingText.startsWith(u"origin 1"))
        return QStringLiteral(":1");
    if (group.SettingText.startsWith(u"origin 2"))
        return QStringLiteral(":2");
    // Reached only without an origin choice; an R group then gets a suffix in either case, as its
    // axes cannot be told from the symbol.
    if (group.Symbol.startsWith(u'R'))
        return group.CrystalSystem == CrystalSystem::Rhombohedral ? QStringLiteral(":R") : QStringLiteral(":H");
    return {};
}

/// The operators of the entry in its own axes, as "x,-y,z+1/2".
QStringList OperatorTexts(int entry)
{
    const int setting = SpaceGroupTable[entry].AxisSetting;
    QStringList texts;
    for (const SymOperator& op : GroupOperators(entry)) {
        // x of the setting -> standard axes -> operator -> back; its columns from the images of 0 and the axes.
        const auto image = [&](std::array<float, 3> p) {
            SwapXYZ(setting, p);
            std::array<float, 3> q{};
            for (int r = 0; r < 3; ++r)
                q[r] = float(op.Rows[r][0] * p[0] + op.Rows[r][1] * p[1] + op.Rows[r][2] * p[2] + op.Shift[r]);
            SwapXYZ(-setting, q);
            return q;
        };
        // An operator is a linear part plus a shift, so the image of 0 is the shift alone; taken
        // off the image of a unit axis, it leaves that axis's column.
        const std::array<float, 3> origin = image({0, 0, 0});
        QStringList rows;
        for (int r = 0; r < 3; ++r) {
            QString row;
            for (int c = 0; c < 3; ++c) {
                std::array<float, 3> axis{};
                axis[c] = 1;
                // For y+1/2 the y axis goes to 1.5 and 0 goes to 0.5, so k is 1 and the term is y.
                const int k = int(std::lround(image(axis)[r] - origin[r]));
                if (k != 0)
                    row += QString(k < 0           ? QStringLiteral("-")
                                   : row.isEmpty() ? QString()
                                                   : QStringLiteral("+")) +
                           (std::abs(k) > 1 ? QString::number(std::abs(k)) : QString()) + QChar(u'x' + c);
            }
            // Brings the shift into the range from 0 to 1: -0.25 becomes 0.75. The 1e-6 makes a
            // shift that rounding left just under 1 count as 1, so it falls to about 0 and is
            // dropped instead of being written as 1/1.
            const double t = origin[r] - std::floor(origin[r] + 1e-6);
            if (std::abs(t) > 1e-4) {
                // The unit is 1/24, in which thirds, quarters and eighths are all whole: 0.75
                // gives 18, the common divisor is 6, and the text is +3/4.
                const int twelfths = int(std::lround(t * 24));
                const int g = std::gcd(twelfths, 24);
                row += u'+' + QString::number(twelfths / g) + u'/' + QString::number(24 / g);
            }
            rows << row;
        }
        texts << u'\'' + rows.join(u',') + u'\'';
    }
    return texts;
}

} // namespace

QString CifNumber(float value, float esd, int width, bool printEsd)
{
    QString t = FormatNum(value, 5);
    if (esd > 0 && printEsd) {
        // Decimals enough that the uncertainty shows in whole units of the last one: 14.60(1), where five decimals at
        // most and no trailing zeros gave 14.6(0), which reads back as an exact value, and 0.0010(29) and 90.00(5),
        // which read back as 0.001(3) and 90.0(1). One that takes more than two digits is rounded to two, 0.500(12),
        // and stays an integer in the parentheses, as every reader takes it.
        const qsizetype dot = t.indexOf(u'.');
        int decimals = dot < 0 ? 0 : int(t.size() - dot - 1);
        const int shown = decimals;
        // The tolerance absorbs single-precision error: 0.0002 in units of the fourth decimal is
        // not exactly 2.
        const auto whole = [](double units) { return units >= 0.95 && std::abs(units - std::round(units)) < 0.05; };
        // 0.25 with 0.0015 runs through 0.15, 1.5 and 15 units; only the last passes, which gives
        // 0.2500(15). The cap ends the search for an uncertainty too small to show.
        while (decimals < MaxEsdDecimals) {
            const double units = double(esd) * std::pow(10.0, decimals);
            if (whole(units) || units >= 9.5)
                break;
            ++decimals;
        }
        if (decimals > shown)
            t = FormatFixed(value, decimals);
        const QString e = EsdSuffix(esd, t);
        // The suffix's own length is added to the width, so the value gets the same padding as
        // without one, and a width of 0 still pads nothing.
        return (t + e).leftJustified(width + int(e.size()), u' ');
    }
    // Padded to the column, never cut: a reader takes every digit, and 0.2325 cut to 0.232 read back as another value.
    return width == 0 ? t : t.leftJustified(width, u' ');
}

QStringList CifLines(const Structure& structure)
{
    const StructRec& h = structure.Header;
    CellRec cell = structure.Cell;
    CalcVolume(cell);
    // Beta counts as B here, because its values are converted to B for the anisotropic loop.
    const bool u = h.ThermalKind == ThermalKind::UAniso;
    const QString letter = u ? QStringLiteral("U") : QStringLiteral("B");
    QStringList lines{QStringLiteral("data_cif"), QString()};
    lines << Item("_audit_creation_date", DateStamp()) << Item("_audit_creation_method", AppDataName) << QString();
    lines << TextBlock("_chemical_name_common", structure.Name) << Item("_chemical_formula_sum", structure.Formula)
          << QString();
    lines << TextBlock("_publ_section_references", structure.Reference)
          << TextBlock("_publ_section_comment", structure.Notes) << QString();
    lines << Item("_symmetry_cell_setting", FillSystemList(false).value(int(cell.CrystalSystem)));
    // Without a table entry the symbol, number and operators are left out, and the cell and atoms
    // still follow.
    if (SpaceGroupTable.Has(cell.SpaceGroup)) {
        const SpaceGroupRec& group = SpaceGroupTable[cell.SpaceGroup];
        lines << Item("_symmetry_space_group_name_H-M", group.Symbol.trimmed())
              << Item("_space_group_name_H-M_alt", group.Symbol.trimmed() + SettingSuffix(group))
              << Item("_symmetry_Int_Tables_number", QString::number(group.GroupNumber)) << QString();
        lines << QStringLiteral("loop_") << QStringLiteral(" _space_group_symop_operation_xyz")
              << OperatorTexts(cell.SpaceGroup);
    }
    lines << QString();
    static const std::array<const char*, 6> cellNames{"_cell_length_a",    "_cell_length_b",   "_cell_length_c",
                                                      "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
    for (int i = 0; i < 6; ++i)
        lines << Item(cellNames[i],
                      CifNumber(i < 3 ? cell.Lengths[i] : cell.Angles[i - 3], cell.Esd[i], 0, h.PrintEsd));
    lines << Item("_cell_volume", FormatNum(cell.Volume, 1)) << Item("_cell_formula_units_Z", NumText(h.FormulaUnits))
          << QString();

    lines << QStringLiteral("loop_");
    // These nine names must keep the order in which the fields of each atom are appended below,
    // since a CIF loop assigns values by position.
    for (const QString& name :
         {QStringLiteral("label"), QStringLiteral("type_symbol"), QStringLiteral("symmetry_multiplicity"),
          QStringLiteral("occupancy"), QStringLiteral("fract_x"), QStringLiteral("fract_y"), QStringLiteral("fract_z"),
          letter + QStringLiteral("_iso_or_equiv"), QStringLiteral("thermal_displace_type")})
        lines << QStringLiteral(" _atom_site_") + name;
    ReadSFTable();
    for (const AtomRec& atom : structure.Atoms.Items()) {
        const QString type =
            ScatFactorTable.Has(atom.ScatIndex) ? ScatFactorTable[atom.ScatIndex].Species.left(4) : QString();
        // Biso is kept as B, so for U both the value and its uncertainty are divided by the same
        // factor.
        const float factor = u ? UToB : 1;
        QStringList fields{CifLabel(structure, atom), CifWord(type, LabelWidth),
                           QString::number(std::abs(atom.Multiplicity)).leftJustified(3, u' '),
                           CifNumber(atom.Occupancy, atom.OccEsd, 5, h.PrintEsd)};
        for (int i = 0; i < 3; ++i)
            fields << CifNumber(atom.Xyz[i], atom.XyzEsd[i], FieldWidth, h.PrintEsd);
        fields << CifNumber(std::abs(atom.Biso) / factor, atom.BisoEsd / factor, FieldWidth, h.PrintEsd);
        // The same test on the first anisotropic value decides below who gets a row, so each atom
        // marked "ani" has one in the anisotropic loop.
        fields << letter + (h.ThermalKind != ThermalKind::Biso && atom.Aniso[0] != 0 ? QStringLiteral("ani")
                                                                                     : QStringLiteral("iso"));
        lines << fields.join(u' ');
    }
    if (h.ThermalKind != ThermalKind::Biso) {
        lines << QString() << QStringLiteral("loop_") << QStringLiteral(" _atom_site_aniso_label");
        for (const char* ij : {"_11", "_22", "_33", "_12", "_13", "_23"})
            lines << QStringLiteral(" _atom_site_aniso_") + letter + QLatin1StringView(ij);
        // ConvertAniso is handed this copy, whose cell has been through CalcVolume; the caller's
        // structure is const.
        Structure converted = structure;
        CalcVolume(converted.Cell);
        for (const AtomRec& atom : converted.Atoms.Items()) {
            if (atom.Aniso[0] == 0)
                continue;
            // Only beta values need converting; U and B values already match the letter in the
            // column names and go out as stored.
            const AnisoValues v = h.ThermalKind == ThermalKind::Beta
                                      ? ConvertAniso(converted, atom, ThermalKind::BAniso)
                                      : AnisoValues{atom.Aniso, atom.AnisoEsd};
            QString row = CifLabel(converted, atom) + u' ';
            for (int j = 0; j < 6; ++j)
                row += u' ' + CifNumber(v.Values[j], v.Esds[j], FieldWidth, h.PrintEsd);
            lines << row;
        }
    }
    return lines;
}

void WriteCif(const QString& path, const Structure& structure)
{
    // Composed before WriteOutput is called, so an exception from CifLines comes before any saving
    // starts.
    const QStringList lines = CifLines(structure);
    WriteOutput(path, [&] { SaveLines(path, lines); });
}

} // namespace kelo
