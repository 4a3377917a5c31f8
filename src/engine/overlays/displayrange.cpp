/*
 * Checks and applies numbers typed for the plot's view and for the angles of the current pattern.
 * Typed angles and recalled ranges both end in ShowAngles, which stores them, refits the
 * intensities and then notifies; count limits are stored and notified without a refit. Saved
 * ranges are kept oldest first but listed newest first, so an entry of the list is turned into an
 * index before use. Edited scan angles pass through ScanAngles and are compared and checked before
 * CurrentScan is touched.
 */
#include "engine/overlays/displayrange.h"

#include "engine/core/activitylog.h"
#include "engine/core/changes.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/status.h"
#include "engine/model/plotstate.h"
#include "engine/model/savedranges.h"
#include "engine/model/scans.h"
#include "engine/overlays/strings.h"
#include "engine/services/view/viewpan.h"
#include "engine/services/view/viewrange.h"
#include "engine/services/work/loadedscans.h"
#include "platform/convert.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

constexpr double FullCircle = 360;
constexpr double SameAngle = 0.001;  // degrees
constexpr double SameStep = 0.00001; // degrees
constexpr int FewestSteps = 9;       // that a view must exceed
constexpr int FewestCounts = 10;     // likewise

void ShowAngles(double from, double to)
{
    PlotState.ViewFrom = float(from);
    PlotState.ViewTo = float(to);
    FitIntensitiesToView();
    Notify(Changed::View);
}

bool ShowTypedAngles(double from, double to)
{
    // The view holds floats and the typed values are doubles, so an exact comparison would see a
    // move where the same number was typed again: 20.1 as a float is about 20.1000004.
    const bool moved = std::abs(from - PlotState.ViewFrom) > SameAngle || std::abs(to - PlotState.ViewTo) > SameAngle;
    // The span must exceed nine steps: at a step of 0.02 degrees, 0.18 is refused. This also
    // refuses reversed ends, whose span is negative.
    if (!moved || from < -FullCircle || to > FullCircle || to - from <= FewestSteps * CurrentScan.StepSize)
        return false;
    ShowAngles(from, to);
    return true;
}

bool SetCountLimit(int& limit, double counts)
{
    if (ToInt(counts) == limit)
        return false;
    limit = ToInt(counts);
    Notify(Changed::View);
    return true;
}

int IndexOfEntry(int entry)
{
    // With three ranges saved, entry 0 is index 2 and entry 2 is index 0. The entry must lie
    // between 0 and Count() - 1.
    return SavedRanges.Count() - 1 - entry;
}

std::optional<ResText> FaultOf(const ScanAngles& angles)
{
    // Tested as the float that will be stored, because a tiny positive double such as 1e-50
    // becomes 0 there.
    if (float(angles.Step()) <= 0)
        return Str::InvalidStep;
    if (angles.End() > FullCircle)
        return Str::InvalidEnd;
    if (angles.Start() < -FullCircle)
        return Str::InvalidStart;
    return {};
}

} // namespace

bool SetViewFrom(double degrees)
{
    return ShowTypedAngles(degrees, PlotState.ViewTo);
}

bool SetViewTo(double degrees)
{
    return ShowTypedAngles(PlotState.ViewFrom, degrees);
}

bool SetViewBase(double counts)
{
    // With the top at 500, a base of 489 is accepted and 490 refused, as 490 + 10 is not below
    // 500.
    return counts >= 0 && counts + FewestCounts < PlotState.ViewHi && SetCountLimit(PlotState.ViewLo, counts);
}

bool SetViewTop(double counts)
{
    const double highest = std::min<double>(HighestViewTop, 100.0 * MaxCounts);
    return counts <= highest && counts - FewestCounts > PlotState.ViewLo && SetCountLimit(PlotState.ViewHi, counts);
}

bool SaveViewRange()
{
    const auto isView = [](const SavedRange& range) {
        return std::abs(range.From - PlotState.ViewFrom) < CurrentScan.StepSize &&
               std::abs(range.To - PlotState.ViewTo) < CurrentScan.StepSize;
    };
    if (std::ranges::any_of(SavedRanges, isView))
        return false;
    // Index 0 is the oldest, since new ranges are appended. Making room first keeps the count
    // within MaxSavedRanges.
    if (SavedRanges.Count() >= MaxSavedRanges)
        SavedRanges.Remove(0);
    SavedRanges.push_back({PlotState.ViewFrom, PlotState.ViewTo});
    return true;
}

QStringList SavedRangeTexts()
{
    QStringList texts;
    for (const SavedRange& range : SavedRanges)
        texts.prepend(Format2Theta(range.From) + " / " + Format2Theta(range.To));
    return texts;
}

void RecallSavedRange(int entry)
{
    if (const SavedRange range = SavedRanges[IndexOfEntry(entry)]; range.To > range.From)
        ShowAngles(range.From, range.To);
}

void DeleteSavedRange(int entry)
{
    SavedRanges.Remove(IndexOfEntry(entry));
}

// The steps are one fewer than the points: 4501 points from 10 degrees at 0.02 end at 10 + 4500 *
// 0.02 = 100.
ScanAngles::ScanAngles(const Pattern& scan)
    : m_start(scan.StartAngle), m_step(scan.StepSize), m_steps(scan.NumPoints() - 1)
{
}

bool ScanAngles::DifferFrom(const Pattern& scan) const
{
    return std::abs(m_step - scan.StepSize) > SameStep || std::abs(m_start - scan.StartAngle) > SameAngle ||
           std::abs(End() - scan.EndAngle) > SameAngle;
}

bool AlterScanAngles(const ScanAngles& angles)
{
    if (!angles.DifferFrom(CurrentScan))
        return false;
    if (const auto fault = FaultOf(angles)) {
        ShowStatus(Status::Logged, *fault);
        return false;
    }

    // Start and step are stored before the updates, which are passed no angles and so must find
    // the new ones in place.
    CurrentScan.StartAngle = float(angles.Start());
    CurrentScan.StepSize = float(angles.Step());
    CurrentScan.UpdateExtent();
    UpdateScanRange();
    SpreadScanRange();
    const QStringList typed{FormatNum(angles.Start(), 5), FormatNum(angles.End(), 5), FormatNum(angles.Step(), 5)};
    WriteLog(Str::AlterScanParameters, SpInAngles(typed.join(u'/')));
    return true;
}

} // namespace kelo
