/*
 * Turns a structure into the tagged lines of the exchange file and sends them to disk or to the
 * clipboard. CsfLines sets the order: header texts, group, cell, one line for each atom, then the
 * uncertainty lines. WriteCsf and CopyCsf both take their text from it, so the two outputs cannot
 * differ. Numbers of an atom pass through FieldText, which keeps each one in a fixed width,
 * because the atom lines are laid out by column. The header's ThermalKind, ShowFractions and
 * PrintEsd steer the layout; the structure itself is not changed.
 */
#include "engine/structures/files/csfwriter.h"

#include "engine/core/clipboard.h"
#include "engine/model/plotstate.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/files/reportlines.h"
#include "engine/structures/atomlabels.h"
#include "engine/structures/cellcontents.h"
#include "engine/structures/cellrules.h"
#include "engine/structures/coordtext.h"
#include "engine/structures/geometry/structurehelpers.h"
#include "engine/structures/reflections/merging.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/strings.h"
#include "engine/structures/symmetry/laueclasses.h"
#include "numlib/cell/metric.h"
#include "platform/numbertext.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <functional>

namespace kelo {

namespace {

constexpr int FieldWidth = 8;
constexpr int OccupancyWidth = 5;
// Both widths are those of wrapped header text and do not count the tag in front. CsfLines picks
// one by the header's thermal kind.
constexpr int IsotropicTextWidth = 74;
constexpr int AnisotropicTextWidth = 96;
// Lower bound of the occupancy that AtomLine writes: an atom at 0 or 0.0004 goes out as 0.001.
constexpr float SmallestOccupancy = 0.001F;
constexpr int ReverseCodes = 230;
constexpr int LabelWidth = 4;
constexpr int FieldDecimals = 5;
// A fraction stands for a value only within half the last of the decimals that the file would write instead: 0.16667
// is written 1/6, 0.1666 stays 0.1666.
constexpr double FractionTolerance = 0.5e-5;

/// The value as the file writes it: a fraction only where it holds the value as closely as its decimals would, with
/// one blank in front when `sign` and the value is 0 or more, rounded to fewer decimals where it is wider than the
/// field, left-aligned in `columns`.
QString FieldText(float value, int columns, bool coordinate, bool fractions, bool sign)
{
    // The blank takes the place of a minus sign, so that digits of positive and negative values
    // stand in the same columns.
    const QString lead = sign && value >= 0 ? QStringLiteral(" ") : QString();
    // CoordText may offer a fraction that is merely near the value. It is read back and compared,
    // and the decimals replace it when it is off by the tolerance or more.
    QString text = coordinate ? CoordText(value, fractions) : FormatNum(value, FieldDecimals);
    if (text.contains(u'/') && std::abs(double(ParseFraction(text)) - double(value)) >= FractionTolerance)
        text = FormatNum(value, FieldDecimals);
    text.prepend(lead);
    // Drops one decimal at a time until the text fits: -123.45678 in 8 columns has 10 characters,
    // then 9 as -123.4568, and fits as -123.457. A fraction that is too wide becomes decimals here
    // as well.
    for (int decimals = FieldDecimals - 1; text.size() > columns && decimals >= 1; --decimals)
        text = lead + FormatNum(value, decimals);
    // The text has exactly `columns` characters in either case; a longer one would shift the
    // fields behind it.
    return text.size() > columns ? text.left(columns) : text.leftJustified(columns, u' ');
}

QString TypeSymbol(const AtomRec& atom)
{
    // The table has to be read before it is asked for the index. An index it does not hold gives
    // four blanks, which keep the columns in place.
    ReadSFTable();
    const QString species = ScatFactorTable.Has(atom.ScatIndex) ? ScatFactorTable[atom.ScatIndex].Species : QString();
    return species.left(4).leftJustified(4, u' ');
}

bool WrittenAnisotropic(ThermalKind kind, const AtomRec& atom)
{
    // The first component decides for the whole atom. One with 0 there is written with its
    // isotropic B even in an anisotropic structure, so a file can mix both forms.
    return kind != ThermalKind::Biso && atom.Aniso[0] != 0;
}

/// A coordinate field for a negative width, a thermal one for a positive width.
QString Field(float value, int width, bool fractions)
{
    return FieldText(value, std::abs(width), width < 0, fractions, true);
}

QString EsdOrBlank(float esd, int width, bool fractions)
{
    // An uncertainty of 0 means that none is known; it becomes blanks of the same width, not a
    // written 0.
    return esd > 0 ? Field(esd, width, fractions) : QString(std::abs(width), u' ');
}

bool HasCellEsd(const Structure& s)
{
    // The six values are the three lengths followed by the three angles, as CsfLines prints them.
    return s.Header.PrintEsd && std::any_of(s.Cell.Esd.begin(), s.Cell.Esd.begin() + 6, [](float e) { return e > 0; });
}

bool HasAtomEsd(const Structure& s, const AtomRec& a)
{
    // One positive uncertainty is enough for the atom to get a line; its other fields are then
    // left blank.
    const auto positive = [](float e) { return e > 0; };
    return s.Header.PrintEsd && (a.OccEsd > 0 || a.BisoEsd > 0 || std::ranges::any_of(a.XyzEsd, positive) ||
                                 std::ranges::any_of(a.AnisoEsd, positive));
}

QString Joined(const float* values, int decimals)
{
    QStringList parts;
    for (int i = 0; i < 3; ++i)
        parts << FormatNum(values[i], decimals);
    return parts.join(QStringLiteral(" x "));
}

} // namespace

QString SpaceGroupText(int entry, float gamma)
{
    QString group = Str::Unknown;
    // Stands in for an entry that the table lacks: the group is then written as unknown, while the
    // brackets for M and Laue still appear with the defaults of an empty record.
    const SpaceGroupRec none;
    const SpaceGroupRec& record = SpaceGroupTable.Has(entry) ? SpaceGroupTable[entry] : none;
    if (SpaceGroupTable.Has(entry)) {
        group = record.Symbol.trimmed();
        if (group.startsWith(u'R')) {
            // An angle of exactly 120 means hexagonal axes, anything else rhombohedral ones, so
            // the same R entry gets "r" or "h" by the cell it is used with.
            if (gamma != 120)
                group += u'r';
            else
                group += record.EntryCode > ReverseCodes ? QStringLiteral("hr") : QStringLiteral("h");
        } else if (record.EntryCode < 0 && record.SettingText.startsWith(u'o')) {
            group += u'z';
        }
        group += AddParen(QString::number(record.GroupNumber));
    }
    return QString(Str::SpaceGroupTag) + group + SpInBrackets(QStringLiteral("J=") + QString::number(entry)) +
           SpInBrackets(QStringLiteral("M=") + QString::number(record.GeneralMultiplicity)) +
           SpInBrackets(QStringLiteral("Laue=") + LaueSymbol(record.LaueCode) +
                        Paren(QString::number(int(record.LaueCode))));
}

QString CrystalDataText(const Structure& structure, bool withSystem)
{
    const StructRec& h = structure.Header;
    QString text;
    if (withSystem) {
        text = FillSystemList(false).value(int(structure.Cell.CrystalSystem));
        if (h.CellAtoms != 0)
            text = JoinComma(text, PearsonSymbol(structure.Cell.SpaceGroup, h.CellAtoms));
    }
    // Without the system Z is written even when it is 0, so the text has at least that part; with
    // the system an unset Z is left out. Density and RIR of 0 count as not known.
    if (!withSystem || h.FormulaUnits > 0)
        text = JoinComma(text, QStringLiteral("Z=") + NumText(h.FormulaUnits));
    if (h.Density != 0)
        text = JoinComma(text, QStringLiteral("Dx=") + FormatNum(h.Density, 4));
    if (h.RIR != 0)
        text = JoinComma(text, RIRLabel(PlotState.AnodeIndex, true) + FormatNum(h.RIR, 2));
    return text;
}

QString SpaceGroupLine(const Structure& structure)
{
    QString line = SpaceGroupText(structure.Cell.SpaceGroup, structure.Cell.Angles[2]);
    if (structure.Header.OverallB != 0)
        line += SpInBrackets(QStringLiteral("B=") + NumText(structure.Header.OverallB));
    return line + SpInBrackets(CrystalDataText(structure, true));
}

QString StructSummaryText(const Structure& structure, int atomCount)
{
    // Works on a copy, since CalcVolume fills in the volume and the caller's structure is const.
    CellRec cell = structure.Cell;
    CalcVolume(cell);
    QString text = CellLineText(cell);
    if (cell.Volume != 0)
        text += u' ' + QString(Str::VolumeLabel) + FormatNum(cell.Volume, 1);
    if (atomCount != 0)
        text += SpInBrackets(QStringLiteral("NA=") + QString::number(atomCount));
    return text;
}

QString AtomLine(bool esd, ThermalKind kind, const AtomRec& atom, bool fractions, const QString& label)
{
    // With six-character tags and a three-character multiplicity, the columns after the tag are:
    // label 1-4, type 6-9, multiplicity 11-13, occupancy 15-19, x from 23, y from 31, z from 39
    // and the thermal values from 50. A changed width moves everything behind it.
    QString line = esd ? QStringLiteral("A_SD: ") : QString(Str::AtomTag);
    line += (label.isEmpty() ? atom.Label.trimmed() : label).left(LabelWidth).leftJustified(LabelWidth, u' ') + u' ' +
            TypeSymbol(atom) + u' ';
    line += AlignText(QString::number(std::abs(atom.Multiplicity)), 3) + u' ';
    // The occupancy gets no blank for a sign: its five columns then hold three decimals, as in
    // 0.123.
    if (esd)
        line += atom.OccEsd > 0 ? FieldText(atom.OccEsd, OccupancyWidth, true, fractions, false)
                                : QString(OccupancyWidth, u' ');
    else
        line += FieldText(std::max(atom.Occupancy, SmallestOccupancy), OccupancyWidth, true, fractions, false);
    line += QStringLiteral(" X=");
    for (int i = 0; i < 3; ++i)
        line += esd ? EsdOrBlank(atom.XyzEsd[i], -FieldWidth, fractions) : Field(atom.Xyz[i], -FieldWidth, fractions);
    // Decided by the atom's values, not by its uncertainties, so that the ATOM and A_SD lines of
    // an atom carry the same tag and the same number of fields.
    const bool anisotropic = WrittenAnisotropic(kind, atom);
    // Anisotropic B values share " B=" with the isotropic one; the number of fields behind it, six
    // or one, tells them apart.
    line += anisotropic && kind == ThermalKind::Beta     ? QStringLiteral(" b=")
            : anisotropic && kind == ThermalKind::UAniso ? QStringLiteral(" U=")
                                                         : QStringLiteral(" B=");
    if (anisotropic) {
        for (int j = 0; j < 6; ++j)
            line +=
                esd ? EsdOrBlank(atom.AnisoEsd[j], FieldWidth, fractions) : Field(atom.Aniso[j], FieldWidth, fractions);
    } else {
        line +=
            esd ? EsdOrBlank(atom.BisoEsd, FieldWidth, fractions) : Field(std::abs(atom.Biso), FieldWidth, fractions);
    }
    return line;
}

QStringList TagLines(const QString& tag, const QString& text, int width)
{
    // The pair is replaced before the single line feed, else a carriage return would stay in the
    // text.
    QString rest =
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("  ")).replace(u'\n', QStringLiteral("  "));
    QStringList lines;
    QString prefix = tag;
    while (rest.size() > width) {
        // The search starts at index `width`, so a blank just behind a full line counts: "alpha
        // beta gamma" at width 10 breaks into "alpha beta" and "gamma".
        qsizetype cut = rest.lastIndexOf(u' ', width);
        if (cut <= 0)
            cut = rest.size();
        lines << prefix + rest.left(cut).trimmed();
        prefix = QString(tag.size(), u' ');
        rest = rest.mid(cut).trimmed();
    }
    // An empty text gives no line at all, not even its tag.
    if (!rest.trimmed().isEmpty())
        lines << prefix + rest.trimmed();
    return lines;
}

