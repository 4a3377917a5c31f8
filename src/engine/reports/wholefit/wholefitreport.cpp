/*
 * Writes the result of a whole pattern refinement as a report, either as lines of text or as an
 * XML tree. Parallel sets of functions build the two forms, walking the same WPFResult in much the
 * same order: controls, global parameters, phases, overlaid scans, correlations, weights, sizes
 * and strains. The parts number becomes a ReportStyle, which decides the sections and whether
 * unflagged parameters are dropped. Sections that need the measured pattern are skipped when the
 * WPFData pointer is null. SaveWholeFitReport picks the form by the path and feeds it the last
 * result; a section added to one form does not appear in the other.
 */
#include "engine/reports/wholefit/wholefitreport.h"

#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/graphics/page/export.h"
#include "engine/model/fits.h"
#include "engine/model/scans.h"
#include "engine/reports/wholefit/reporttexts.h"
#include "engine/reports/wholefit/strings.h"
#include "engine/reports/wholefit/wholefitgraphs.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/reportlines.h"
#include "engine/services/files/textreports.h"
#include "engine/stress/sizestrain.h"
#include "engine/structures/cellcontents.h"
#include "engine/structures/geometry/bonds.h"
#include "engine/structures/reflections/merging.h"
#include "engine/structures/reflections/xmlsections.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/symmetry/operators.h"
#include "engine/wholefit/amorphous.h"
#include "engine/wholefit/atomsetup.h"
#include "engine/wholefit/atomties.h"
#include "engine/wholefit/correlations.h"
#include "engine/wholefit/linelisting.h"
#include "engine/wholefit/refineoptions.h"
#include "engine/wholefit/setup.h"
#include "engine/wholefit/sizestrain.h"
#include "engine/wholefit/wholefit.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/patterncontent.h"
#include "numlib/cell/metric.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/xmlnode.h"

#include <QFileInfo>

#include <cmath>

