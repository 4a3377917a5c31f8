/*
 * Changes a Structure in place and passes its header and atoms, field by field, through a Codec in
 * fixed-size stored forms. A read starts from ResetStructure, which leaves most header options
 * standing, so AddAtom can still take its B from Header.DefaultB afterwards. ResetStructOptions
 * works on the header alone and leaves atoms, cell and texts untouched. The order of the calls in
 * the two Xfer functions is the stored layout itself.
 */
#include "engine/model/structure.h"

#include "engine/model/globals.h"
#include "platform/codec.h"

#include <algorithm>
#include <cmath>

namespace kelo {

void ResetStructure(Structure& structure)
{
    structure.Cell.Lengths = {0, 0, 0};
    structure.Cell.Angles = {0, 0, 0};
    // The list type of Esd takes no brace assignment of six zeros here; the entries are a, b, c,
    // alpha, beta and gamma.
    std::fill_n(structure.Cell.Esd.begin(), 6, 0.0F);
    structure.Atoms.Clear();
    structure.Header.ThermalKind = ThermalKind::Biso;
    structure.Header.MineralEntry = false;
    structure.Header.NonAmbient = false;
    ClearStructureTexts(structure);
}

void ClearStructureTexts(Structure& structure)
{
    structure.Name.clear();
    structure.Formula.clear();
    structure.Reference.clear();
    structure.Notes.clear();
    structure.Editorial.clear();
}

// The first note goes in bare. Later ones get a separator chosen by the last character, so "A" and
// "A." both become "A. B" when "B" is added.
void AppendNote(Structure& structure, const QString& line)
{
    // The notes read as one text: each addition is a sentence of its own.
    if (!structure.Notes.isEmpty())
        structure.Notes += structure.Notes.endsWith(u'.') ? QStringLiteral(" ") : QStringLiteral(". ");
    structure.Notes += line;
}

void TranslateAtoms(Structure& structure, const std::array<float, 3>& shift)
{
    for (AtomRec& atom : structure.Atoms.Items()) {
        for (int i = 0; i < 3; ++i) {
            // A zero component leaves the coordinate exactly as read, without wrapping it.
            if (shift[i] == 0)
                continue;
            // One wrap is enough while coordinate and shift both lie between -1 and 1: 0.75 + 0.5
            // gives 1.25 and is stored as 0.25, and a sum of exactly 1 or -1 becomes 0.
            float v = atom.Xyz[i] + shift[i];
            if (v >= 1)
                v -= 1;
            else if (v <= -1)
                v += 1;
            atom.Xyz[i] = v;
        }
    }
}

bool AddAtom(Structure& structure)
{
    // Tested before anything is built, so a refused call leaves the structure unchanged.
    if (structure.AtomCount() >= MaxAtoms)
        return false;
    AtomRec atom;
    atom.Biso = structure.Header.DefaultB;
    atom.BisoGiven = false;
    // Four blanks fill the four characters that XferAtom stores for a label.
    atom.Label = QStringLiteral("    ");
    structure.Atoms.Add(atom);
    return true;
}

void ResetStructOptions(StructRec& header, bool full, bool fixedAnode)
{
    const StructRec defaults;
    const float scanEnd = header.TwoThetaTo;
    // Copied before either branch writes, because the full reset overwrites the whole header and
    // the lines at the end need the old values.
    const StructRec kept = header;
    if (full) {
        header = defaults;
    } else {
        // The partial reset names its fields one by one. Those not listed, such as ThermalKind,
        // SymOpCount, ShowFractions, Density, FormulaUnits and MassAbsorption, keep their values,
        // as does TwoThetaTo, which the full reset takes back to 0.
        header.WindowState = 0;
        header.DisplayFlags = 0;
        header.IonicBondsOnly = false;
        header.ProfileOnLines = false;
        header.AnomalousCorr = true;
        header.AbsorptionCorr = false;
        header.OrientationCorr = false;
        header.GeometryKind = 1;
        header.SlitCorr = false;
        header.BetaFactor2 = false;
        header.UpdateBetas = true;
        header.FirstPageOnly = false;
        header.OrientVector1 = {};
        header.OrientVector2 = {};
        header.PhaseDecimals = 1;
        header.ThermalMode = ThermalMode::AsRead;
        header.AnionFreeOption = false;
        header.BondAngles = false;
        header.OverallBOn = false;
        header.BisoDecimals = 2;
        header.PyramidPairing = false;
        header.PrintEsd = false;
        header.PrintLp = false;
        header.PrintPhase = true;
        header.BondLimits = defaults.BondLimits;
        header.OrientCoeff1 = 1;
        header.OrientCoeff2 = 1;
        header.Thinness = 0;
        header.OverallB = 0;
        header.DefaultB = defaults.DefaultB;
        header.TwoThetaTo = scanEnd;
        header.RIR = 0;
        header.ScaleFactor = 1;
        header.MinIntensity = defaults.MinIntensity;
        header.CellAtoms = 0;
        header.TwoThetaFrom = 0;
    }
    // Left alone by both resets.
    header.MineralEntry = kept.MineralEntry;
    header.NonAmbient = kept.NonAmbient;
    header.IcsdCode = kept.IcsdCode;
    header.GcsNumber = kept.GcsNumber;
    header.FitWord1 = kept.FitWord1;
    header.FitWord2 = kept.FitWord2;
    header.FitWord3 = kept.FitWord3;
    // The full reset has already put the default here, so the old value must be restored unless
    // the anode is fixed.
    header.Polarization = fixedAnode ? 1.0F : kept.Polarization;
}

// Changing the order or width of a field breaks data already stored. The sum is 29 shorts (58
// bytes), the gap of 2, two longs (8), ten shorts (20) and 22 floats (88), 176 in all.
void XferStructHeader(Codec& c, StructRec& h, int& atomCount, bool packed)
{
    c.I16(h.WindowState, h.DisplayFlags, h.IonicBondsOnly, h.ProfileOnLines, h.BondCount, atomCount, h.SymOpCount);
    c.I16(h.ConstraintKind, h.ThermalKind, h.EditorWord, h.ReflCount, h.LineCount, h.AnomalousCorr, h.AbsorptionCorr);
    c.I16(h.OrientationCorr, h.GeometryKind, h.SlitCorr, h.ShowFractions, h.BetaFactor2, h.UpdateBetas);
    c.I16(h.FirstPageOnly, h.MineralEntry, h.NonAmbient, h.OrientVector1, h.OrientVector2);
    if (!packed)
        c.Pad(2); // the longs that follow are aligned to four bytes
    c.I32(h.IcsdCode, h.GcsNumber);
    c.I16(h.PhaseDecimals, h.ThermalMode, h.AnionFreeOption, h.BondAngles, h.OverallBOn, h.BisoDecimals);
    c.I16(h.PyramidPairing, h.PrintEsd, h.PrintLp, h.PrintPhase);
    c.F32(h.FitWord1, h.BondLimits, h.OrientCoeff1, h.OrientCoeff2, h.Thinness, h.OverallB, h.DefaultB);
    c.F32(h.TwoThetaTo, h.Polarization, h.Density, h.RIR, h.FormulaUnits, h.ScaleFactor, h.MinIntensity);
    c.F32(h.CellAtoms, h.FitWord2, h.FitWord3, h.MassAbsorption, h.TwoThetaFrom);
}

void XferAtom(Codec& c, AtomRec& atom, bool packed)
{
    // Flags travel in signs: a negative atomic number for a highlighted atom, a negative multiplicity for
    // an excluded one and a negative B for one that was not given.
    int number = atom.Highlighted ? -atom.AtomicNumber : atom.AtomicNumber;
    // The signed forms live in locals that the codec can overwrite; the lines after the transfer
    // split them again into flag and magnitude. A B of -0.5 comes out as Biso 0.5 with BisoGiven
    // false.
    int multiplicity = atom.Excluded ? -atom.Multiplicity : atom.Multiplicity;
    float biso = atom.BisoGiven ? atom.Biso : -std::abs(atom.Biso);
    c.I16(number, atom.Charge, atom.ScatIndex, multiplicity);
    c.F32(atom.Occupancy, atom.OccEsd, biso, atom.BisoEsd, atom.FPrime, atom.FDoublePrime);
    c.F32(atom.Xyz, atom.XyzEsd, atom.Aniso, atom.AnisoEsd);
    // The fields up to the label fill 8 + 24 + 72 + 4 = 108 bytes, and the padding makes it 112.
    c.Text(atom.Label, 4).Pad(packed ? 0 : 4);
    atom.Highlighted = number < 0;
    atom.AtomicNumber = std::abs(number);
    atom.Excluded = multiplicity < 0;
    atom.Multiplicity = std::abs(multiplicity);
    atom.BisoGiven = biso >= 0;
    atom.Biso = std::abs(biso);
}

namespace {
const WorkData resetStructure{CurrentStructure};
} // namespace

} // namespace kelo