QStringList CsfLines(const Structure& structure)
{
    const StructRec& h = structure.Header;
    const int width = h.ThermalKind != ThermalKind::Biso ? AnisotropicTextWidth : IsotropicTextWidth;
    QStringList lines{QString(Str::KeloPrefix) + Str::CsfKind, QString(Str::DateLabel) + DateStamp(),
                      QString(Str::FormulaTag) + structure.Formula};
    lines << TagLines(Str::NameTag, structure.Name, width) << TagLines(Str::FileLabel, structure.Reference, width)
          << TagLines(Str::NoteLabel, structure.Notes, width) << TagLines(Str::EditTag, structure.Editorial, width);
    lines << SpaceGroupLine(structure) << StructSummaryText(structure, structure.AtomCount());
    if (HasCellEsd(structure))
        lines << QStringLiteral("C_SD: ") + Joined(structure.Cell.Esd.data(), 5) +
                     SpInAngles(Joined(structure.Cell.Esd.data() + 3, 3));
    lines << QString();
    const QHash<QString, QString> labels = FourCharacterLabels(structure);
    // A label that the table lacks gives an empty text, on which AtomLine falls back to the atom's
    // own label.
    const auto label = [&](const AtomRec& atom) { return labels.value(atom.Label.trimmed()); };
    for (const AtomRec& atom : structure.Atoms.Items())
        lines << AtomLine(false, h.ThermalKind, atom, h.ShowFractions, label(atom));
    // Uncertainties follow in a second block and just for atoms that have some. Its lines can be
    // fewer than the atoms, so the label and not the position ties them to their atom.
    if (h.PrintEsd) {
        lines << QString();
        for (const AtomRec& atom : structure.Atoms.Items())
            if (HasAtomEsd(structure, atom))
                lines << AtomLine(true, h.ThermalKind, atom, h.ShowFractions, label(atom));
    }
    return lines;
}

void WriteCsf(const QString& path, const Structure& structure)
{
    // All lines are made before the output begins, so a failure while making them comes before the
    // file is touched.
    const QStringList lines = CsfLines(structure);
    WriteOutput(path, [&] { SaveLines(path, lines); });
}

void CopyCsf(const Structure& structure)
{
    ClipText(Str::DataCopied, JoinLines(CsfLines(structure)));
}

} // namespace kelo
