/*
 * Puts all phases on the lattice scale set by one known constant of one phase. The wavelength
 * itself is not changed here: the ratio is returned for the caller to apply.
 */
#include "engine/wholefit/wavelengthcell.h"

#include "numlib/cell/metric.h"

namespace kelo {

constexpr double LargestTrueRatio = 5; // of the typed constant to the refined one

int ComparedLatticeConstant(const WPFPhase& phase)
{
    return phase.Model.Cell.CrystalSystem == CrystalSystem::Hexagonal ? 2 : 0;
}

bool CorrectsWavelength(const WPFPhase& phase)
{
    switch (phase.Model.Cell.CrystalSystem) {
    case CrystalSystem::Cubic:
    case CrystalSystem::Hexagonal:
    case CrystalSystem::Tetragonal:
    case CrystalSystem::Orthorhombic:
        break;
    default:
        return false;
    }
    const WPFParamRec& a = phase.Rec.CellLengths[0];
    return a.Start > 0 && a.Variance > 0;
}

std::optional<double> ScaleToTrueLattice(WPFModel& model, int phase, double trueValue)
{
    // A negative or too large index throws here, before anything is changed.
    const WPFPhase& compared = model.Phases.at(std::size_t(phase));
    // Compared as they are stored.
    const float refined = compared.Rec.CellLengths[ComparedLatticeConstant(compared)].Value;
    const auto typed = float(trueValue);
    // With 4 refined, values between 1 and 20 pass, except 4 itself. A refined constant of zero or
    // less fails the second test, so the division below never meets it.
    if (typed <= 1 || typed >= float(LargestTrueRatio * refined) || typed == refined)
        return std::nullopt;
    // By Bragg's law, lengths and wavelength multiplied by the same ratio leave the line angles
    // where they were, hence one ratio for all phases.
    const double r = double(typed) / refined;
    for (WPFPhase& p : model.Phases)
        for (int k = 0; k < 3; ++k) {
            const auto length = float(p.Rec.CellLengths[k].Value * r);
            SetParam(p.Rec.CellLengths[k], length);
            p.Model.Cell.Lengths[k] = length;
        }
    // The volumes follow from the lengths, so they come after the scaling.
    for (WPFPhase& p : model.Phases)
        CalcVolume(p.Model.Cell);
    return r;
}

} // namespace kelo
