/*
 * Decides which save items can be used, and saves XML documents and fitted calibration curves. The
 * CanSave overloads only look at the state of the model. The curve functions go from a check that
 * a curve was fitted, through a label, to storing and logging it. SaveFWHMCurve also selects the
 * stored curve and notifies the views, so it can be called directly with a label.
 */
#include "engine/workspace/commands/saving.h"

#include "engine/core/activitylog.h"
#include "engine/core/changes.h"
#include "engine/core/commonstrings.h"
#include "engine/core/prompts.h"
#include "engine/core/settings/displayfiles.h"
#include "engine/fitting/profiles.h"
#include "engine/model/calibration.h"
#include "engine/model/instrument.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/calibration/calibcurves.h"
#include "engine/processing/calibration/calibration.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/work/workstate.h"
#include "engine/workspace/strings.h"
#include "platform/dates.h"
#include "platform/text.h"

#include <algorithm>

namespace kelo {
namespace {

void LogSavedCurve(ResText caption, const QString& label)
{
    WriteLog(Str::Save, ": " + StripAmpersand(caption) + SpInAngles(label));
}

} // namespace

bool CanSave(ScanExport kind)
{
    if (kind == ScanExport::Background)
        return HasBackground();
    return kind == ScanExport::FittedProfiles ? HasFits() : ScanCount() > 0;
}

bool CanSave(WorkKind kind)
{
    switch (kind) {
    case WorkKind::Whole:
        // Unlike the other kinds, the whole work also needs unsaved changes.
        return ScanCount() > 0 && WorkModified();
    case WorkKind::Peaks:
        return !PeakList.Empty() || !PaintList.Empty();
    case WorkKind::Overlays:
        return OverlayCount() > 0;
    case WorkKind::Fits:
        return HasFits();
    }
    return false;
}

bool CanSave(XmlContent content)
{
    switch (content) {
    case XmlContent::PrimaryPattern:
        return ScanCount() > 0;
    case XmlContent::DerivedPattern:
        return UndoState == UndoStage::Pending;
    case XmlContent::BackgroundCurve:
        return HasBackground();
    case XmlContent::PatternOverlays:
        // The first scan is the primary pattern, so overlays exist only from the second scan on.
        return ScanCount() > 1;
    case XmlContent::FittedProfiles:
    case XmlContent::FittedPeaks:
        return HasFits();
    case XmlContent::MarkedPeaks:
        return !PeakList.Empty();
    case XmlContent::PaintedPeaks:
        return !PaintList.Empty();
    case XmlContent::ReferenceOverlays:
        return OverlayCount() > 0;
    }
    // Reached only by a value outside the enumerators, as each case above returns.
    return false;
}

void SaveInXml(XmlContent content)
{
    if (const std::optional<QString> path = AskFileName("*.xml", Str::XmlDocument))
        Command::SaveXmlFile(content, *path);
}

void SaveLabelledThetaCurve()
{
    // The order matters: nothing is saved without a fitted calibration, and nothing is logged
    // unless the save succeeded. The name is read after the save, from the curve that is selected
    // then.
    if (CalibrationFitted() && SaveThetaCurve())
        LogSavedCurve(Str::SavedThetaCurve, CalibCurves[CalibSet.CurveSel].CurveName);
}

bool CanSaveFWHMCurve()
{
    return !Refl.Empty() && CalibSet.ReflKind == ReflContent::WidthCurve;
}

void SaveFWHMCurve(const QString& text)
{
    // Under its name as it comes back after a restart, so that a later save of a long label replaces it.
    const QString label = StoredCurveName(text);
    // A copy of entry 0, not a reference: the emplace_back below may move the elements, and entry
    // 0 must keep its own name.
    InstrumentProfile curve = InstrumentProfiles[0];
    curve.ProfileName = label;
    const auto hasLabel = [&](const InstrumentProfile& stored) { return SameText(stored.ProfileName, label); };
    const auto first = InstrumentProfiles.begin();
    // The search starts behind the built-in profiles, so a label equal to one of theirs does not
    // overwrite it. With 3 built-in profiles and 5 in all, entries 3 and 4 are compared. A match
    // at 4 gives index 4, and no match gives 5, one past the end.
    FwhmCurveIndex = int(std::find_if(first + BuiltInProfileCount, InstrumentProfiles.end(), hasLabel) - first);
    // The index one past the end becomes valid through the new element, which is then filled just
    // like a replaced one.
    if (!InstrumentProfiles.Has(FwhmCurveIndex))
        InstrumentProfiles.emplace_back();
    InstrumentProfiles[FwhmCurveIndex] = curve;

    LogSavedCurve(Str::SavedWidthCurve, label);
    ResetPeakViews();
    Notify(Changed::Calibration | Changed::Settings);
}

void SaveLabelledFWHMCurve()
{
    constexpr int longestLabel = 40;
    constexpr int helpTopic = 30;
    if (!CanSaveFWHMCurve())
        return;
    // The date makes the proposal the same all day, so accepting it twice in a day replaces the
    // first curve instead of adding another.
    const QString proposal = "FWHM " + FormatDate(QDateTime::currentDateTime(), "yyyy-mm-dd");
    // A cancelled prompt gives no label, and nothing is stored.
    if (const std::optional<QString> label = InputText(Str::EnterCurveLabel, proposal, longestLabel, helpTopic))
        SaveFWHMCurve(*label);
}

} // namespace kelo
