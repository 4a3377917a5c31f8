// Models and patterns of whole pattern fitting for the tests, made up here: reference lines of cubic and tetragonal
// cells, and a stand-in for the reflection calculator whose intensities are simple functions of the atoms.
#pragma once

#include "engine/structures/support/teststructures.h"
#include "engine/wholefit/wholefit.h"

#include <cmath>
#include <numbers>

namespace kelo::test {

inline void AddCellPhase(WPFModel& model, CrystalSystem system, float a, float c,
                         const std::vector<std::pair<std::array<int, 3>, int>>& lines)
{
    WPFPhase phase = NewWPFPhase();
    phase.Model.Cell.CrystalSystem = system;
    SetParam(phase.Rec.CellLengths[0], a);
    SetParam(phase.Rec.CellLengths[1], system == CrystalSystem::Cubic ? a : a);
    SetParam(phase.Rec.CellLengths[2], system == CrystalSystem::Cubic ? a : c);
    for (int i = 0; i < 3; ++i)
        SetParam(phase.Rec.CellAngles[i], 90);
    phase.Rec.AtomCount = -static_cast<int>(lines.size());
    phase.Rec.FirstAtom = model.RefLines.Count();
    phase.Rec.RIR = 1;
    phase.Model.IScale = 100;
    SetParam(phase.Rec.FWHMParam[0], 0.1F);
    for (const auto& [hkl, intensity] : lines) {
        PhaseRefLineRec line;
        line.Hkl = hkl;
        line.RefI = intensity;
        model.RefLines.Add(line);
    }
    model.Phases.push_back(phase);
}

/// The cubic reflections of a face-centred lattice up to h^2 + k^2 + l^2 = 32.
inline std::vector<std::array<int, 3>> FaceCentredLines()
{
    std::vector<std::array<int, 3>> lines;
    for (int h = 1; h <= 5; ++h)
        for (int k = 0; k <= h; ++k)
            for (int l = 0; l <= k; ++l) {
                const bool allOdd = h % 2 != 0 && k % 2 != 0 && l % 2 != 0;
                const bool allEven = h % 2 == 0 && k % 2 == 0 && l % 2 == 0;
                if ((allOdd || allEven) && h * h + k * k + l * l <= 32)
                    lines.push_back({h, k, l});
            }
    return lines;
}

/// A reflection calculator for a cubic structure of any atoms: intensity occupancy^2 (2 + cos(2 pi (h+k+l) x1))
/// exp(-B1 s^2) times the multiplicity, and its derivatives by x, B and occupancy of the atoms asked for.
inline StructureLines TestCalculator(const Structure& s, double lambda, double from, double to,
                                     const std::vector<ParamDescRec>& params)
{
    StructureLines out;
    out.Params = params;
    const double a = s.Cell.Lengths[0];
    for (const auto& hkl : FaceCentredLines()) {
        const double q = (hkl[0] * hkl[0] + hkl[1] * hkl[1] + hkl[2] * hkl[2]) / (a * a);
        const double sine = lambda * std::sqrt(q) / 2;
        if (sine >= 1)
            continue;
        const double twoTheta = 2 * std::asin(sine) * 180 / std::numbers::pi;
        if (twoTheta < from || twoTheta > to)
            continue;
        const AtomRec& atom = s.Atoms[1];
        const double occ = atom.Occupancy;
        const double phase = 2 * std::numbers::pi * (hkl[0] + hkl[1] + hkl[2]);
        const double s2 = q / 4;
        const double shape = 2 + std::cos(phase * atom.Xyz[0]);
        const double debye = std::exp(-atom.Biso * s2);
        WPFLineRec line;
        line.Hkl = hkl;
        line.InvD = std::sqrt(q);
        line.TwoTheta = twoTheta;
        line.RawI = 1000 * occ * occ * shape * debye;
        out.Lines.push_back(line);
        for (const ParamDescRec& p : params) {
            double d = 0;
            if (p.Owner == -1 && p.Code == 0)
                d = 1000 * occ * occ * -std::sin(phase * atom.Xyz[0]) * phase * debye;
            else if (p.Owner == -1 && p.Code == 3)
                d = -s2 * line.RawI;
            else if (p.Owner == -1 && p.Code == 4)
                d = 2 * line.RawI / occ;
            out.Derivs.push_back(d);
        }
    }
    return out;
}

inline void AddTestStructure(WPFModel& model, float a, float x, float b)
{
    WPFPhase phase = NewWPFPhase();
    phase.Model.Cell.CrystalSystem = CrystalSystem::Cubic;
    for (int i = 0; i < 3; ++i) {
        SetParam(phase.Rec.CellLengths[i], a);
        SetParam(phase.Rec.CellAngles[i], 90);
    }
    phase.Rec.AtomCount = 1;
    phase.Rec.FirstAtom = model.Atoms.Count();
    SetParam(phase.Rec.FWHMParam[0], 0.1F);
    AtomRec atom;
    atom.AtomicNumber = 14;
    atom.Xyz = {x, 0, 0};
    atom.Biso = b;
    model.Atoms.Add(atom);
    WPFAtomRec refine;
    SetParam(refine.AtomParam[0], x);
    SetParam(refine.AtomParam[3], b);
    SetParam(refine.AtomParam[4], 1);
    model.AtomRefine.Add(refine);
    model.Phases.push_back(phase);
}

/// A pattern of `model` as its own synthesis gives it, at 20..100 degrees, with a little structure of noise.
inline WPFData PatternOf(WPFModel model, const WPFOptions& options, double start = 20, double end = 100,
                         double step = 0.02)
{
    WPFData data;
    data.Start = start;
    data.Step = step;
    data.Counts.assign(static_cast<std::size_t>(std::lround((end - start) / step)) + 1, 0);
    model.Global.From2T = static_cast<float>(start);
    model.Global.To2T = static_cast<float>(end);
    const WPFSynthesis synthesis = SynthesizeWholePattern(model, data, options);
    data.Counts = synthesis.Calc;
    return data;
}

/// Silicon from its structure as a new phase, over 20..100 degrees, with a level background and the zero offset
/// refined; the widths held but for the first term. The structure tables must be loaded.
inline WPFModel SiliconSetup(float a, float zero, float scale)
{
    WPFModel model = NewWPFModel();
    model.Global.From2T = 20;
    model.Global.To2T = 100;
    SetParam(model.Global.BackCoef[0], 60);
    model.Global.BackCoef[0].Flag = true;
    SetParam(model.Global.GlobalParam[ZeroOffset], zero);
    model.Global.GlobalParam[ZeroOffset].Flag = true;
    model.Global.GlobalParam[ZeroOffset].Round = 1;
    Structure si = Silicon();
    si.Cell.Lengths = {a, a, a};
    si.Header.Density = 2.329F;
    si.Name = "Silicon";
    WPFPhase& phase = AddStructurePhase(model, si);
    SetParam(phase.Rec.PhaseParam[ScaleFactor], scale);
    SetParam(phase.Rec.FWHMParam[0], 0.08F);
    phase.Rec.FWHMParam[1].Flag = phase.Rec.FWHMParam[2].Flag = false;
    return model;
}

/// Noise of a fixed sequence, about the square root of the counts, so that the fit has a goodness of its own.
inline void AddNoise(WPFData& data)
{
    for (std::size_t k = 0; k < data.Counts.size(); ++k)
        data.Counts[k] = std::round(data.Counts[k] + 0.8 * std::sqrt(data.Counts[k]) * std::sin(k * 12.9898));
}

} // namespace kelo::test
