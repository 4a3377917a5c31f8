#include "engine/reports/structurereport.h"

#include "engine/reports/strings.h"
#include "engine/services/files/textreports.h"
#include "engine/structures/calcsettingstext.h"
#include "engine/structures/cellcontents.h"
#include "engine/structures/cellrules.h"
#include "engine/structures/coordtext.h"
#include "engine/structures/files/csfwriter.h"
#include "engine/structures/reflections/merging.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "platform/numbertext.h"
#include "platform/text.h"

namespace kelo {

namespace {

constexpr int OccupancyWidth = 5;

bool HasEsd(const Structure& s, const AtomRec& a)
{
    const auto positive = [](float e) { return e > 0; };
    return s.Header.PrintEsd && (a.OccEsd > 0 || a.BisoEsd > 0 || std::ranges::any_of(a.XyzEsd, positive) ||
                                 std::ranges::any_of(a.AnisoEsd, positive));
}

QString EsdCell(float esd, int decimals)
{
    return esd > 0 ? FormatNum(esd, decimals) : BlankCell;
}

/// One row of an atom, or of its uncertainties.
QStringList AtomCells(const Structure& s, int number, const AtomRec& atom, bool esd)
{
    const bool fractions = s.Header.ShowFractions;
    const bool anisotropicKind = s.Header.ThermalKind != ThermalKind::Biso;
    const bool anisotropic = anisotropicKind && atom.Aniso[0] != 0;
    ReadSFTable();
    const QString type = ScatFactorTable.Has(atom.ScatIndex) ? ScatFactorTable[atom.ScatIndex].Species : QString();
    QStringList cells;
    if (!esd) {
        cells << QString::number(number) << atom.Label.trimmed() << type.trimmed()
              << QString::number(std::abs(atom.Multiplicity))
              << CoordText(atom.Occupancy, fractions).left(OccupancyWidth);
        for (const float v : atom.Xyz)
            cells << CoordText(v, fractions);
        if (anisotropic) {
            for (const float v : atom.Aniso)
                cells << FormatNum(v, 5);
        } else {
            QString b = FormatNum(std::abs(atom.Biso), 5);
            if (anisotropicKind)
                b = ThermalLabel(ThermalKind::Biso) + QStringLiteral(" = ") + b;
            if (atom.BisoEsd > 0 && s.Header.PrintEsd)
                b += Paren(FormatNum(atom.BisoEsd, 3));
            cells << b;
        }
        return cells;
    }
    cells << BlankCell << Str::EsdTag << BlankCell << BlankCell << EsdCell(atom.OccEsd, 3);
    for (const float e : atom.XyzEsd)
        cells << EsdCell(e, 5);
    if (anisotropic)
        for (const float e : atom.AnisoEsd)
            cells << EsdCell(e, 5);
    return cells;
}

} // namespace

Table AtomTable(const Structure& structure, TableUse use)
{
    Table table{.Title = Str::CrystalStructureTitle};
    table.Columns = {{use == TableUse::Page ? QStringLiteral("#") : QStringLiteral(" #")},
                     {Str::AtomLabelCaption, Align::Left},
                     {Str::AtomTypeCaption, Align::Left},
                     {Str::MultiplicityCaption},
                     {Str::OccupancyCaption},
                     {QStringLiteral("x")},
                     {QStringLiteral("y")},
                     {QStringLiteral("z")}};
    if (structure.Header.ThermalKind == ThermalKind::Biso) {
        table.Columns.push_back({QStringLiteral("B")});
    } else {
        const QString letter = structure.Header.ThermalKind == ThermalKind::Beta     ? QStringLiteral("b")
                               : structure.Header.ThermalKind == ThermalKind::UAniso ? QStringLiteral("U")
                                                                                     : QStringLiteral("B");
        for (const char* ij : {"11", "22", "33", "12", "13", "23"})
            table.Columns.push_back({letter + QLatin1StringView(ij)});
    }
    for (int i = 1; i <= structure.AtomCount(); ++i) {
        const AtomRec& atom = structure.Atoms[i];
        table.AddRow(AtomCells(structure, i, atom, false)).Key = i;
        if (HasEsd(structure, atom))
            table.AddRow(AtomCells(structure, i, atom, true)).Key = i;
    }
    return table;
}

/// The two head lines of group and cell.
QList<QStringList> StructureHeadBands(const Structure& structure)
{
    const CellRec& cell = structure.Cell;
    const QString system = FillSystemList(false).value(int(cell.CrystalSystem));
    const QString group = SpaceGroupTable.Has(cell.SpaceGroup)
                              ? SpaceGroupName(false, cell.SpaceGroup) +
                                    SpInBrackets(QStringLiteral("M=") +
                                                 QString::number(SpaceGroupTable[cell.SpaceGroup].GeneralMultiplicity))
                              : SpaceGroupName(false, 0);
    QStringList first{structure.Formula, system + QStringLiteral(": ") + group};
    QStringList second{StructSummaryText(structure, 0) + QStringLiteral(", ") + CrystalDataText(structure, false)};
    if (structure.Header.CellAtoms != 0)
        second << PearsonSymbol(cell.SpaceGroup, structure.Header.CellAtoms);
    return {first, second};
}

TableReport StructurePages(const Structure& structure)
{
    QStringList texts;
    if (!structure.Reference.isEmpty())
        texts << structure.Reference;
    if (!structure.Notes.isEmpty())
        texts << structure.Notes.split(u'\n');
    return {.Title = Str::CrystalStructureTitle,
            .Tag = "pcs",
            .Body = AtomTable(structure, TableUse::Page),
            .Subtitle = structure.Name,
            .HeadBands = StructureHeadBands(structure),
            .FirstPageBand = texts,
            .ZoomPlot = false};
}

bool PrintStructure(const Structure& structure)
{
    return PrintTable(StructurePages(structure));
}

TableReport StructureListPages(const Structure& structure, const Table& list, StructureList kind,
                               const QString& caption)
{
    QString heading = caption;
    QString right;
    if (kind == StructureList::Bonds) {
        QStringList limits;
        for (const float limit : structure.Header.BondLimits)
            limits << FormatNum(limit, 3);
        heading += QStringLiteral(" (") + QString(Str::BondTag) + limits.join(u'/') + QStringLiteral("%)");
        right = Str::AbnormalDistance;
    } else {
        right = CalcSettingsText(structure.Header, false);
    }
    QList<QStringList> bands = StructureHeadBands(structure);
    bands.push_back({heading, right});
    return {.Title = kind == StructureList::Bonds ? QString(Str::BondListing) : QString(Str::ReflectionListing),
            .Tag = "pcs",
            .Body = list,
            .Subtitle = structure.Name,
            .HeadBands = bands,
            .ZoomPlot = false};
}

void CopyAtomTable(const Structure& structure, const QString& header)
{
    CopyListToClipboard(AtomTable(structure), {.Pattern = PatternLines::Without, .Note = header, .FirstColumn = 1});
}

} // namespace kelo