namespace kelo {

namespace {

// The text pieces open their lines with this break instead of ending them with it, so they can be
// joined in sequence. WholeFitReportLines splits the finished text at exactly this string, so a
// piece that used a bare line feed would stay glued to its neighbour as one line.
const QString CrLf = QStringLiteral("\r\n");
const QString& Indent = ReportIndent;

// The heading stands between two breaks. As the next line brings its own break in front, an empty
// line is left below the heading.
QString SectionHeading(ResText text)
{
    return CrLf + GetResText(text) + CrLf;
}

/// The controls, the global parameters and the phases' sections.
QString ControlsText(const WPFResult& result)
{
    const WPFGlobalRec& g = result.Model.Global;
    QString s = SectionHeading(Str::FittingControls);
    s += CrLf + Indent + FitRangeText(g) + "(deg)";
    // The regions are listed only when the fit left them out; a fit that ignored the exclusions
    // used those points too, and the list would misstate its range.
    if (!result.IgnoredExcluded)
        for (const QString& region : ExclRegionItems(g))
            s += CrLf + Indent + Str::ExcludedRegion + " " + region + "(deg)";
    s += CrLf + Indent + Str::GeometryTip + ": " + GeometryText(g.LPKind);
    s += CrLf + Indent + WavelengthText() + CrLf;
    // Two passes are needed: the first collects the texts and finds the widest, the second pads
    // each to that width so that the second column lines up. Width is taken with WideLen, not with
    // the number of characters.
    QStringList options;
    int widest = 0;
    for (int i = 0; i < 14; ++i) {
        options << RefineOptionText(result.Options, i);
        widest = std::max(widest, WideLen(options.back()));
    }
    for (int i = 0; i < 14; ++i) {
        // An even index opens a new row, so options 0 and 1 share the first row and the 14 options
        // fill seven rows.
        if (i % 2 == 0)
            s += CrLf;
        s += Indent + AlignText(options[i], widest);
    }
    s += CrLf;
    if (g.OptFileWeights)
        s += CrLf + Indent + CheckText(true) + Str::ExternalWeights;
    return s;
}

// Collects the background, the amorphous profiles, the profile shape, the global parameters and
// the sample's absorption shapes. The choice of background and of profile shape is named in each
// report; their parameters follow only when the Profile part is asked for.
QString GlobalText(const WPFResult& result, const ReportStyle& style)
{
    const WPFModel& model = result.Model;
    const WPFGlobalRec& g = model.Global;
    const QString sep = style.Separator();
    QString s = SectionHeading(Str::GlobalParameters);
    s += CrLf + Indent + Str::BackgroundCurve + ": " + BackgroundName(g);
    const bool profile = style.Has(WPFReportPart::Profile);
    // The flagged coefficients are gathered before they are laid out, so that gaps between them
    // leave no holes in the two columns. With coefficients 0, 2 and 5 flagged, the first row holds
    // 0 and 2 and the second holds 5 alone. The blank after each text keeps the two of a row
    // apart.
    if (profile && g.BackPoly) {
        QStringList coefs;
        for (int c = 0; c < BackCoefCount; ++c)
            if (g.BackCoef[c].Flag)
                coefs << ParamLine(model, {0, c}, 0) + " ";
        for (qsizetype k = 0; k < coefs.size(); k += 2)
            s += CrLf + Indent + coefs[k] + (k + 1 < coefs.size() ? coefs[k + 1] : QString());
    }
    // A parameter is addressed by an owner and an index. The global ones have owner 0, while each
    // amorphous profile is an owner of its own, counted from AmorphOwnerFirst; a profile that is
    // off keeps its number, so the others are not renumbered.
    if (profile)
        for (int a = 0; a < AmorphProfileCount; ++a) {
            if (g.AmorphShape[a] == AmorphKind::Off)
                continue;
            const QString name =
                g.AmorphShape[a] == AmorphKind::PearsonVII ? Str::AmorphousPearson : Str::AmorphousPseudoVoigt;
            s += sep + CrLf + Indent + name + " - " + Str::AmorphousArea + " " + AmorphousAreaText(result, a);
            for (int c = 0; c < AmorphParamsEach; ++c)
                s += CrLf + Indent + ParamLine(model, {ParamCode::AmorphOwnerFirst + a, c}, -1);
        }
    s += sep + CrLf + Indent + ProfileShapeText(g.ShapeChoice);
    if (profile) {
        // A Gaussian has no mixing parameter, so the pair is left out for it. The two skew
        // parameters are written for each shape.
        if (g.ShapeChoice != WPFShape::Gaussian)
            for (int c = 0; c < 2; ++c)
                s += CrLf + Indent + ParamLine(model, {0, ParamCode::MixFirst + c}, -1);
        for (int c = 0; c < 2; ++c)
            s += CrLf + Indent + ParamLine(model, {0, ParamCode::SkewFirst + c}, -1);
    }
    s += sep;
    for (int c = 0; c < 7; ++c)
        if (!style.Compact() || g.GlobalParam[c].Flag)
            s += CrLf + Indent + ParamLine(model, {0, ParamCode::GlobalFirst + c}, -1);
    s += sep;
    static const char* captions[] = {"AC", "AS"};
    // The full report shows both shapes with their tick boxes, ticked or not. The compact one
    // keeps a shape only if it is ticked and has a positive radius, the same test that the XML
    // form applies in either style.
    for (int k = 0; k < 2; ++k)
        if (!style.Compact() || (g.SampleShape[k] && g.SampleRadius[k] > 0))
            s += CrLf + Indent + CheckText(g.SampleShape[k]) + captions[k] + " = " + NumText(g.SampleRadius[k]) +
                 SpInBrackets(k == 0 ? Str::CylinderTip : Str::SphereTip);
    return s;
}

// Lists the overlaid scans whose scale is flagged as part of the fit. The number after "#" is the
// scan's place in the overlay and not a running count: when the first and third are flagged, the
// report shows #1 and #3.
QString ScanPatternsText(const WPFResult& result, std::span<const WPFReportScan> scans, const ReportStyle& style)
{
    const WPFModel& model = result.Model;
    QString s;
    for (int k = 0; k < model.OverlayPhases.Count(); ++k) {
        const OverlayPhaseRec& o = model.OverlayPhases[k];
        if (!o.PatternScale.Flag)
            continue;
        // Scans and overlay phases are matched by index alone. The caller may pass fewer scans
        // than the model has, or none; a scan without an entry then gets an empty title and the
        // default shift instead of a read past the end.
        const WPFReportScan scan = k < static_cast<int>(scans.size()) ? scans[k] : WPFReportScan{};
        s += CrLf + Str::ScanPattern + " #" + QString::number(k + 1) + ": " + scan.Title;
        s += CrLf + Indent + ResTextSub(Str::ScanZeroOffset, FormatAuto(scan.Shift));
        s += style.Separator() + CrLf + Indent +
             ParamLine(o.PatternScale, 0, ParamCaption(model, {0, ParamCode::ScanFirst + k}), {}) + " " + Str::ScaleTip;
    }
    return s;
}

/// The rows of the correlation table as the fitting window lists them after the fit.
std::vector<ResultListRow> ReportedResultRows(const WPFResult& result)
{
    // Both report forms take their rows from here, so they apply the same cutoff and the same
    // option for the profile's correlations and cannot disagree on what is listed.
    return ResultListRows(result, result.CorrelationCutoff, result.Options[ProfileCorrelationsOption]);
}

// Sets the rows two to a line. Without rows the text is empty, so that no heading stands over an
// empty table.
QString WriteCorrelationTable(const WPFResult& result, const ReportStyle& style)
{
    const std::vector<ResultListRow> rows = ReportedResultRows(result);
    if (rows.empty())
        return {};
    QString s = CrLf + StripAmpersand(GetResText(Str::OutCorrelations)) + ":" + style.Separator();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const QString pair = CorrelationPairText(rows[k][0], rows[k][1], rows[k][2]);
        // Even rows start a line and odd rows are joined to the one before with a bar, so an odd
        // number of rows ends in a line with a single pair.
        s += (k % 2 == 0 ? CrLf + Indent + pair : "|" + pair);
    }
    return s;
}

// Lists the weight percent of each quantifiable phase, each flagged scan with a positive RIR and
// the amorphous rest, followed by the density and absorption of the specimen.
QString QuantitativeText(const WPFResult& result, std::span<const WPFReportScan> scans)
{
    const WPFModel& model = result.Model;
    int scanCount = 0;
    for (const OverlayPhaseRec& o : model.OverlayPhases)
        scanCount += o.PatternScale.Flag ? 1 : 0;
    // Weight fractions say something only when at least two parts share the specimen, so one phase
    // alone gives no section, while one phase and one flagged scan do. The XML report uses the
    // same threshold, and the two should be changed together.
    if (CountUsedPhases(model, false) + scanCount < 2)
        return {};
    QString s = SectionHeading(Str::QuantitativeAnalysis);
    for (int p = 0; p < model.Phases.Count(); ++p)
        if (IsQuantPhase(model.Phases[p].Rec))
            s += CrLf + Indent + DotLabel(PhaseTitle(model.Phases[p])) + "Wt%=" + WeightPercentText(model, p, true);
    // WeightPercentText takes one number for three kinds of part: phases from 0 upwards, -1 for
    // the amorphous rest, and scans from -2 downwards. Scan 0 is therefore -2 and scan 1 is -3;
    // the offset of 2 keeps scans clear of the amorphous code.
    for (int k = 0; k < model.OverlayPhases.Count(); ++k) {
        const OverlayPhaseRec& o = model.OverlayPhases[k];
        if (o.PatternScale.Flag && o.RIR > 0)
            s += CrLf + Indent + DotLabel(k < static_cast<int>(scans.size()) ? scans[k].Title : QString()) +
                 "Wt%=" + WeightPercentText(model, -(k + 2), true);
    }
    if (model.Global.AmorphFraction != 0)
        s += CrLf + Indent + DotLabel(Str::OthersAmorphous) + "Wt%=" + WeightPercentText(model, -1, true);
    if (model.Global.Brindley)
        s += CrLf + Indent + "* " + Str::BrindleySize;
    s += CrLf + Indent + SpecimenDensityText(SpecimenDensityLac(model));
    return s;
}

// Gives one line for each phase that is not excluded, below a heading that names the size mode of
// the model. The pattern is passed on because the sizes are worked out from it together with the
// model.
QString SizeStrainSectionText(const WPFResult& result, const WPFData& data)
{
    const WPFModel& model = result.Model;
    QString s =
        CrLf + Str::SizeStrainSection + ": [FW(I)=" + SizeFitModeNames().value(int(model.Global.SizeMode)) + "]" + CrLf;
    for (int p = 0; p < model.Phases.Count(); ++p)
        if (model.Phases[p].Rec.Use != PhaseUse::Excluded)
            s += CrLf + Indent + DotLabel(PhaseTitle(model.Phases[p])) + SizeStrainText(model, data, p);
    return s;
}

// Lists the points of the fitted range with their observed, calculated, difference and background
// values. The column widths are settled from the data before the first row is written, since the
// heading has to share them. The weight column appears in the heading only when the fit uses
// weights.
QString WriteDataPoints(const WPFResult& result, const WPFData& data)
{
    const WPFGlobalRec& g = result.Model.Global;
    const bool weights = data.UsesWeights(g.OptFileWeights);
    const auto [first, last] = FitPointRange(result.Model, data);
    // Points are shown counted from 1, so the widest number is last + 1, and the column takes its
    // digits: a last index of 99 prints as 100 and needs three.
    const int n = static_cast<int>(QString::number(last + 1).size());
    // The angles have the decimals of the step as the pattern holds it; the column leaves a blank after the widest.
    int a = std::min(8, static_cast<int>(NumText(static_cast<float>(data.Step)).size()) + 2);
    // The mask has to be made before the column is widened below, because the decimals are read
    // off the width. A step written as 0.02 has four characters, giving a width of 6 and the mask
    // "#0.00"; the cap of 8 allows at most four decimals. Taking the later minimum of 7 instead
    // would print three decimals for that step.
    const QString angleMask = "#0." + QString(std::max(0, a - 4), '0');
    const auto widest = static_cast<int>(
        std::max(QString(Str::TwoTheta).size(), Format(data.TwoTheta(std::max(first, last)), angleMask).size()));
    a = std::max({a, 7, widest + 1});
    // The largest count is sought in the whole pattern and not just in the fitted range, so the
    // width does not change with the range. A largest count written as 123456 gives a column of 8,
    // and small counts keep the minimum of 7.
    double largest = 0;
    for (double c : data.Counts)
        largest = std::max(largest, c);
    const int c = std::max(7, static_cast<int>(NumText(std::round(largest)).size()) + 2);
    QString s = CrLf + Str::OutDataPoints + ":" + CrLf;
    s += Indent + PadEnd("#", n) + ": " + PadEnd(Str::TwoTheta, a) + PadEnd(Str::ObservedColumn, c) +
         PadEnd(Str::CalculatedColumn, c) + PadEnd(Str::DifferenceColumn, c) + PadEnd(Str::BackgroundColumn, c) +
         (weights ? PadEnd(Str::WeightColumn, 10) : QString()) + CrLf;
    const std::vector<double>& calc = result.Pattern.Calc;
    const std::vector<double>& back = result.Pattern.Background;
    // Both ends belong to the range. Its indices must lie within data.Counts, which is read
    // directly; the calculated and background curves may be shorter and then count as 0.
    for (int i = first; i <= last; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const double yc = k < calc.size() ? calc[k] : 0;
        const double y = data.Counts[k];
        // The difference is rounded from the exact values and not taken from the two rounded
        // columns, so a row may seem to be off by one: 10.4 against 4.6 prints 10, 5 and a
        // difference of 6.
        s += Indent + PadEnd(QString::number(i + 1), n) + ": " + PadEnd(Format(data.TwoTheta(i), angleMask), a) +
             PadEnd(NumText(std::round(y)), c) + PadEnd(NumText(std::round(yc)), c) +
             PadEnd(NumText(std::round(y - yc)), c) + PadEnd(NumText(std::round(k < back.size() ? back[k] : 0)), c) +
             (weights && k < data.Weights.size() ? PadEnd(Format(data.Weights[k], u"0.00E+"), 10) : QString()) + CrLf;
    }
    return s;
}

/// A refinable parameter as an element named by its caption: its value with its ESD, its round and its description.
XmlNode& XmlParam(XmlNode& parent, const WPFModel& model, const ParamDescRec& desc, const QString& name = {})
{
    // The caption from ParamLabel is the element's name unless the caller gives one. The new
    // element is returned so that the caller can add further attributes, as the orientation
    // factors do with their hkl.
    const WPFParamRec& p = ParamOf(model, desc);
    return parent.Add(name.isEmpty() ? ParamLabel(model, desc, 1) : name, ValueVarianceText(p.Value, p.Variance))
        .SetAttr("id", ParamDescription(model, desc))
        .SetAttr("rd", QString::number(p.Round));
}

/// A refinable parameter as an element of the given name, with its round, and its tie where it has one.
void XmlParamNamed(XmlNode& parent, const QString& name, const WPFParamRec& p, const QString& tie = {})
{
    // The tie attribute is left out when the text is empty, so its presence alone tells a reader
    // of the XML that the parameter is tied.
    XmlNode& node = parent.Add(name, ValueVarianceText(p.Value, p.Variance)).SetAttr("rd", QString::number(p.Round));
    if (!tie.isEmpty())
        node.SetAttr("tie", tie);
}

/// The cell of a phase with its ESDs, the volume, density and absorption of the refined cell, and its space group.
void XmlPhaseCell(XmlNode& node, const WPFPhaseRec& r, const Structure& structure)
{
    // The cell constants come from the phase's refinement record, which holds their variances,
    // while volume, density and the rest are worked out from the structure. The caller must pass
    // the structure with the refined cell, as XmlPhase does, or the two groups would not agree.
    XmlNode& cell = node.Add("UnitCell");
    cell.SetAttr("System", SystemName(structure.Cell.CrystalSystem));
    const char* names[] = {"a", "b", "c", "Alpha", "Beta", "Gamma"};
    // One index runs over lengths and angles: 0 to 2 are the lengths, and 3 to 5 are shifted down
    // by 3, so index 4 is named Beta and reads CellAngles[1].
    for (int i = 0; i < 6; ++i)
        XmlParamNamed(cell, QString::fromLatin1(names[i]), i < 3 ? r.CellLengths[i] : r.CellAngles[i - 3]);
    // CalcVolume writes the volume into the cell it is given. A copy is used because the structure
    // is constant here.
    CellRec volume = structure.Cell;
    CalcVolume(volume);
    const StructRec& h = structure.Header;
    cell.Add("Volume", FormatNum(volume.Volume, 1));
    const double density = CellDensity(structure);
    cell.Add("Density", KnownFigureText(density, 4));
    // The linear absorption is the mass absorption times the density: 50 cm2/g at 4 g/cm3 gives
    // 200 per cm.
    cell.Add("LAC", KnownFigureText(h.MassAbsorption * density, 1));
    cell.Add("FormulaUnits", FormulaUnitsText(h));
    cell.Add("PearsonSymbol", PearsonSymbol(structure.Cell.SpaceGroup, h.CellAtoms));
    cell.Add("SpaceGroup", SpaceGroupName(true, structure.Cell.SpaceGroup));
    cell.Add("SGCode", QString::number(structure.Cell.SpaceGroup));
}

/// The atoms of a structure phase: kind, charge and site, and their refinable parameters with their ties.
void XmlPhaseAtoms(XmlNode& node, const WPFModel& model, const WPFPhaseRec& r, const Structure& structure)
{
    XmlNode& atoms = node.Add("AsymmetryAtoms");
    atoms.SetAttr("N", QString::number(r.AtomCount));
    const bool fractions = structure.Header.ShowFractions;
    // FirstAtom is the index just before the phase's first atom, so j runs from 1 up to and
    // including AtomCount: with FirstAtom 3 and two atoms, entries 4 and 5 are read. Atoms and
    // AtomRefine run in parallel and must be read with the same index.
    for (int j = 1; j <= r.AtomCount; ++j) {
        const WPFAtomRec& refine = model.AtomRefine[r.FirstAtom + j];
        const AtomRec& a = model.Atoms[r.FirstAtom + j];
        XmlNode& atom = atoms.Add("Atom");
        atom.SetAttr("id", a.Label);
        atom.Add("AtomicNumber", QString::number(std::abs(a.AtomicNumber)));
        atom.Add("Charge", SignedNumText(a.Charge, 0));
        atom.Add("Multiplicity", QString::number(std::abs(a.Multiplicity)));
        // The places in AtomParam are fixed: 0 to 2 are x, y and z, 3 is B and 4 is the occupancy.
        // Occupancy and B carry tie texts of their own, whereas the ties of y and z come from the
        // special position; x is written without one.
        XmlParamNamed(atom, "n", refine.AtomParam[4], refine.OccTieText.trimmed());
        XmlParamNamed(atom, "x", refine.AtomParam[0]);
        XmlParamNamed(atom, "y", refine.AtomParam[1], SpecialPosText(refine, 1, fractions));
        XmlParamNamed(atom, "z", refine.AtomParam[2], SpecialPosText(refine, 2, fractions));
        // The six anisotropic values are written when the first is not zero and the structure does
        // not use isotropic B. The isotropic B follows in either case.
        if (a.Aniso[0] != 0 && structure.Header.ThermalKind != ThermalKind::Biso)
            for (int k = 0; k < 6; ++k)
                atom.Add(AnisoLabel(k, structure.Header.ThermalKind), ValueEsdText(a.Aniso[k], a.AnisoEsd[k], 6));
        XmlParamNamed(atom, "B", refine.AtomParam[3], refine.BTieText.trimmed());
    }
}

/// The symmetry operators of a structure phase's space group, after its centring.
void XmlPhaseSymmetry(XmlNode& node, const Structure& structure)
{
    // A space group number of zero or below is raised to 1, so that a cell without a known group
    // still gets a valid entry of the operators. The bond distances use the same floor.
    const SymmetryOps ops = ReadSymmetryOps(std::max(1, structure.Cell.SpaceGroup));
    XmlNode& symmetry = node.Add("SymmetryOperators");
    symmetry.SetAttr("M", QString::number(ops.GeneralMultiplicity));
    if (!ops.Centring.empty())
        symmetry.Add("Centering", CentringText(ops, QString(), true));
    const std::vector<QString> lines = SymOpLines(ops);
    // The first four characters of each operator line are cut off, and its place, counted from 1,
    // goes into the attribute instead.
    for (std::size_t k = 0; k < lines.size(); ++k)
        symmetry.Add("Operator", lines[k].mid(4)).SetAttr("n", QString::number(k + 1));
}

/// The phase's element: its texts and parameters, and as the report's sections ask, its profile, cell, atoms,
/// symmetry and bond distances.
XmlNode& XmlPhase(XmlNode& report, const WPFModel& model, int p, const ReportStyle& style, bool ka2Lines)
{
    // Elements are added in a fixed order, and a structureless phase ends after its cell, since
    // atoms, symmetry and distances need a structure. The new element is returned so that the
    // caller can append the phase's lines to it.
    const WPFPhase& phase = model.Phases[p];
    const WPFPhaseRec& r = phase.Rec;
    XmlNode& node = report.Add("Phase");
    node.SetAttr("n", QString::number(p + 1)).SetAttr("id", phase.Model.Name);
    node.SetAttr("type", r.AtomCount > 0 ? QStringLiteral("Structure Phase") : QStringLiteral("Structureless Phase"));
    node.Add("Formula", phase.Model.Formula);
    if (style.Has(WPFReportPart::Reference))
        node.Add("Reference", phase.Model.Reference);
    if (style.Has(WPFReportPart::Notes))
        node.Add("Note", phase.Model.Note);
    node.Add("Source", phase.Model.CardNumber);
    // Owner 0 stands for the global parameters, so phase p is owner p + 1, while the third number
    // is the plain phase index. The first phase is addressed as {1, c, 0}.
    for (int c : {ScaleFactor, OverallB, Thickness})
        if (!style.Compact() || r.PhaseParam[c].Flag)
            XmlParam(node, model, {p + 1, c, p});
    // A March factor of exactly 1 means no preferred orientation, so it is left out, as is a
    // factor without a direction. The compact style does not matter here: a factor other than 1 is
    // written even if it is not flagged.
    for (int c : {MarchR1, MarchR2})
        if (r.PhaseParam[c].Value != 1.0F && HasOrientationVector(phase.Model, c)) {
            const auto& v = c == MarchR1 ? phase.Model.Header.OrientVector1 : phase.Model.Header.OrientVector2;
            XmlParam(node, model, {p + 1, c, p})
                .SetAttr("hkl", QString::number(v[0]) + " " + QString::number(v[1]) + " " + QString::number(v[2]));
        }
    if (style.Has(WPFReportPart::Profile)) {
        // With individual widths the three coefficients of the FWHM curve do not describe the
        // phase's lines, so a note takes their place.
        if (r.WidthMode)
            node.Add("Note", Str::IndividualFwhms);
        else
            for (int c = 0; c < 3; ++c)
                XmlParam(node, model, {p + 1, ParamCode::FWHMFirst + c, p});
        if (r.LineIntensityOn)
            node.Add("Note", Str::IndividualIntensities);
    }
    // The note matters only if the refinement as a whole has its Ka2 option on and this phase is
    // the exception.
    if (ka2Lines && r.NoKa2)
        node.Add("Note", Str::ExcludeKa2);
    const Structure structure = RefinedPhaseStructure(model, p);
    if (style.Has(WPFReportPart::Lattice))
        XmlPhaseCell(node, r, structure);
    if (r.AtomCount <= 0)
        return node;
    if (style.Has(WPFReportPart::Atoms))
        XmlPhaseAtoms(node, model, r, structure);
    if (style.Has(WPFReportPart::SymmetryOperators))
        XmlPhaseSymmetry(node, structure);
    // Distances are computed from the refined structure and its operators. When no bond is found,
    // no element is added.
    if (style.Has(WPFReportPart::Distances)) {
        const std::vector<BondRec> bonds =
            CalcBonds(structure, ReadSymmetryOps(std::max(1, structure.Cell.SpaceGroup)));
        if (!bonds.empty())
            XmlSaveBonds(node, structure.Header, ListBonds(structure, bonds, false), LengthUnit::Angstrom);
    }
    return node;
}

/// The rows of the correlation table: each pair as a "CC" element, each parameter that did not converge as an "EPS"
/// element; the row of dashes between them is left out.
void XmlCorrelation(XmlNode& report, const WPFResult& result)
{
    const std::vector<ResultListRow> rows = ReportedResultRows(result);
    if (rows.empty())
        return;
    XmlNode& node = report.Add("CorrelationCoefficients").SetAttr("id", "CC");
    for (const ResultListRow& row : rows) {
        // The first text of a row tells its kind. For "EPS" the second is the parameter and the
        // third its value; otherwise the first two are the pair and the third is their
        // coefficient. The test for "EPS" comes first, and what then starts with a dash is the
        // separating row.
        if (row[0] == "EPS")
            node.Add("EPS", row[2]).SetAttr("id", row[1]);
        else if (!row[0].startsWith('-'))
            node.Add("CC", row[2]).SetAttr("A", row[0]).SetAttr("B", row[1]);
    }
}

// Writes the phase's reflections, its merged lines or both, from one set of fitted reflections, so
// the two lists rest on the same lines. The caller has to check that a pattern is there and that
// at least one list is wanted.
void XmlPhaseLines(XmlNode& phase, const WPFResult& result, const WPFData& data, int p, const ReportStyle& style)
{
    Structure structure = RefinedPhaseStructure(result.Model, p);
    // The lists carry the phase's own I/Ic: the one that its calculated lines gave, or that its card gave.
    structure.Header.RIR = result.Model.Phases[p].Rec.RIR;
    const std::vector<PhaseReflection> kept = FittedReflections(result, data, p, 1);
    const ReflectionList list = AsReflectionList(kept);
    const CalcSettingsInfo info{data.Lambda1, {}, LengthUnit::Angstrom};
    if (style.Has(WPFReportPart::Reflections)) {
        const PhaseReflectionRows rows =
            FittingReflectionRows(result.Model, data, p, kept, result.Options[ThetaSlitOption]);
        XmlSaveCalcPattern(phase, structure, rows.List, false, rows.Layout, info);
    }
    if (style.Has(WPFReportPart::MergedLines))
        XmlSaveReflections(phase, structure, MergedList(list, data.Lambda1), false, true, info);
}

/// The merged lines of all phases in use, by falling d.
void XmlAllPhaseLines(XmlNode& report, const WPFResult& result, const WPFData& data)
{
    const std::vector<PhaseReflection> all = AllPhaseReflections(result, data);
    const CalcSettingsInfo info{data.Lambda1, {}, LengthUnit::Angstrom};
    // An empty structure is passed because the list mixes lines of several phases and no single
    // cell or name would fit it.
    XmlSaveReflections(report, Structure{}, MergedList(AsReflectionList(all), data.Lambda1), false, true, info);
}

/// The scattering values of each scattering type of the atoms, once.
void XmlScattering(XmlNode& report, const WPFModel& model)
{
    XmlNode& asf = report.Add("ASF");
    asf.SetAttr("id", Str::ScatteringHeading);
    for (const AtomRec* type : ScatteringTypeAtoms(model)) {
        const AtomRec& atom = *type;
        // An atom whose index lies outside the table keeps its element, but with no values and
        // with its own label as the id. Its two dispersion terms are still written, as they come
        // from the atom and not from the table.
        const bool known = atom.ScatIndex >= 0 && atom.ScatIndex < ScatFactorTable.Count();
        QStringList values;
        if (known)
            for (const float f : ScatFactorTable[atom.ScatIndex].F)
                values << Format(f, ScatValueMask(f));
        asf.Add("Atom", values.join(", "))
            .SetAttr("id", known ? ScatFactorTable[atom.ScatIndex].Species : atom.Label)
            .SetAttr("f1", FormatNum(atom.FPrime, 4))
            .SetAttr("f2", FormatNum(atom.FDoublePrime, 4));
    }
}

/// A graph on a page of 6000 by 4000 twips, in its plot box; with the pattern, the FWHM graph shows the individual
/// widths of the phases that have them.
Drawing GraphPage(WholeFitGraph kind, const WPFResult& result, const WPFData* pattern = nullptr)
{
    // The returned function holds the result by reference and the pattern by pointer, so it has to
    // be drawn while both still exist. The callers here hand it straight to GraphToXml.
    return [kind, &result, pattern](Surface& surface) {
        constexpr double Width = 6000, Height = 4000;
        // Three states are told apart: true for a converged fit, false for a halted one, and no
        // value for each other ending, so the graph is not told of a failure that was not
        // established.
        const std::optional<bool> converged = result.End == WPFEnd::Converged || result.End == WPFEnd::Halted
                                                  ? std::optional<bool>(result.End == WPFEnd::Converged)
                                                  : std::nullopt;
        // The plot box runs from 300 to 5850 across and from 300 to 3490 down, which leaves the
        // wider margin at the bottom.
        WholeFitGraphData data{result.Model, result.RHistory, result.Pattern.Agreement.ExpectedR, converged};
        data.Data = pattern;
        DrawWholeFitGraph(surface, QRectF(QPointF(300, 300), QPointF(Width - 150, Height - 510)), kind, data);
    };
}

// Takes the text made for the printed report apart again: what stands before the first bracket is
// the element's value, and the bracketed tags become attributes. A text without a bracket gives
// the value and the id alone.
void XmlWeightPercent(XmlNode& parent, const QString& text, const QString& id)
{
    const qsizetype bracket = text.indexOf('[');
    XmlNode& node = parent.Add("WeightPercent", (bracket >= 0 ? text.left(bracket) : text).trimmed());
    node.SetAttr("id", id);
    if (bracket < 0)
        return;
    const QString tags = text.mid(bracket);
    for (const auto& [tag, name] : {std::pair{QStringLiteral("rir="), "RIR"}, std::pair{QStringLiteral("PS="), "PS"}}) {
        // The value runs from the end of the tag to the next closing bracket. In
        // "[rir=2.10][PS=5]" the first tag is found at 1 and its bracket at 9, so 9 - 1 - 4 = 4
        // characters give "2.10". A tag that is absent adds no attribute.
        const qsizetype at = tags.indexOf(tag);
        if (at >= 0)
            node.SetAttr(name, tags.mid(at + tag.size(), tags.indexOf(']', at) - at - tag.size()));
    }
}

/// The crystallite sizes and strains of the phases, with the instrument's widths and the FWHM graph.
void XmlSizeStrain(XmlNode& report, const WPFResult& result, const WPFData& data)
{
    const WPFModel& model = result.Model;
    const SizeStrainSetup setup = ProgramSizeStrainSetup(model.Global.SizeMode, data.Lambda1);
    XmlNode& node = report.Add("SizeStrain");
    node.SetAttr("type", SizeFitModeNames().value(int(model.Global.SizeMode)));
    // The instrument's widths come from the program's current settings and not from the result, so
    // they are those in force when the report is written. Index 0, or one that the list lacks,
    // means the constant FWHM.
    if (FwhmCurveIndex > 0 && InstrumentProfiles.Has(FwhmCurveIndex))
        node.Add("FWHMCurve", InstrumentProfiles[FwhmCurveIndex].ProfileName);
    else
        node.Add(XmlSafeName(Str::ConstantFwhmCurve), FormatNum(ConstantFWHM, 3)).SetAttr("unit", Str::TwoThetaTitle);
    node.Add("Deconvolution", FormatNum(setup.Exponent, 3)).SetAttr("x", Str::DeconvolutionTip);
    GraphToXml(node, GraphPage(WholeFitGraph::Fwhm, result, &data));
    for (int p = 0; p < model.Phases.Count(); ++p) {
        if (model.Phases[p].Rec.Use == PhaseUse::Excluded)
            continue;
        const SizeStrainResult fit = SizeStrainFit(model, data, p);
        XmlNode& phase = node.Add("Phase");
        phase.SetAttr("id", PhaseTitle(model.Phases[p]));
        // The mode decides which figures exist: a fit of strain alone has no size, a fit of size
        // alone has no strain, and the other modes give both.
        if (setup.Mode != SizeStrainMode::StrainOnly)
            phase.Add("Crystallite", SizeText(fit, setup.Nanometre))
                .SetAttr("unit", setup.Nanometre ? Str::Nanometer : Str::AngstromUnit);
        if (setup.Mode != SizeStrainMode::SizeOnly)
            phase.Add("Strain", StrainText(fit)).SetAttr("unit", "%");
        // A coefficient of 0 is taken as no coefficient and left out.
        if (fit.Correlation != 0)
            phase.Add("LinearCorrelationCoefficient", FormatNum(fit.Correlation, 3));
    }
}

} // namespace

