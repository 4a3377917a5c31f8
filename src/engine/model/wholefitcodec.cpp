// The records of whole pattern fitting as the control file stores them, field by field in the order declared.

#include "engine/model/wholefit.h"
#include "platform/codec.h"

#include <algorithm>

namespace kelo {

// One routine serves both reading and writing, so the order and width of the fields here are the
// stored format: two 16-bit numbers and three floats make the 16 bytes that the record sizes below
// count on.
void XferWPFParam(Codec& c, WPFParamRec& p)
{
    c.I16(p.Flag, p.Round).F32(p.Value, p.Start, p.Variance);
}

namespace {

template <std::size_t N>
void XferParams(Codec& c, std::array<WPFParamRec, N>& params)
{
    for (WPFParamRec& p : params)
        XferWPFParam(c, p);
}

} // namespace

// The three counts come from the caller because the model's lists hold them; they must keep their
// places among the fields. The 79 parameters take 1264 of the 1510 bytes.
void XferWPFGlobal(Codec& c, WPFGlobalRec& g, int& lastPhase, int& lastAtom, int& refLineCount)
{
    c.F32(g.From2T, g.To2T, g.RangeStep, g.RFactor, g.ExpectedR, g.AmorphFraction, g.AmorphVariance);
    c.F32(g.AmorphRIR, g.MaxFWHM, g.Spare1);
    c.I16(g.OptAnomalous, lastPhase, lastAtom, g.OptIsoBOnly, g.BackOrder, g.BackPoly, g.OptToConvergence);
    c.I16(g.OptWeightSqrt, g.OptNegScale, g.OptNegB, g.OptDampShifts, g.OptCentroid, g.ShapeChoice, g.OptNegOcc);
    c.I16(g.StdOfMixture, g.OptWeightSin, g.OptFileWeights, g.LPKind, g.OptCaglioti);
    c.F32(g.Spare2).I32(refLineCount).F32(g.GlobalParticleSize);
    c.I16(g.SizeMode, g.Brindley, g.SampleShape).F32(g.SampleRadius);
    for (ExclRegionRec& region : g.ExclRegion)
        c.F32(region.From, region.To);
    c.I16(g.AmorphShape).F32(g.AmorphSum);
    XferParams(c, g.BackCoef);
    XferParams(c, g.GlobalParam);
    XferParams(c, g.AmorphParam);
    XferParams(c, g.MixParam);
    XferParams(c, g.SkewParam);
    XferParams(c, g.SpareParam);
}

void XferWPFPhaseRec(Codec& c, WPFPhaseRec& r)
{
    c.I16(r.NoQuant, r.NoKa2, r.AtomCount, r.FirstAtom, r.StructParamCount, r.IsStandard, r.Use, r.WidthMode);
    c.I16(r.IFWCount, r.RIRErrPct).F32(r.RIR, r.WtFraction, r.WtVariance, r.ParticleSize, r.QuantAux);
    c.I16(r.LineIntensityOn, r.LineIntensityCount).I32(r.Pen);
    // These bytes pass through unchanged, which keeps the 50 parameters after them at offset 56 of
    // the 856.
    c.U8(r.Reserved);
    XferParams(c, r.PhaseParam);
    XferParams(c, r.CellLengths);
    XferParams(c, r.CellAngles);
    XferParams(c, r.FWHMParam);
    XferParams(c, r.SpareGroup);
    XferParams(c, r.IFW);
}

void XferWPFAtomRec(Codec& c, WPFAtomRec& a)
{
    // Folds two fields into one number: a refinable atom on the site of atom 3 gives 3, one on its
    // own site -1. An atom that is not refinable gives 0, so its SameSiteOf is not stored.
    int siteMode = !a.Refinable ? 0 : a.SameSiteOf > 0 ? a.SameSiteOf : -1;
    c.I16(siteMode, a.Tie).F32(a.OffsetY, a.OffsetZ);
    if (c.Reading()) {
        a.Refinable = siteMode != 0;
        // Turns -1 back into 0, no shared site.
        a.SameSiteOf = std::max(siteMode, 0);
    }
    c.Text(a.BTieText, 16).Text(a.OccTieText, 16);
    XferParams(c, a.AtomParam);
}

void RestoreRefinedB(AtomRec& atom, const WPFAtomRec& refine)
{
    const float b = refine.AtomParam[3].Value;
    // The exact comparison shows that both values are the same B: a stored 0.5, not given, with a
    // parameter of -0.5 becomes a given -0.5. A second call then changes nothing.
    if (!atom.BisoGiven && b < 0 && atom.Biso == -b) {
        atom.Biso = b;
        atom.BisoGiven = true;
    }
}

void XferPhaseRefLine(Codec& c, PhaseRefLineRec& line)
{
    c.F32(line.RefinedI, line.RefinedIEsd).I16(line.RefI, line.Hkl, line.RefI2, line.FixedI);
}

} // namespace kelo
