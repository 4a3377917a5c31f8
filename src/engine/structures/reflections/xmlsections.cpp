/*
 * Turns a structure, its calculated reflections, its merged lines and its bond tables into
 * elements of an XML tree, with the numbers already formatted as text. Each section writer
 * replaces the element that bears its section's name and then fills it from the records; both
 * reflection writers can put the calculation settings ahead of their rows through one shared
 * helper. Element 0 of a reflection or line list is no row but holds scale values, so the lists
 * must have been scaled before they are written. The passed records stay unchanged.
 */
#include "engine/structures/reflections/xmlsections.h"

#include "engine/core/quantities/formats.h"
#include "engine/structures/cellcontents.h"
#include "engine/structures/geometry/cellmatrix.h"
#include "engine/structures/geometry/structurehelpers.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/strings.h"
#include "engine/structures/symmetry/laueclasses.h"
#include "engine/structures/symmetry/positions.h"
#include "numlib/cell/metric.h"
#include "platform/numbertext.h"

#include <QDateTime>
#include <QLocale>

namespace kelo {

namespace {

QString SystemName(CrystalSystem system)
{
    // The system's number is the index, so this list must keep the order of the enumerators; a
    // number outside 0 to 6 takes the nearest end instead of reading past the array.
    static const ResText names[] = {Str::Cubic,        Str::Rhombohedral, Str::Hexagonal, Str::Tetragonal,
                                    Str::Orthorhombic, Str::Monoclinic,   Str::Triclinic};
    return names[std::clamp(int(system), 0, 6)];
}

QString Now()
{
    // The C locale keeps the form of the date the same whatever language the user's system is set
    // to. The time is local and carries no zone.
    return QLocale::c().toString(QDateTime::currentDateTime(), "M/d/yyyy h:mm:ss AP");
}

/// A value, with its ESD as an attribute when there is one.
XmlNode& AddWithEsd(XmlNode& parent, const QString& name, float value, float esd, int decimals)
{
    XmlNode& node = parent.Add(name, FormatNum(value, decimals));
    // An ESD of exactly 0 counts as none. Otherwise it gets one decimal more than its value: a
    // cell edge with 5 decimals has an ESD with 6.
    if (esd != 0)
        node.SetAttr("esd", FormatNum(esd, decimals + 1));
    return node;
}

QString TripleText(int h, int k, int l)
{
    return QString("%1 %2 %3").arg(h).arg(k).arg(l);
}

/// Occupancies to the last of the decimals that a coordinate keeps: 0.5 is written "0.5", 0.2325 as it is, not rounded
/// to 0.233.
constexpr int OccupancyDecimals = 5;

} // namespace

QString SignedNumText(double value, int decimals)
{
    // The plus sign goes by the value before rounding; a negative number brings its own minus, and
    // 0 gets no sign.
    const QString text = decimals > 0 ? FormatNum(value, decimals) : NumText(value);
    return value > 0 ? "+" + text : text;
}

QString AnisoLabel(int j, ThermalKind kind)
{
    // The order is that of the six values in an atom's Aniso array, so j = 3 with UAniso gives
    // "U12".
    static const char* components[] = {"11", "22", "33", "12", "13", "23"};
    const QString letter = kind == ThermalKind::Beta ? "b" : kind == ThermalKind::UAniso ? "U" : "B";
    return letter + components[std::clamp(j, 0, 5)];
}

QString SettingChoiceText(int entry)
{
    if (!SpaceGroupTable.Has(entry))
        return {};
    const SpaceGroupRec& group = SpaceGroupTable[entry];
    // A blank stands in for an empty setting text, so that the letter tests below fail without
    // reading a character that is not there.
    const QChar c = group.SettingText.isEmpty() ? QChar(' ') : group.SettingText[0];
    // Symbols that begin with R are settled before the setting letter is looked at; the sign of
    // the entry code tells the two settings apart, as it does for the origin choices below.
    if (group.Symbol.startsWith('R'))
        return group.EntryCode < 0 ? Str::Obverse : Str::Reverse;
    if (c == 'o')
        return group.EntryCode < 0 ? "2" : "1";
    // The letter of the unique axis becomes its number: 'b' - 'a' + 1 = 2.
    if (group.CrystalSystem == CrystalSystem::Monoclinic && c >= 'a' && c <= 'c')
        return QString::number(c.unicode() - 'a' + 1);
    return {};
}

void XmlSaveStructure(XmlNode& phase, const Structure& structure, const SymmetryOps& ops, const StructureTexts& texts,
                      bool withoutCellAtoms)
{
    const StructRec& h = structure.Header;
    // The volume is worked out on a copy, which leaves the caller's structure alone and makes the
    // written volume agree with the lengths and angles written beside it.
    CellRec cell = structure.Cell;
    CalcVolume(cell);
    XmlNode& root = phase.Replace("CrystalStructure");
    root.Add("Date", Now());
    root.Add("Name", texts.Name);
    root.Add("Formula", texts.Formula);
    root.Add("Reference", texts.Reference);
    root.Add("Note", texts.Note);
    root.Add("Comment", texts.Comment);
    root.Add("Source", texts.Source);

    const int entry = cell.SpaceGroup;
    const bool known = SpaceGroupTable.Has(entry);
    // For an entry that the table does not have, a default record takes the place of the group, so
    // the symmetry elements are still written and the table is not read out of range.
    const SpaceGroupRec group = known ? SpaceGroupTable[entry] : SpaceGroupRec{};
    XmlNode& symmetry = root.Add("Symmetry");
    symmetry.SetAttr("id", group.Symbol.trimmed() + "(" + QString::number(group.GroupNumber) + ")");
    symmetry.Add("SpaceGroupSymbol", group.Symbol.trimmed());
    symmetry.Add("SpaceGroupNumber", QString::number(group.GroupNumber));
    // A setting text that is empty or starts with a blank gives no element. Where
    // SettingChoiceText finds no name for the setting, the element is empty but its id still
    // carries the table's own text.
    if (!group.SettingText.isEmpty() && group.SettingText[0] > ' ')
        symmetry.Add("Setting", SettingChoiceText(entry)).SetAttr("id", group.SettingText.trimmed());
    symmetry.Add("System", SystemName(cell.CrystalSystem));
    symmetry.Add("LaueGroup", LaueSymbol(group.LaueCode));
    symmetry.Add("Multiplicity", QString::number(group.GeneralMultiplicity));
    symmetry.Add("SGCode", QString::number(entry));

    XmlNode& unit = root.Add("UnitCell");
    unit.SetAttr("System", SystemName(cell.CrystalSystem));
    // The ESDs lie in one array of six: 0 to 2 belong to the edges, 3 to 5 to the angles.
    AddWithEsd(unit, "a", cell.Lengths[0], cell.Esd[0], 5);
    AddWithEsd(unit, "b", cell.Lengths[1], cell.Esd[1], 5);
    AddWithEsd(unit, "c", cell.Lengths[2], cell.Esd[2], 5);
    AddWithEsd(unit, "Alpha", cell.Angles[0], cell.Esd[3], 3);
    AddWithEsd(unit, "Beta", cell.Angles[1], cell.Esd[4], 3);
    AddWithEsd(unit, "Gamma", cell.Angles[2], cell.Esd[5], 3);
    if (const QString suffix = SettingSuffix(group.AxisSetting); !suffix.isEmpty())
        unit.Add("Setting", suffix);
    unit.Add("Volume", FormatNum(cell.Volume, 1));
    unit.Add("Density", KnownFigureText(h.Density, 4));
    // The mass absorption coefficient times the density is the linear absorption coefficient.
    unit.Add("LAC", KnownFigureText(h.MassAbsorption * h.Density, 1));
    unit.Add("FormulaUnits", NumText(h.FormulaUnits));
    unit.Add("PearsonSymbol", PearsonSymbol(entry, h.CellAtoms));
    unit.Add("NetCharge", SignedNumText(NetCharge(structure), 1));

    XmlNode& asymmetric = root.Add("AsymmetryAtoms");
    asymmetric.SetAttr("N", QString::number(structure.AtomCount()));
    for (const AtomRec& atom : structure.Atoms) {
        XmlNode& a = asymmetric.Add("Atom");
        a.SetAttr("id", atom.Label.trimmed());
        // Signs on the atomic number, the multiplicity and Biso are dropped; the document gets the
        // magnitudes only.
        a.Add("AtomicNumber", QString::number(std::abs(atom.AtomicNumber)));
        a.Add("Charge", SignedNumText(atom.Charge, 0));
        a.Add("Multiplicity", QString::number(std::abs(atom.Multiplicity)));
        AddWithEsd(a, "Occupancy", atom.Occupancy, atom.OccEsd, OccupancyDecimals);
        AddWithEsd(a, "x", atom.Xyz[0], atom.XyzEsd[0], 5);
        AddWithEsd(a, "y", atom.Xyz[1], atom.XyzEsd[1], 5);
        AddWithEsd(a, "z", atom.Xyz[2], atom.XyzEsd[2], 5);
        AddWithEsd(a, "Biso", std::abs(atom.Biso), atom.BisoEsd, h.BisoDecimals);
        // The first component decides for all six: when it is 0, none is written, even if a later
        // one is not 0.
        if (atom.Aniso[0] != 0 && h.ThermalKind != ThermalKind::Biso)
            for (int j = 0; j < 6; ++j)
                AddWithEsd(a, AnisoLabel(j, h.ThermalKind), atom.Aniso[j], atom.AnisoEsd[j], 5);
    }

    if (withoutCellAtoms)
        return;
    // The symmetry operators expand the atoms into the sites of the whole cell; with no sites, the
    // section ends after the asymmetric unit and UnitCellAtoms is left out.
    const std::vector<CellSite> sites = CellSites(structure, ops);
    if (sites.empty())
        return;
    const CellMatrix m = CalcCellMatrix(cell);
    XmlNode& all = root.Add("UnitCellAtoms");
    all.SetAttr("N", QString::number(sites.size()));
    all.SetAttr("XYZ", Str::CartesiansInAngstroms);
    for (const CellSite& site : sites) {
        // A site holds only its position and the index of its parent atom, which supplies the
        // label, number, charge and occupancy.
        const AtomRec& atom = structure.Atoms[site.Atom];
        XmlNode& a = all.Add("Atom");
        a.SetAttr("id", atom.Label.trimmed());
        a.Add("AtomicNumber", QString::number(std::abs(atom.AtomicNumber)));
        a.Add("Charge", SignedNumText(atom.Charge, 0));
        a.Add("Occupancy", FormatNum(atom.Occupancy, OccupancyDecimals));
        a.Add("x", FormatNum(site.Xyz[0], 5));
        a.Add("y", FormatNum(site.Xyz[1], 5));
        a.Add("z", FormatNum(site.Xyz[2], 5));
        // Lower-case x, y, z are fractions of the cell edges, upper-case X, Y, Z are Cartesian.
        // The names differ in case alone, so a reader must not ignore it.
        const Cartesian c = FracToCart(m, site.Xyz);
        a.Add("X", FormatNum(c[0], 3));
        a.Add("Y", FormatNum(c[1], 3));
        a.Add("Z", FormatNum(c[2], 3));
    }
}

void XmlSaveCalcSettings(XmlNode& parent, const StructRec& h, const CalcSettingsInfo& info)
{
    parent.Add("StartAngle", FormatNum(h.TwoThetaFrom, 2)).SetAttr("unit", Str::TwoThetaTitle);
    parent.Add("EndAngle", FormatNum(h.TwoThetaTo, 2)).SetAttr("unit", Str::TwoThetaTitle);
    parent.Add("IntensityCutoff", FormatNum(h.MinIntensity, 2)).SetAttr("unit", "%");
    parent.Add("Wavelength", NumText(info.Wavelength)).SetAttr("Source", info.AnodeSymbol);
    parent.Add("SourceSlit", h.SlitCorr ? Str::VariableSlitIntensities : Str::FixedSlitIntensities);
    static const ResText geometries[] = {Str::OmitLp, Str::DiffractometerLp, Str::GuinierLp, Str::ImagePlateLp};
    // A kind outside 0 to 3 is labelled like kind 1. Only the label falls back: the number written
    // below goes by the stored kind, which gives the polarization for every kind but 0, and 1 for
    // that.
    const int geometry = h.GeometryKind >= 0 && h.GeometryKind <= 3 ? h.GeometryKind : 1;
    parent.Add("Geometry", FormatNum(h.GeometryKind != 0 ? h.Polarization : 1.0F, 4))
        .SetAttr("id", geometries[geometry]);
    if (h.OverallBOn)
        parent.Add("DebyeWallerFactor", NumText(h.OverallB));
    parent.Add("AnomalousScatteringCorrection", h.AnomalousCorr ? "Yes" : "No");
    if (h.OrientationCorr) {
        XmlNode& orientation = parent.Add("OrientationCorrection");
        // A March coefficient of 1 changes no intensity, and 0 0 0 is no direction, so either one
        // leaves the entry out. With both entries left out, the outer OrientationCorrection stays
        // as an empty element, which still shows that the correction was on.
        const auto add = [&orientation](float coefficient, const std::array<int, 3>& v) {
            if (coefficient == 1 || v == std::array<int, 3>{})
                return;
            orientation.Add("OrientationCorrection", FormatNum(coefficient, 4))
                .SetAttr("hkl", TripleText(v[0], v[1], v[2]))
                .SetAttr("id", Str::MarchCoefficient);
        };
        add(h.OrientCoeff1, h.OrientVector1);
        add(h.OrientCoeff2, h.OrientVector2);
    }
    if (h.AbsorptionCorr)
        parent.Add("AbsorptionCorrection", FormatNum(h.Thinness, 3)).SetAttr("unit", Str::SpecimenThinness);
    static const ResText modes[] = {Str::TfAsRead, Str::TfBisoOnly, Str::TfDefaultB};
    QString mode = modes[std::clamp(int(h.ThermalMode), 0, 2)];
    // An '&' in a caption marks its shortcut key and has no place in a note.
    mode.remove('&');
    const QString unit = info.Unit == LengthUnit::Nanometre ? QStringLiteral("Nanometer") : QStringLiteral("Angstrom");
    parent.Add("Note", QString(Str::DSpacingUnit) + " " + unit + ", " + mode);
    parent.Add("Date", Now());
}

void XmlSaveReflections(XmlNode& parent, const Structure& structure, const MergedLineList& lines, bool withSettings,
                        bool fitting, const CalcSettingsInfo& info)
{
    XmlNode& root = parent.Replace("MergedLines");
    root.SetAttr("N", QString::number(lines.Count()));
    if (withSettings)
        XmlSaveCalcSettings(root, structure.Header, info);
    root.SetAttr("RIR", FormatRir(structure.Header.RIR));
    if (fitting)
        root.SetAttr("p", Str::PhaseId);
    for (const LineRec& line : lines) {
        XmlNode& l = root.Add("Line");
        // In whole pattern fitting, AltIntensity carries the number of the line's source phase,
        // not an intensity.
        if (fitting)
            l.SetAttr("p", QString::number(line.AltIntensity));
        l.SetAttr("hkl", TripleText(line.H, line.K, line.L));
        l.Add("d", FormatDSpacing(line.D));
        l.Add("Angle", Format2Theta(line.TwoTheta));
        // Stored intensities are whole numbers on the scale of the merging, and element 0 keeps in
        // D the factor to the written scale. With a factor of 0.01, a stored 10000 is written as
        // 100.
        l.Add("Intensity", FormatCounts(float(line.Intensity) * lines[0].D));
        // Tag holds one less than the multiplicity, so a Tag of 0 is written as 1.
        l.Add("Multiplicity", QString::number(line.Tag + 1));
    }
}

void XmlSaveCalcPattern(XmlNode& parent, const Structure& structure, const ReflectionList& reflections,
                        bool withSettings, const ReflTableOptions& options, const CalcSettingsInfo& info)
{
    // The correction columns appear only if at least one reflection has a factor other than 1, but
    // then on every reflection, so that all rows have the same elements.
    bool absorption = false;
    bool orientation = false;
    for (const CalcReflRec& r : reflections) {
        absorption = absorption || r.Absorption != 1;
        orientation = orientation || r.Orientation != 1;
    }
    const bool phases = options.LineWidths.empty() && options.ShowPhaseColumns && !options.Fitting;
    // Element 0 holds the largest |F|, from which one mask is made for F, A and B alike.
    const QString mask = PhaseColumnMask(reflections[0].F, options.PhaseDecimals);
    // This is 100 divided by the largest intensity. If the largest is 250, the factor is 0.4 and
    // an intensity of 50 is written as 20.
    const float scale = reflections[0].Intensity;

    XmlNode& root = parent.Replace("Reflections");
    root.SetAttr("N", QString::number(reflections.Count()));
    if (withSettings)
        XmlSaveCalcSettings(root, structure.Header, info);
    root.SetAttr("RIR", FormatRir(structure.Header.RIR));
    for (int i = 1; i <= reflections.Count(); ++i) {
        const CalcReflRec& r = reflections[i];
        const float relative = r.Intensity * scale;
        // In fitting, the fields of a reflection have other meanings: a Multiplicity above 0 marks
        // it as excluded, A is the calculated intensity in percent, and F is a percentage shown
        // beside the reference intensity. Outside fitting they are the multiplicity, the real part
        // and the amplitude.
        XmlNode& x = root.Add("Reflection", options.Fitting && r.Multiplicity > 0 ? QString(Str::Excluded) : QString());
        x.SetAttr("hkl", TripleText(r.H, r.K, r.L));
        x.Add("d", FormatDSpacing(r.D));
        x.Add("Angle", Format2Theta(r.TwoTheta));
        if (options.Fitting) {
            x.Add("I-ref", FormatCounts(relative) + " (" + Format(r.F, mask) + ")%");
        } else {
            x.Add("Intensity", FormatCounts(relative));
            x.Add("F", Format(r.F, mask));
        }
        if (phases) {
            x.Add("A", Format(r.A, mask));
            x.Add("B", Format(r.B, mask));
            x.Add("phi", PhaseAngleText(r));
        }
        if (options.Fitting) {
            x.Add("I-cal", FormatCounts(r.A) + "%");
            // Both terms are percentages by now: a reference of 20 and a calculated 18.5 give 1.5.
            x.Add("I-dif", FormatCounts(relative - r.A) + "%");
        } else {
            x.Add("Multiplicity", QString::number(r.Multiplicity));
        }
        if (!options.LineWidths.empty()) {
            // The widths count from 0 and the reflections from 1, so reflection 1 takes element 0.
            // Once the list is not empty, it must have an element for each reflection.
            const auto& [width, esd] = options.LineWidths.at(std::size_t(i - 1));
            x.Add("FWHM", width + " (" + esd + ")");
        }
        if (absorption)
            x.Add("AC", FormatNum(r.Absorption, 2));
        if (orientation)
            x.Add("OC", FormatNum(r.Orientation, 2));
        if (options.ShowLpColumn)
            x.Add("Lp", FormatNum(r.Lp, 2));
    }
}

void XmlSaveBonds(XmlNode& phase, const StructRec& header, const BondTables& bonds, LengthUnit unit)
{
    const bool nm = unit == LengthUnit::Nanometre;
    // One angstrom is 0.1 nanometre, so a limit of 2.5 is written as 0.25. Only the limits are
    // converted here; the texts of the rows are copied as they stand, so the tables must already
    // be in `unit`.
    const float factor = nm ? 0.1F : 1;
    const QString unitName = nm ? QStringLiteral("Nanometer") : QStringLiteral("Angstrom");
    XmlNode& distances = phase.Replace("BondDistances");
    distances.SetAttr("N", QString::number(bonds.Distances.RowCount()));
    distances.Add("MinimumDistance", FormatNum(header.BondLimits[0] * factor, 4)).SetAttr("unit", unitName);
    distances.Add("MaximumDistance", FormatNum(header.BondLimits[1] * factor, 4)).SetAttr("unit", unitName);
    // The captions of the two atom columns become attribute names, which may not contain blanks
    // and some other characters.
    const QString from = XmlSafeName(bonds.Distances.Columns[1].Caption);
    const QString to = XmlSafeName(bonds.Distances.Columns[2].Caption);
    for (const TableRow& row : bonds.Distances.Rows)
        distances.Add("Distance", row.Cells.value(3)).SetAttr(from, row.Cells.value(1)).SetAttr(to, row.Cells.value(2));
    // Angles are written only when the structure asks for them and the table has rows; otherwise
    // no BondAngles element is added.
    if (!header.BondAngles || bonds.Angles.Rows.empty())
        return;
    XmlNode& angles = phase.Add("BondAngles");
    angles.SetAttr("N", QString::number(bonds.Angles.RowCount()));
    for (const TableRow& row : bonds.Angles.Rows)
        angles.Add("Angle", row.Cells.value(4))
            .SetAttr("A", row.Cells.value(1))
            .SetAttr("B", row.Cells.value(2))
            .SetAttr("C", row.Cells.value(3));
}

} // namespace kelo