// The model's title is used only if it says something of its own: an empty title, or one equal to
// the pattern's apart from outer blanks, gives way to the standard report title.
QString WPFReportTitle(const WPFModel& model, const QString& patternTitle)
{
    const QString title = model.Title.trimmed();
    return title.isEmpty() || title == patternTitle.trimmed() ? QString(Str::ReportTitle) : title;
}

void XmlRefinementReport(XmlNode& root, const WPFResult& result, const QString& controlFile, int parts,
                         std::span<const WPFReportScan> scans, const QString& patternTitle, const WPFData* data)
{
    const ReportStyle style{parts};
    const WPFModel& model = result.Model;
    const WPFGlobalRec& g = model.Global;
    XmlNode& report = XmlAddPattern(root, QStringLiteral("WPF-Report"), 0);
    if (!controlFile.isEmpty())
        report.Add("Preset", QFileInfo(controlFile).fileName());
    report.Add("Title", WPFReportTitle(model, patternTitle));
    if (!model.Notes.trimmed().isEmpty())
        report.Add("Comment", model.Notes.trimmed());
    if (style.Has(WPFReportPart::DataPoints))
        GraphToXml(report, HardCopyPicture(), QStringLiteral("FittedTrace"));
    // Without iterations there is no history of R to draw.
    if (result.Iterations != 0)
        GraphToXml(report, GraphPage(WholeFitGraph::RHistory, result), QStringLiteral("R%-Plot"));

    XmlNode& controls = report.Add("WholePatternFittingControls");
    controls.Add("Geometry", GeometryText(g.LPKind));
    controls.Add("StartAngle", FormatNum(g.From2T, 2)).SetAttr("unit", Str::TwoThetaTitle);
    controls.Add("EndAngle", FormatNum(g.To2T, 2)).SetAttr("unit", Str::TwoThetaTitle);
    if (!result.IgnoredExcluded)
        for (const QString& region : ExclRegionItems(g))
            controls.Add("ExcludedRegion", region);
    const QStringList options = WPFOptionTexts();
    // Options 0 to 12 and the last two are written, and those between are passed over. With a
    // count of 20 that would leave out 13 to 17.
    for (int k = 0; k < WPFOptionCount; ++k)
        if (k <= 12 || k >= WPFOptionCount - 2)
            controls.Add("Option", YesNoText(result.Options[static_cast<std::size_t>(k)])).SetAttr("id", options[k]);
    if (g.OptFileWeights)
        controls.Add("Note", Str::ExternalWeights);
    controls.Add("Note", RefinementSummaryText(result, false));
    for (const QString& doubt : EndNotes(result))
        controls.Add("Note", doubt);
    for (const auto& [line, id] :
         {std::pair{StatusRText(result), Str::WeightedResidual}, std::pair{StatusEText(result), Str::ExpectedResidual},
          std::pair{StatusPText(result), Str::RefinedParamCount}}) {
        // XmlAddValue may add no element for a line. The count is compared so that the id goes to
        // a newly added element; otherwise back() would be an earlier one, whose id would be
        // overwritten.
        const std::size_t before = controls.Children.size();
        XmlAddValue(controls, line);
        if (controls.Children.size() > before)
            controls.Children.back().SetAttr("id", id);
    }
    controls.Add("EPS", NumText(result.Eps)).SetAttr("id", Str::EpsTip);
    controls.Add("rd", Str::RoundTip);

    XmlNode& global = report.Add("GlobalRefinementParameters");
    for (int c = 0; c < 7; ++c)
        if (!style.Compact() || g.GlobalParam[c].Flag)
            XmlParam(global, model, {0, ParamCode::GlobalFirst + c});
    static const char* captions[] = {"AC", "AS"};
    // A shape that is not in effect is left out in either style, since the element has no tick box
    // to show that it is off.
    for (int k = 0; k < 2; ++k)
        if (g.SampleShape[k] && g.SampleRadius[k] > 0)
            global.Add(captions[k], NumText(g.SampleRadius[k]))
                .SetAttr("id", k == 0 ? Str::CylinderTip : Str::SphereTip);
    XmlNode& background = global.Add("BackgroundCurve");
    background.SetAttr("type", BackgroundName(g));
    if (style.Has(WPFReportPart::Profile) && g.BackPoly)
        for (int c = 0; c < BackCoefCount; ++c)
            if (g.BackCoef[c].Flag)
                XmlParam(background, model, {0, c}, ParamCaption(model, {0, c}));
    if (style.Has(WPFReportPart::Profile))
        for (int a = 0; a < AmorphProfileCount; ++a) {
            if (g.AmorphShape[a] == AmorphKind::Off)
                continue;
            const XmlAttribute name = SplitNameValue(
                g.AmorphShape[a] == AmorphKind::PearsonVII ? Str::AmorphousPearson : Str::AmorphousPseudoVoigt);
            XmlNode& profile = global.Add(XmlSafeName(name.Name));
            profile.SetAttr("type", name.Value);
            for (int c = 0; c < AmorphParamsEach; ++c)
                XmlParam(profile, model, {ParamCode::AmorphOwnerFirst + a, c},
                         ParamCaption(model, {ParamCode::AmorphOwnerFirst + a, c}));
            profile.Add("Area", AmorphousAreaText(result, a)).SetAttr("id", Str::AmorphousArea);
        }
    XmlNode& shape = global.Add("ProfileParameters");
    shape.SetAttr("type", ShapeName(g.ShapeChoice)).SetAttr("id", Str::ShapeForAllPhases);
    if (style.Has(WPFReportPart::Profile)) {
        if (g.ShapeChoice != WPFShape::Gaussian)
            for (int c : {ParamCode::MixFirst, ParamCode::MixFirst + 1})
                XmlParam(shape, model, {0, c});
        for (int c : {ParamCode::SkewFirst, ParamCode::SkewFirst + 1})
            XmlParam(shape, model, {0, c});
    }
    if (style.Has(WPFReportPart::ScatteringFactors) && model.LastAtom() > 0)
        XmlScattering(report, model);
    // Remembers whether the phases carry line lists of their own, which decides both the lists
    // below and whether the combined list is needed for a single phase.
    const bool listed = style.Has(WPFReportPart::Reflections) || style.Has(WPFReportPart::MergedLines);
    for (int p = 0; p < model.Phases.Count(); ++p) {
        if (model.Phases[p].Rec.Use == PhaseUse::Excluded)
            continue;
        XmlNode& phase = XmlPhase(report, model, p, style, result.Options[0]);
        if (data && listed)
            XmlPhaseLines(phase, result, *data, p, style);
    }
    // Counts the scans that take part in the fit. The quantitative section adds this to the phases
    // in use, so the loop has to come before it.
    int taking = 0;
    for (int k = 0; k < model.OverlayPhases.Count(); ++k) {
        const OverlayPhaseRec& o = model.OverlayPhases[k];
        if (!o.PatternScale.Flag)
            continue;
        ++taking;
        const WPFReportScan scan = k < static_cast<int>(scans.size()) ? scans[k] : WPFReportScan{};
        XmlNode& node = report.Add("ScanPattern");
        node.SetAttr("id", scan.Title);
        node.Add("FileName", scan.FileName);
        node.Add("x-Offset", FormatAuto(scan.Shift)).SetAttr("unit", Str::TwoThetaTitle);
        XmlParam(node, model, {0, ParamCode::ScanFirst + k}, ParamCaption(model, {0, ParamCode::ScanFirst + k}));
        // The last child is the scale just added by XmlParam; its general description is replaced
        // as id by the tip for the scale.
        node.Children.back().SetAttr("id", Str::ScaleTip);
    }
    // With a single phase the combined list would repeat the lines already given under that phase,
    // so it is written only for several phases or when no phase list was asked for.
    if (data && style.Has(WPFReportPart::FitLines) && (CountUsedPhases(model, false) > 1 || !listed))
        XmlAllPhaseLines(report, result, *data);
    if (style.Has(WPFReportPart::Correlations))
        XmlCorrelation(report, result);
    if (style.Has(WPFReportPart::Quantitative) && CountUsedPhases(model, false) + taking > 1) {
        XmlNode& quant = report.Add("QuantitativeAnalysis");
        const SpecimenDensity d = SpecimenDensityLac(model);
        quant.Add("Specimen-LAC", KnownFigureText(ReportedLac(d), 1)).SetAttr("unit", "1/cm");
        quant.Add("Specimen-DXC", KnownFigureText(ReportedDensity(d), 4)).SetAttr("unit", "g/cm^3");
        if (g.Brindley)
            quant.Add("PS", Str::BrindleySize).SetAttr("unit", Str::Microns);
        for (int p = 0; p < model.Phases.Count(); ++p)
            if (IsQuantPhase(model.Phases[p].Rec))
                XmlWeightPercent(quant, WeightPercentText(model, p, true), PhaseTitle(model.Phases[p]));
        for (int k = 0; k < model.OverlayPhases.Count(); ++k)
            if (model.OverlayPhases[k].RIR > 0 && model.OverlayPhases[k].PatternScale.Flag)
                XmlWeightPercent(quant, WeightPercentText(model, -(k + 2), true),
                                 k < static_cast<int>(scans.size()) ? scans[k].Title : QString());
        if (g.AmorphFraction != 0)
            XmlWeightPercent(quant, WeightPercentText(model, -1, false), Str::OthersAmorphous);
        GraphToXml(quant, GraphPage(WholeFitGraph::Bars, result));
    }
    if (data && style.Has(WPFReportPart::SizeStrain) && CountUsedPhases(model, false) > 0)
        XmlSizeStrain(report, result, *data);
}

