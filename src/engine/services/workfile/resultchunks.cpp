// The chunks of a work file that hold what the analyses found.

#include "engine/model/calibration.h"
#include "engine/model/cardfilters.h"
#include "engine/model/reflections.h"
#include "engine/model/searchmatch.h"
#include "engine/model/stress.h"
#include "engine/services/formats/cardlayouts.h"
#include "engine/services/formats/checks.h"
#include "engine/services/formats/fitfile.h"
#include "engine/services/formats/peakfile.h"
#include "engine/services/workfile/workchunk.h"

namespace kelo {
namespace {

const WorkChunk peaks{"PEAK", [](WorkCodec& c) {
                          XferPeaks(c, c.Use(PeakHeader), c.Use(PeakList), c.Use(PaintList));
                          // The pattern that a list kept hidden was found on; a file written before holds the peaks
                          // of its own pattern.
                          QString& keptFrom = c.Use(PeakListKeptFrom);
                          if (c.Reading())
                              keptFrom.clear();
                          if (!c.Reading() || !c.AtEnd())
                              c.Utf8(keptFrom);
                      }};

const WorkChunk fits{"FITS", [](WorkCodec& c) {
                         FitSetupRec& setup = c.Use(FitSetup);
                         XferFit(c, setup, c.Use(FitProfile));
                         StressRec& stress = c.Use(StressSet);
                         c.Bits16(stress.StressFitted, stress.LPACorrected, stress.TiltScanView);
                         // The kind of the scans' tilt fits, parabolas or profiles: they stay of it, whatever the
                         // settings chose since they were saved.
                         if (!c.Reading() || !c.AtEnd()) {
                             bool parabolas = stress.ParabolicFit;
                             c.Bits16(parabolas);
                             if (stress.StressFitted)
                                 stress.ParabolicFit = parabolas;
                         }
                         // How the fits of the file's profiles ended, so that a fit halted short of its minimum
                         // still says so once the work is read again; a file written before says nothing of it.
                         if (!c.Reading() || !c.AtEnd())
                             XferFitHalts(c, setup.FitGroups);
                     }};

/// The number of a list's selected entry.
void XferSelection(Codec& c, int& selected, int count)
{
    c.I32(selected);
    if (c.Reading())
        selected = std::clamp(selected, 0, count);
}

/// Of each entry, the pattern that it is kept from, empty for one of the current pattern.
template <class Entry>
void XferKeptMarks(Codec& c, NumberedList<Entry>& list)
{
    for (Entry& entry : list)
        c.Utf8(entry.KeptFrom);
}

/// Of each overlay, whether its weight fraction was worked out rather than typed. A file written before tells it by
/// the variance, which a typed one is stored without, and so does a weight worked out to one of no deviation, as that
/// of a phase weighed alone or left without a weight.
void XferWorkedOutWeights(Codec& c, NumberedList<OverlayRec>& list)
{
    for (OverlayRec& overlay : list)
        c.Bits16(overlay.WtComputed);
}

const WorkChunk overlays{"OVER", [](WorkCodec& c) {
                             NumberedList<OverlayRec>& list = c.Use(RefOverlay);
                             c.Counted<std::int32_t>(list, [&](OverlayRec& overlay) { XferOverlayRec(c, overlay); });
                             Require(c, list.Count() <= MaxOverlays);
                             XferSelection(c, c.Use(OverlayIndex), list.Count());
                             if (!c.Reading() || !c.AtEnd())
                                 XferKeptMarks(c, list);
                             if (!c.Reading() || !c.AtEnd())
                                 XferWorkedOutWeights(c, list);
                         }};

void XferCards(Codec& c, NumberedList<CardEntry>& cards)
{
    c.Counted<std::int32_t>(cards, [&](CardEntry& card) { XferCardRec(c, card); });
}

const WorkChunk hits{"HITS", [](WorkCodec& c) {
                         NumberedList<CardEntry>& found = c.Use(SMHits);
                         XferCards(c, found);
                         XferSelection(c, c.Use(SMHitIndex), found.Count());
                         NumberedList<CardEntry>& hidden = c.Use(HiddenHits);
                         XferCards(c, hidden);
                         NumberedList<CardEntry>& phases = c.Use(PhaseIdList);
                         XferCards(c, phases);
                         XferSelection(c, c.Use(PhaseIdIndex), phases.Count());
                         c.I16(c.Use(FomColumnOn));
                         if (!c.Reading() || !c.AtEnd())
                             for (NumberedList<CardEntry>* cards : {&found, &hidden, &phases})
                                 XferKeptMarks(c, *cards);
                     }};

const WorkChunk searchParameters{
    "SRCH", [](WorkCodec& c) {
        SMParamsRec& p = c.Use(SMParams);
        c.Bits16(p.IgnoreOutsideFocus, p.FocusStrongestLine, p.SinglePhase, p.ExcludeDuplicates, p.ExcludeIsotypes,
                 p.ApplyExclusions, p.ClassWeighting, p.PromoteFrequent, p.PromoteFiltered, p.UseFluorescence,
                 p.ExcludeMetallic, p.DemoteExcessLines, p.ExcludeDeleted, p.ExcludeICSD, p.ExcludeOrganics);
        c.Bits16(p.FilmData, p.SevereOrientation, p.AutoMatchLines, p.UseChemFilter, p.UseColorFilter, p.UseCellFilter,
                 p.UseDataFilter, p.UseStoichFilter);
        c.I16(p.ClassFilterMode, p.FrequentPromotion, p.FilteredPromotion, p.FOMCutoff, p.ColorFOMLimit,
              p.LowAngleAlert);
        c.I16(p.IntensityMatching, p.TwoThetaMatching, p.SolidSolutionRange, p.MaxHits, p.SMInputMode,
              p.TwoThetaWindow);
        c.I16(p.MinMatchLines, p.AnalysisAfterSM, p.Reserved);
        Require(c, UpTo(p.ClassFilterMode, ClassFilter::CommonOnly) && UpTo(p.SMInputMode, SMFocus::PaintedPeaks) &&
                       UpTo(p.AnalysisAfterSM, SMAnalysis::RemainingPeaks));
        if (c.Reading())
            KeepFiltersWithCriteria(p);
    }};

const WorkChunk cell{"CELL", [](WorkCodec& c) {
                         CellRec& u = c.Use(Cell);
                         // The file says whether the cell that it holds was refined; a cell typed since a refinement
                         // was not. Saving leaves the work as it was.
                         bool saved = IsRefinedCell(Cell);
                         bool& refined = c.Reading() ? c.Use(CellRefined) : saved;
                         if (c.Reading()) {
                             c.Use(CellAsRefined).reset();
                             c.Use(CalibAsRefined).reset();
                         }
                         c.I16(u.CrystalSystem, u.SpaceGroup, u.Centring, u.AxisSetting, u.LaueCode, u.ReflConditions);
                         c.F32(u.Lengths, u.Angles, u.RecipSq, u.RecipCross, u.Volume, u.TwoThetaLo, u.TwoThetaHi);
                         c.Bits16(u.CellValid, u.MergeLines, u.AutoGraft, u.RefineZero, u.RefineDisplacement, refined);
                         c.I32(u.MaxLines, u.LineCount, u.Weighting, u.Unmatched, u.Unindexed, u.Fom, u.FN);
                         c.F32(u.ZeroOffset, u.Displacement, u.EsdFactor, u.Esd);
                         Require(c, UpTo(u.CrystalSystem, CrystalSystem::Unknown) &&
                                        UpTo(u.LaueCode, LaueClass::MonoclinicA));
                     }};

const WorkChunk reflections{
    "REFL", [](WorkCodec& c) {
        CalibSetRec& s = c.Use(CalibSet);
        c.I16(s.ReflKind, s.PolyOrder, s.LineSource, s.CorMode).I32(s.MatchCount);
        c.F32(s.ErrorWindow, s.RangeFrom, s.RangeTo, s.StdDev, s.MeanDeviation, s.Coef).Utf8(c.Use(CalibStdName));
        Require(c, UpTo(s.ReflKind, ReflContent::SearchMatch) && UpTo(s.PolyOrder, CountOf(s.Coef) - 1));
        c.Counted<std::int32_t>(c.Use(Refl), [&](ReflRec& r) {
            c.F32(r.TwoThetaCalc, r.DeltaTwoTheta, r.Weight)
                .I32(r.Spare, r.Strength)
                .I16(r.H, r.K, r.L, r.PeakIndex, r.State);
        });
    }};

} // namespace
} // namespace kelo
