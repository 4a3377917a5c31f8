/*
 * Builds two kinds of plain-text listing as lists of lines: every atom position of the unit cell,
 * and the tables of a structure list. For the cell, the group's operators turn the atoms into
 * sites, and each site is printed with its fractional coordinates and the Cartesian ones that the
 * cell matrix gives. Both listings share the tagged head lines, while the position rows and their
 * column header depend on the same fixed widths. Only the last function touches a file; the others
 * return their lines.
 */
#include "engine/structures/files/cellcontentslisting.h"

#include "engine/services/files/outputfiles.h"
#include "engine/services/files/reportlines.h"
#include "engine/services/files/textreports.h"
#include "engine/structures/calcsettingstext.h"
#include "engine/structures/coordtext.h"
#include "engine/structures/files/csfwriter.h"
#include "engine/structures/geometry/cellmatrix.h"
#include "engine/structures/strings.h"
#include "engine/structures/symmetry/positions.h"
#include "platform/numbertext.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <cmath>

namespace kelo {

namespace {

constexpr int IsotropicTextWidth = 74;
constexpr int AnisotropicTextWidth = 96;

// The field widths add up to the columns of CellContentsHeader, so a change to one needs the same
// change in the other.
QString PositionLine(int number, const AtomRec& atom, const FracXyz& xyz, const Cartesian& xyzAngstrom, bool fractions)
{
    QString line = atom.Label.trimmed().left(4).leftJustified(4, u' ') + u' ';
    // A negative number brings its own minus sign, so single-digit charges take two characters:
    // "+2", " 0", "-1".
    line += (atom.Charge > 0    ? QStringLiteral("+")
             : atom.Charge == 0 ? QStringLiteral(" ")
                                : QString()) +
            QString::number(atom.Charge);
    line += PadLeft(QString::number(std::abs(atom.AtomicNumber)), 4);
    line += QStringLiteral("  ") + AlignText(FormatNum(atom.Occupancy, 3), 6);
    for (const float v : xyz)
        line += CoordField(v, -9, fractions);
    // A value such as -12.345 takes seven of the eight characters, which leaves a blank before it.
    for (const float v : xyzAngstrom)
        line += PadLeft(Format(v, "#0.000"), 8);
    return line + QStringLiteral("  ") + QString::number(number);
}

} // namespace

QString CellContentsHeader()
{
    return QStringLiteral("id   o#  a#  occ     x        y        z          X       Y       Z     #");
}

QStringList CellContentsLines(const Structure& structure)
{
    // Every thermal kind other than Biso gets the wider text.
    const int width = structure.Header.ThermalKind != ThermalKind::Biso ? AnisotropicTextWidth : IsotropicTextWidth;
    QStringList lines{QString(Str::KeloPrefix) + Str::CsfKind, QString(Str::DateLabel) + DateStamp(),
                      QString(Str::FormulaTag) + structure.Formula};
    lines << TagLines(Str::NameTag, structure.Name, width) << TagLines(Str::FileLabel, structure.Reference, width)
          << TagLines(Str::NoteLabel, structure.Notes, width);
    lines << SpaceGroupLine(structure) << StructSummaryText(structure, structure.AtomCount()) << QString();
    // Without a table entry there are no operators to apply, so the listing ends after its head.
    if (structure.Cell.SpaceGroup < 1)
        return lines;
    const SymmetryOps ops = ReadSymmetryOps(structure.Cell.SpaceGroup);
    const std::vector<CellSite> sites = CellSites(structure, ops);
    if (sites.empty())
        return lines;
    lines << CellContentsHeader();
    const CellMatrix matrix = CalcCellMatrix(structure.Cell);
    // Runs on through the whole cell, from 1, and does not restart at each atom.
    int number = 0;
    for (const CellSite& site : sites)
        lines << PositionLine(++number, structure.Atoms[site.Atom], site.Xyz, FracToCart(matrix, site.Xyz),
                              structure.Header.ShowFractions);
    lines << QString() << Str::CartesianNote;
    // The listing holds as many positions as it can; a cell of more says how many it left out.
    if (CountOf(sites) == MostCellSites) {
        // A full list may also be exactly complete, so the positions are counted again from the
        // atoms, and the note appears only when that total is larger.
        qint64 all = 0;
        for (const AtomRec& atom : structure.Atoms.Items())
            if (atom.Multiplicity > 0 && !atom.Excluded)
                all += CountEquivPositions(ops, atom.Xyz);
        if (all > MostCellSites)
            lines << ResTextSub(Str::CellPositionsCut, QString::number(MostCellSites), QString::number(all));
    }
    return lines;
}

QStringList StructureListLines(const Structure& structure, bool calcLine, const QString& caption,
                               const std::vector<const Table*>& tables)
{
    QStringList lines{QString(Str::FormulaTag) + structure.Formula};
    lines << TagLines(Str::NameTag, structure.Name, IsotropicTextWidth)
          << TagLines(Str::FileLabel, structure.Reference, IsotropicTextWidth)
          << TagLines(Str::NoteLabel, structure.Notes, IsotropicTextWidth);
    lines << SpaceGroupLine(structure) << StructSummaryText(structure, structure.AtomCount());
    if (calcLine)
        lines << CalcSettingsText(structure.Header, true);
    lines << QString() << caption << QString();
    // The pointers must not be null. Without tables the listing ends at the blank line after the
    // caption.
    for (size_t i = 0; i < tables.size(); ++i) {
        if (i > 0)
            lines << QString();
        lines << TableLines(*tables[i]);
    }
    return lines;
}

void WriteCellContents(const QString& path, const Structure& structure)
{
    // The lines are complete before the output begins, so an error in building them comes before
    // any writing.
    const QStringList lines = CellContentsLines(structure);
    WriteOutput(path, [&] { SaveLines(path, lines); });
}

} // namespace kelo