// Gives the area of an amorphous profile and, in parentheses, its share of the net calculated
// total. Both report forms use it, so the figures match.
QString AmorphousAreaText(const WPFResult& result, int profile)
{
    const double area = result.Model.Global.AmorphSum[profile];
    return FormatNum(area, 0) +
           Paren(Format(AmorphousAreaFraction(area, result.Pattern.Agreement.NetCalcTotal), u"#0.0%"));
}

// Joins the sections in their printed order. The phase lines, the combined list, the sizes and
// strains and the data points need the pattern and are dropped when data is null; the controls,
// the global parameters and the closing summary are written whatever parts are asked for.
QString WholeFitReportText(const WPFResult& result, const QString& controlFile, int parts, const WPFData* data,
                           std::span<const WPFReportScan> scans)
{
    const ReportStyle style{parts};
    const WPFModel& model = result.Model;
    QString s;
    if (!controlFile.isEmpty())
        s += QString(Str::ProcLabel) + InBrackets(QFileInfo(controlFile).fileName());
    s += ControlsText(result);
    s += GlobalText(result, style);
    if (style.Has(WPFReportPart::ScatteringFactors) && model.LastAtom() > 0)
        s += WriteScatteringValues(model, style);
    const bool ka2 = result.Options[0];
    for (int p = 0; p < model.Phases.Count(); ++p) {
        if (model.Phases[p].Rec.Use == PhaseUse::Excluded)
            continue;
        s += WritePhaseSection(model, p, style, ka2);
        // The atom table, operators and distances need atoms, so the refined structure is built
        // only for a structure phase, and once for both sections that use it.
        if (model.Phases[p].Rec.AtomCount > 0) {
            const Structure structure = RefinedPhaseStructure(model, p);
            if (style.Has(WPFReportPart::Atoms))
                s += WriteAtomTable(model, p, style);
            if (style.Has(WPFReportPart::SymmetryOperators))
                s += WriteSymmetryOperators(structure, style);
            if (style.Has(WPFReportPart::Distances))
                s += WriteBonds(structure, style);
        }
        if (data)
            s += PhaseLinesText(result, *data, p, style);
    }
    s += ScanPatternsText(result, scans, style);
    const bool listed = style.Has(WPFReportPart::Reflections) || style.Has(WPFReportPart::MergedLines);
    if (data && style.Has(WPFReportPart::FitLines) && (CountUsedPhases(model, false) > 1 || !listed))
        s += AllPhaseLines(result, *data, style);
    if (style.Has(WPFReportPart::Correlations))
        s += WriteCorrelationTable(result, style);
    if (style.Has(WPFReportPart::Quantitative))
        s += QuantitativeText(result, scans);
    if (data && style.Has(WPFReportPart::SizeStrain) && CountUsedPhases(model, false) > 0)
        s += SizeStrainSectionText(result, *data);
    if (data && style.Has(WPFReportPart::DataPoints))
        s += WriteDataPoints(result, *data);
    // The outcome closes the text, with any doubts about it on lines of their own, whereas the XML
    // report puts them among the controls.
    s += CrLf + RefinementSummaryText(result, true);
    for (const QString& doubt : EndNotes(result))
        s += CrLf + doubt;
    return s;
}

