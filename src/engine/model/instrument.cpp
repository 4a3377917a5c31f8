/*
 * Defines the peak-width curves, the choice among them and the constant width, grouped as
 * settings.
 */
#include "engine/model/instrument.h"

#include "engine/model/globals.h"
#include "engine/model/strings.h"

namespace kelo {

// Order matters, as FwhmCurveIndex counts into this list. The second curve at x = 50 gives
// 0.247753 - 0.1792 + 0.06 = 0.1286 degrees.
List<InstrumentProfile> InstrumentProfiles{
    {Str::ConstantFwhmCurve},
    {Str::DiffractometerCurve, {0.247753f, -0.003584f, 0.000024f}},
    {Str::Silicon1Curve, {0.120793f, -0.002383f, 0.000021f}},
    {Str::Silicon2Curve, {0.206189f, -0.00339f, 0.000025f}},
    {Str::SynchrotronCurve, {0.043933f, -0.000558f, 0.000004f}},
    {Str::FilmCurve, {0.704868f, -0.006859f, 0.000035f}},
};
int FwhmCurveIndex = 0;
float ConstantFWHM = DefaultConstantFWHM;
const SettingsData resetInstrument{InstrumentProfiles, FwhmCurveIndex, ConstantFWHM};

} // namespace kelo
