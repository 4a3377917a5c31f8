/*
 * One list of fields serves both writing and reading, so the order of the calls is the stored
 * layout, and moving a field breaks data already stored. Require checks the limits.
 */
#include "engine/services/formats/scanheader.h"

#include "engine/services/formats/checks.h"
#include "engine/services/formats/fitfile.h"
#include "platform/codec.h"

namespace kelo {

void XferPatternRec(Codec& c, PatternRec& s)
{
    c.I32(s.FormatCode).Utf8(s.Folder).Utf8(s.FileName).Date(s.FileDate).Utf8(s.Title).Utf8(s.TypeText);
    c.Utf8(s.Comment).I16(s.Simulated);
    c.F32(s.StartAngle, s.EndAngle, s.StepSize, s.DwellTime, s.Psi).I32(s.Phi, s.Anode, s.TubeKV, s.TubeMA, s.MaxCount);
    c.F32(s.ScanShift, s.ScanScale).I32(s.CountOffset, s.CurveLineStyle, s.CurveFillStyle, s.LineColor, s.FillColor);
    c.Bits16(s.HasOwnDisplay, s.StressUse);
    c.Counted<std::int16_t>(s.ScanFits.Profiles).F32(s.ScanFits.BackCoef, s.ScanFits.RValue);
    // An enum read from a file may hold any number; those beyond the last known kind are refused.
    Require(c, UpTo(s.Simulated, Simulation::FromStructure));
}

void XferCounts(Codec& c, CountArray& counts)
{
    c.Counted<std::int32_t>(counts, [&](int& count) { c.I32(count); });
    Require(c, counts.Count() <= MaxScanPoints);
}

} // namespace kelo
