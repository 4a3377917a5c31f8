// The chunks of a work file that hold the measurements, and how they are shown.

#include "engine/model/annotations.h"
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/colortables.h"
#include "engine/model/notes.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/model/swappedout.h"
#include "engine/services/formats/checks.h"
#include "engine/services/formats/fitfile.h"
#include "engine/services/formats/pagelayouts.h"
#include "engine/services/formats/scanheader.h"
#include "engine/services/workfile/workchunk.h"
#include "platform/paths.h"

#include <memory>
#include <optional>

namespace kelo {
namespace {

bool IsFill(FillStyle style)
{
    return UpTo(style, FillStyle::DiagonalCross);
}

void XferScan(Codec& c, Pattern& s)
{
    XferPatternRec(c, s);
    XferCounts(c, s.Counts);
    c.Counted<std::int32_t>(s.Weights, [&](float& weight) { c.F32(weight); });

    Require(c, Finite(s.StartAngle, s.EndAngle, s.StepSize, s.ScanShift, s.ScanScale) &&
                   (s.Counts.empty() || s.StepSize > 0));
    Require(c, s.Anode >= UnknownAnode && s.Anode < AnodeCount && UpTo(s.CurveLineStyle, LineStyle::Invisible) &&
                   IsFill(s.CurveFillStyle));
    Require(c, (s.Weights.empty() || s.Weights.Count() == s.NumPoints()) &&
                   s.ScanFits.Profiles.Count() <= ScanFitSlotCount);
    if (c.Reading())
        s.FileName = FilePart(s.FileName); // output files are named after it
}

void XferBackPoint(Codec& c, BackgroundPoint& p)
{
    c.F32(p.TwoTheta).I32(p.Counts, p.FitCounts).F32(p.Curvature, p.CurvatureStep, p.Slope);
    Require(c, Finite(p.TwoTheta));
}

/// The fit and the background that an overlaid scan took along when it was the pattern, which are its own again when
/// it comes back.
void XferOwnResults(Codec& c, std::shared_ptr<const SwappedOutResults>& own)
{
    bool held = own != nullptr;
    c.Bits16(held);
    if (!held)
        return;
    SwappedOutResults results = own ? *own : SwappedOutResults{};
    c.Counted<std::int32_t>(results.Profiles, [&](FitProfileRec& profile) { Xfer(c, profile); });
    c.F32(results.BackCoef, results.RValue);
    for (FitGroup& group : results.FitGroups) {
        c.I16(group.BackTerms).F32(group.RangeFrom, group.RangeTo, group.BackCoef);
        Require(c, UpTo(group.BackTerms, MaxBackTerms));
        if (c.Reading())
            group.HaltedShort = {}; // kept at the end of the chunk
    }
    c.Counted<std::int32_t>(results.BackgroundPoints, [&](BackgroundPoint& p) { XferBackPoint(c, p); });
    c.F32(results.PolyCoef).Bits16(results.Ka2Present);
    Require(c, results.Profiles.Count() <= MaxFitProfiles);
    if (c.Reading())
        own = std::make_shared<const SwappedOutResults>(std::move(results));
}

/// Whether counts are net of a background that was removed, and the curve that was, at their `points` or empty.
void XferRemoval(Codec& c, Purge& state, CountArray& curve, int points)
{
    c.I16(state);
    XferCounts(c, curve);
    Require(c, state >= Purge::Undone && state <= Purge::Done && (curve.empty() || curve.Count() == points));
}

/// Transfers, by `xfer`, a part of what an overlaid scan that was the pattern took along, if it holds any.
template <class F>
void XferOwnPart(Codec& c, Pattern& scan, F xfer)
{
    if (!scan.SwappedOut)
        return;
    SwappedOutResults results = *scan.SwappedOut;
    xfer(results);
    if (c.Reading())
        scan.SwappedOut = std::make_shared<const SwappedOutResults>(std::move(results));
}

/// Whether the counts of an overlaid scan that was the pattern are net of a background that was removed, and of which.
void XferOwnRemoval(Codec& c, Pattern& scan)
{
    XferOwnPart(c, scan, [&](SwappedOutResults& results) {
        XferRemoval(c, results.PurgeState, results.RemovedCurve, scan.NumPoints());
    });
}

/// Whether the counts of the undo copy are net of a removed background, and of which: an undo of the removal gives
/// the pattern's counts their background back, and a redo takes it again. Not known of a file written before.
void XferUndoCopyPurge(Codec& c, std::optional<PurgeRec>& purge, const Pattern& current, UndoStage undo)
{
    bool known = !c.Reading() && undo != UndoStage::None && purge.has_value();
    PurgeRec held;
    if (known) {
        held.State = purge->State;
        if (purge->Removed.TakenFrom(current))
            held.Removed.Curve = purge->Removed.Curve;
    }
    if (!c.Reading() || !c.AtEnd())
        c.Bits16(known);
    if (known)
        XferRemoval(c, held.State, held.Removed.Curve, current.NumPoints());
    if (c.Reading())
        purge = known ? std::optional(PurgeRec{held.State, RemovedCurveRec::Of(std::move(held.Removed.Curve), current)})
                      : std::nullopt;
}

/// A curve over the points of the current pattern; any other length would be indexed wrongly.
void XferCurve(Codec& c, CountArray& curve, int points, bool required)
{
    XferCounts(c, curve);
    if (c.Reading() && (required || !curve.empty()))
        curve.resize(static_cast<std::size_t>(points));
}

/// The doubt of the fit that the scan's record keeps, or, where the file does not hold it, none.
void XferFitDoubt(Codec& c, Pattern& scan, bool held)
{
    QString& doubt = scan.ScanFits.Doubt;
    if (held)
        c.Utf8(doubt);
    else
        doubt.clear();
    // The doubt read is the one that the profiles bring, in place of what the program held before.
    if (c.Reading()) {
        scan.ScanFits.Brought.clear();
        scan.ScanFits.DoubtJudged = false;
    }
}

/// A flag as an `i16`, or, where the file does not hold it, false.
void XferFlag(Codec& c, bool& flag, bool held)
{
    if (held)
        c.Bits16(flag);
    else
        flag = false;
}

/// The Lorentz-polarisation correction and the conversion of the slit that a scan's counts have taken, or, where the
/// file does not hold them, none.
void XferCorrections(Codec& c, Pattern& scan, bool held)
{
    if (!held) {
        scan.LPCorrected = false;
        scan.SlitConverted.reset();
        return;
    }
    int slit = scan.SlitConverted ? int(*scan.SlitConverted) + 1 : 0;
    c.Bits16(scan.LPCorrected).I16(slit);
    Require(c, UpTo(slit, int(SlitConversion::FixedToVariable) + 1));
    if (c.Reading())
        scan.SlitConverted = slit > 0 ? std::optional(SlitConversion(slit - 1)) : std::nullopt;
}

const WorkChunk scans{"SCAN", [](WorkCodec& c) {
                          Pattern& current = c.Use(CurrentScan);
                          List<Pattern>& overlaid = c.Use(OverlaidScans);
                          XferScan(c, current);
                          c.Counted<std::int32_t>(overlaid, [&](Pattern& scan) { XferScan(c, scan); });
                          Require(c, overlaid.Count() < MaxScans);
                          c.F32(c.Use(OverallStart), c.Use(OverallEnd)).I32(c.Use(MaxCounts));

                          UndoStage& undo = c.Use(UndoState);
                          c.I16(undo).Bits16(c.Use(Ka2Present), c.Use(CountsPerSecond), c.Use(UndoIsDifference));
                          Require(c, undo >= UndoStage::Applied && undo <= UndoStage::Pending);
                          XferCurve(c, c.Use(UndoCounts), current.NumPoints(), undo != UndoStage::None);
                          XferCurve(c, c.Use(ComparisonCounts), current.NumPoints(), false);
                          XferCurve(c, c.Use(BackgroundCurve), current.NumPoints(), true);
                          if (!c.Reading() || !c.AtEnd())
                              for (Pattern& scan : overlaid)
                                  XferOwnResults(c, scan.SwappedOut);
                          // Each overlaid scan of the user anode comes in with the wavelength that it was measured at.
                          if (!c.Reading() || !c.AtEnd())
                              for (Pattern& scan : overlaid) {
                                  c.F32(scan.UserWavelength);
                                  Require(c, Finite(scan.UserWavelength));
                              }
                          // The background that removals took from the pattern's counts, which are net of it; empty
                          // while they hold their background.
                          RemovedCurveRec& removed = c.Use(RemovedCurve);
                          CountArray curve;
                          if (!c.Reading() && BackSet.PurgeState != Purge::None && removed.TakenFrom(current))
                              curve = removed.Curve;
                          if (!c.Reading() || !c.AtEnd())
                              XferCounts(c, curve);
                          Require(c, curve.empty() || curve.Count() == current.NumPoints());
                          if (c.Reading())
                              removed = RemovedCurveRec::Of(std::move(curve), current);
                          if (!c.Reading() || !c.AtEnd())
                              for (Pattern& scan : overlaid)
                                  XferOwnRemoval(c, scan);
                          XferUndoCopyPurge(c, c.Use(UndoCopyPurge), current, undo);
                          // What the undo copy's counts are to the pattern's: an undo gives back what was taken.
                          UndoCopyKindRec& kind = c.Use(UndoCopyKind);
                          if (!c.Reading() || !c.AtEnd())
                              c.Bits16(kind.Measured, kind.BackgroundKept, kind.RestoresKa2);
                          else
                              kind = {};
                          // Where the fits that each overlaid scan took along halted short of their minimum, as the
                          // pattern's own; a file written before says nothing of it.
                          if (!c.Reading() || !c.AtEnd())
                              for (Pattern& scan : overlaid)
                                  XferOwnPart(c, scan,
                                              [&](SwappedOutResults& results) { XferFitHalts(c, results.FitGroups); });
                          // What each scan's own fit says against its figures, as a halt short of its minimum or
                          // counts changed since, the current pattern's first; a file written before says nothing.
                          const bool doubts = !c.Reading() || !c.AtEnd();
                          XferFitDoubt(c, current, doubts);
                          for (Pattern& scan : overlaid)
                              XferFitDoubt(c, scan, doubts);
                          // Whether each overlaid scan was corrected for dead time where it lies; a file written
                          // before says nothing of it.
                          const bool corrections = !c.Reading() || !c.AtEnd();
                          for (Pattern& scan : overlaid)
                              XferFlag(c, scan.DeadTimeCorrected, corrections);
                          // The corrections that the counts of each scan, the pattern's first, have taken, which an
                          // undo of them takes off again; a file written before says nothing of them.
                          const bool taken = !c.Reading() || !c.AtEnd();
                          XferFlag(c, current.DeadTimeCorrected, taken);
                          XferCorrections(c, current, taken);
                          for (Pattern& scan : overlaid)
                              XferCorrections(c, scan, taken);
                          // Whether the file of each overlaid scan said that its counts were freed of K-alpha-2; a
                          // file written before says nothing of it.
                          const bool freed = !c.Reading() || !c.AtEnd();
                          for (Pattern& scan : overlaid)
                              XferFlag(c, scan.Ka2Stripped, freed);
                      }};

const WorkChunk background{
    "BACK", [](WorkCodec& c) {
        BackSetRec& b = c.Use(BackSet);
        c.I32(b.SamplingWidth, b.BackFunction, b.PurgeState, b.NetArea).Bits16(b.AutoThreshold, b.StripKa2);
        c.F32(b.ThresholdSigma, b.DownShift, b.RangeStart, b.RangeEnd, b.PolyCoef, b.AreaRatio);
        Require(c, UpTo(b.BackFunction, BackgroundFunction::CubicSpline));
        c.Counted<std::int32_t>(c.Use(BackgroundPoints), [&](BackgroundPoint& p) { XferBackPoint(c, p); });
    }};

const WorkChunk view{
    "VIEW", [](WorkCodec& c) {
        PlotStateRec& v = c.Use(PlotState);
        c.F32(v.ViewFrom, v.ViewTo, v.ZeroShift).I32(v.ViewLo, v.ViewHi);
        c.I16(v.AnodeIndex, v.XAxisUnit, v.IntensityScale, v.OverviewScale, v.GridMode, v.AngleReadout, v.DReadout,
              v.DotsMode);
        c.Bits16(v.XLock, v.YLock, v.RelativeIntensity, v.ShowLayers.Pattern, v.ShowLayers.Peaks,
                 v.ShowLayers.Reflections, v.CalcLineLabels, v.DifferenceView, v.ReverseDifference, v.SingleScanView,
                 v.ScansHidden, v.ScanSumOn, v.ScanDiffOn);
        c.I32(v.DeviationZoom, v.PatternFillStyle, v.PatternFillColor, v.DifferenceFillStyle, v.DifferenceFillColor);
        c.I32(v.ComparisonShift, v.ActiveScan).F32(v.DiffBaseline, v.ScanSumLevel, v.ScanAgreement, v.ScanAgreementExp);
        c.Bits16(v.SticksHidden, v.SpotlightPeaks).I16(v.SpotlightWidth, v.SimLabelFlags).F32(v.SimScale);

        Require(c, Finite(v.ViewFrom, v.ViewTo, v.ZeroShift, v.DiffBaseline, v.ScanSumLevel, v.SimScale) &&
                       UpTo(v.AnodeIndex, AnodeCount - 1));
        Require(c, UpTo(v.XAxisUnit, XUnit::Wavelength) && UpTo(v.IntensityScale, ScaleMode::Logarithmic) &&
                       UpTo(v.OverviewScale, ScaleMode::Logarithmic) &&
                       UpTo(v.AngleReadout, AngleReadoutKind::PointNumber) &&
                       UpTo(v.DReadout, DReadoutKind::Wavelength) && IsFill(v.PatternFillStyle) &&
                       IsFill(v.DifferenceFillStyle));
    }};

// Of the preferences, only those on which the numbers of the work depend.
const WorkChunk instrument{
    "INST", [](WorkCodec& c) {
        for (AnodeRec& anode : c.Use(AnodeTable)) {
            c.F32(anode.KAlpha, anode.KAlpha1, anode.KAlpha2, anode.KBeta, anode.Ratio, anode.Extra);
            Require(c, Finite(anode.KAlpha, anode.KAlpha1, anode.KAlpha2, anode.KBeta, anode.Ratio, anode.Extra));
        }
        PrefsRec& p = c.Use(Prefs);
        c.I16(p.WaveLine, p.DispersiveMode, p.DSpacingUnit, p.SizeUnit, p.OverlayVariableSlit);
        c.F32(p.EdxAngle, p.WdxDSpacing, p.GonioRadius, p.AreaWidthFactor, p.ScherrerK);
        Require(c, UpTo(p.WaveLine, AnodeLine::KBeta) && UpTo(p.DispersiveMode, Dispersion::Wavelength) &&
                       UpTo(p.DSpacingUnit, LengthUnit::Nanometre) && UpTo(p.SizeUnit, LengthUnit::Nanometre));
    }};

const WorkChunk colors{"COLR", [](WorkCodec& c) {
                           DisplayColorSet& set = c.Use(DisplayColors);
                           c.U32(set.Palette.Entries, set.Scans.Entries, set.Overlays.Entries);
                       }};

const WorkChunk notes{"NOTE", [](WorkCodec& c) {
                          PatternNotesRec& n = c.Use(PatternNotes);
                          c.Utf8(n.Private).Utf8(n.Printed);
                      }};

const WorkChunk page{
    "PAGE", [](WorkCodec& c) {
        PageAnnotationsRec& a = c.Use(PageAnnotations);
        c.Counted<std::int16_t>(a.NumberTags).Counted<std::int16_t>(a.LineItems);
        c.Counted<std::int16_t>(a.RectangleItems).Counted<std::int16_t>(a.EllipseItems);
        c.Counted<std::int16_t>(a.TextLabels, [&](TextLabel& label) {
            c.Record(label).Utf8(label.FontName).Utf8(label.Text); // the record's own fields have no Greek letters
        });
    }};

} // namespace
} // namespace kelo
