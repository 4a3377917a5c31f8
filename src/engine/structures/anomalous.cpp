/*
 * Gives atoms their f' and f'' by interpolating, at the energy of the wavelength, in curves kept
 * per element in one binary file. The file is loaded whole once per call, and a curve is looked up
 * only for an element that no earlier atom has.
 */
#include "engine/structures/anomalous.h"

#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/model/anodes.h"
#include "engine/model/elements.h"
#include "engine/structures/strings.h"
#include "engine/structures/tablerecords.h"
#include "platform/error.h"
#include "platform/files.h"

#include <algorithm>
#include <cstdlib>

namespace kelo {

namespace {

// Energy in eV times wavelength in angstrom: 1.55 gives 8000 eV.
constexpr float ElectronVoltAngstrom = 12400;

std::vector<AnomalousPoint> ReadCurve(Codec& in, int element)
{
    // After the tag comes a table of 32-bit positions, one per element from 1 on; that of element
    // 6 lies 20 bytes into it. Positions count from 1, hence the block - 1 below.
    in.Seek(0).Tag(TableTag).Seek(TableTag.size() + 4 * (element - 1));
    const qint64 block = in.Read<std::int32_t>();
    if (block < 1)
        ThrowBadData();
    in.Seek(block - 1);
    const int count = in.Read<std::int16_t>();
    // Checked before the points are read, so that a damaged count is not used as a size.
    if (count < FewestAnomalousPoints || count > MostAnomalousPoints)
        ThrowBadData();
    std::vector<AnomalousPoint> curve;
    in.Items(curve, count);
    return curve;
}

// The curve must not be empty and must rise in energy. Beyond either end the end point's values
// are taken, without extrapolation.
void SetFromCurve(AtomRec& atom, const std::vector<AnomalousPoint>& curve, float energy)
{
    const AnomalousPoint* value = nullptr;
    if (energy <= curve.front().Energy)
        value = &curve.front();
    else if (energy >= curve.back().Energy)
        value = &curve.back();
    if (value != nullptr) {
        atom.FPrime = value->FPrime;
        atom.FDoublePrime = value->FDoublePrime;
        return;
    }
    // The energy lies strictly between the end points here, so a point above exists and has one
    // before it, and hi.Energy - lo.Energy is positive. Between 8000 and 8100, an energy of 8025
    // gives t = 0.25.
    const auto above = std::ranges::find_if(curve, [&](const AnomalousPoint& p) { return p.Energy > energy; });
    const AnomalousPoint& hi = *above;
    const AnomalousPoint& lo = *(above - 1);
    const float t = (energy - lo.Energy) / (hi.Energy - lo.Energy);
    atom.FPrime = lo.FPrime + (hi.FPrime - lo.FPrime) * t;
    atom.FDoublePrime = lo.FDoublePrime + (hi.FDoublePrime - lo.FDoublePrime) * t;
}

/// The element whose curve the atom takes: deuterium disperses as hydrogen does.
int CurveElement(const AtomRec& atom)
{
    // The sign of the atomic number is ignored. The clamp keeps the index within the position
    // table: 0 takes the first curve, and elements past the last one take the last curve.
    const int element = std::abs(atom.AtomicNumber);
    return element == Deuterium ? 1 : std::clamp(element, 1, LastAnomalousElement);
}

} // namespace

void ReadScatFactors(Structure& structure, float wavelength, int atom)
{
    const int count = structure.AtomCount();
    if (count < 1)
        return;
    const QString path = ProgDirFile("asf");
    if (!FileExists(path)) {
        ShowStatus(Status::Held, ResTextSub(Str::MissingFile, path));
        return;
    }
    const int first = atom >= 1 && atom <= count ? atom : 1;
    const int last = atom >= 1 && atom <= count ? atom : count;
    // A wavelength of 0 or less gives energy 0, which takes the first point of a curve of positive
    // energies.
    const float energy = wavelength > 0 ? ElectronVoltAngstrom / wavelength : 0;
    try {
        Codec in(ReadBytes(path));
        for (int i = first; i <= last; ++i) {
            AtomRec& target = structure.Atoms[i];
            const int element = CurveElement(target);
            bool copied = false;
            // The nearest earlier atom is copied as it stands, also when only one atom is treated.
            for (int j = i - 1; j >= 1 && !copied; --j) {
                const AtomRec& earlier = structure.Atoms[j];
                if (CurveElement(earlier) == element) {
                    target.FPrime = earlier.FPrime;
                    target.FDoublePrime = earlier.FDoublePrime;
                    copied = true;
                }
            }
            if (!copied)
                SetFromCurve(target, ReadCurve(in, element), energy);
        }
    } catch (const Error&) {
        ShowMsg(ResTextSub(Str::InvalidFileList, path), Msg::Information);
    }
}

// An int as second argument is an atom number and selects this overload; a wavelength has to be
// passed as a float.
void ReadScatFactors(Structure& structure, int atom)
{
    ReadScatFactors(structure, Lambda(), atom);
}

} // namespace kelo
