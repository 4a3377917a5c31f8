// The lines of a structure phase from the program's one reflection calculator.

#include "engine/model/plotstate.h"
#include "engine/model/refdatabases.h"
#include "engine/structures/axissettings.h"
#include "engine/structures/calculation/powder.h"
#include "engine/structures/cellmass.h"
#include "engine/structures/reflections/merging.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/structuresettings.h"
#include "engine/wholefit/wholefit.h"

#include <algorithm>

namespace kelo {

namespace {

/// I/Ic of the structure as the structure window calculates it, with the structure's own corrections: the constants of
/// I/Ic belong to the intensity scale of that calculation, which the fitting's bare intensities are not on.
float StructureRIR(Structure structure, const SymmetryOps& ops, double lambda, double from2T, double to2T)
{
    const int anode = PlotState.AnodeIndex;
    StoreCellContents(structure.Header,
                      CalcCellContents(structure, anode, StructSettings.ExtrapolateMac, RefDbOptions.PearsonHydrogens));
    structure.Header.TwoThetaFrom = static_cast<float>(from2T);
    structure.Header.TwoThetaTo = static_cast<float>(to2T);
    CalcOptions options;
    options.Purpose = CalcPurpose::Step;
    const CalcResult result = CalcPowderPattern(structure, ops, {lambda, anode}, options);
    return result.NoReflections ? 0 : result.RIR;
}

} // namespace

QString InvalidTemperatureNote(const WPFPhase& phase, const Structure& structure)
{
    // Only anisotropic values can be no ellipsoid; a structure of no group is not calculated.
    if (structure.Header.ThermalKind == ThermalKind::Biso || !SpaceGroupTable.Has(structure.Cell.SpaceGroup))
        return {};
    ReadSFTable();
    // A B below zero that a fit refines is one of the fit's own doubts: only the tensors are named.
    CalcResult checked;
    checked.InvalidAtoms = AtomsOfInvalidTensors(structure, ReadSymmetryOps(structure.Cell.SpaceGroup));
    if (checked.InvalidAtoms.empty())
        return {};
    return QStringLiteral("%1: %2").arg(PhaseTitle(phase), InvalidTemperatureText(structure, checked));
}

StructureLines CalculateStructureLines(const Structure& structure, double lambda, double from2T, double to2T,
                                       const std::vector<ParamDescRec>& params)
{
    Structure s = structure;
    // The fitting applies its own Lorentz-polarisation, temperature, orientation and absorption corrections.
    s.Header.TwoThetaFrom = static_cast<float>(from2T);
    s.Header.TwoThetaTo = static_cast<float>(to2T);
    s.Header.GeometryKind = 0;
    s.Header.OverallBOn = false;
    s.Header.OverallB = 0; // which the calculation of a fit applies switched on or not
    s.Header.OrientationCorr = false;
    s.Header.OrientVector1 = {};
    s.Header.OrientVector2 = {};
    s.Header.AbsorptionCorr = false;
    s.Header.ScaleFactor = 1;
    CalcOptions options;
    options.Purpose = CalcPurpose::Fitting;
    options.Derivatives = !params.empty();
    const SymmetryOps ops = ReadSymmetryOps(s.Cell.SpaceGroup);
    const CalcResult result = CalcPowderPattern(s, ops, {lambda, 0}, options);
    StructureLines out;
    out.Params = params;
    out.RIR = StructureRIR(structure, ops, lambda, from2T, to2T);
    const ReflectionList& refls = result.Reflections;
    // Reflections weaker than the phase's cut-off, in percent of the strongest, are left out.
    double strongest = 0;
    for (int r = 1; r <= refls.Count(); ++r)
        strongest = std::max(strongest, double(refls[r].Intensity));
    const double weakest = strongest * MinIntensityPct(s.Header, s.Cell.SpaceGroup) / 100;
    for (int r = 1; r <= refls.Count(); ++r) {
        const CalcReflRec& refl = refls[r];
        if (refl.TwoTheta < from2T || refl.TwoTheta > to2T || refl.D <= 0 || refl.Intensity < weakest)
            continue;
        WPFLineRec line;
        line.Hkl = {refl.H, refl.K, refl.L};
        line.Mult = refl.Multiplicity;
        line.InvD = 1 / refl.D;
        line.TwoTheta = refl.TwoTheta;
        line.RawI = refl.Intensity;
        out.Lines.push_back(line);
        for (const ParamDescRec& p : params) {
            // The calculator works in the standard axes of the group; a coordinate of a structure in other axes is
            // one of those at its place there.
            const int code = p.Code <= int(DerivKind::Z) ? RemapAxis(ops.AxisSetting, p.Code) : p.Code;
            const auto kind = static_cast<DerivKind>(code);
            out.Derivs.push_back(result.Derivatives.Factor[static_cast<std::size_t>(r - 1)] *
                                 result.Derivatives.DerivativeTerm(r, refl, -p.Owner, kind));
        }
    }
    std::vector<int> order(out.Lines.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&out](int a, int b) { return out.Lines[a].TwoTheta < out.Lines[b].TwoTheta; });
    StructureLines sorted;
    sorted.Params = out.Params;
    sorted.RIR = out.RIR;
    sorted.CutAtTwoTheta = result.CutAtTwoTheta;
    const std::size_t n = params.size();
    for (int i : order) {
        sorted.Lines.push_back(out.Lines[i]);
        for (std::size_t j = 0; j < n; ++j)
            sorted.Derivs.push_back(out.Derivs[static_cast<std::size_t>(i) * n + j]);
    }
    return sorted;
}

} // namespace kelo