QStringList WholeFitReportLines(const WPFResult& result, const QString& controlFile, int parts, const WPFData* data,
                                std::span<const WPFReportScan> scans)
{
    QStringList lines = WholeFitReportText(result, controlFile, parts, data, scans).split(CrLf);
    // Without a control file the text starts with the break of the first heading, and the split
    // yields an empty first line, which is removed. With a control file the first line holds its
    // name and must stay.
    if (!lines.isEmpty() && lines.front().isEmpty() && controlFile.isEmpty())
        lines.removeFirst();
    return lines;
}

// The order of the overlaid scans is kept and none is skipped, because the report matches them to
// the model's overlay phases by index. Leaving one out would give the later scans the wrong titles
// and shifts.
std::vector<WPFReportScan> CurrentReportScans()
{
    std::vector<WPFReportScan> scans;
    for (const Pattern& scan : OverlaidScans)
        scans.push_back({scan.Title.trimmed(), scan.FileName.trimmed(), scan.ScanShift});
    return scans;
}

bool SaveWholeFitReport(const QString& path)
{
    // The pattern is fetched inside the function that fills the document, so it lives as long as
    // the report is being built from its address. The last result, its control file and the chosen
    // parts are program-wide values, hence nothing needs to be captured.
    if (IsXmlFile(path))
        return WriteIntoXml(path, [](XmlNode& root) {
            const WPFData data = CurrentWPFData();
            XmlRefinementReport(root, LastWPFResult, LastWPFControlFile, WPFReportParts, CurrentReportScans(),
                                PatternTitle(), &data);
        });
    // The text form takes the same last result and parts, joined with the pattern and scans as
    // they are at the time of saving. The outcome of the writing is passed back to the caller.
    const WPFData data = CurrentWPFData();
    const std::vector<WPFReportScan> scans = CurrentReportScans();
    return SaveReport(path, Str::KindWholeFitReport,
                      WholeFitReportLines(LastWPFResult, LastWPFControlFile, WPFReportParts, &data, scans));
}

} // namespace kelo
