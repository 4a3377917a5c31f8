// The tasks that calibrate the angles and measure the instrument's peak width.

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/commandline.h"
#include "engine/core/messages.h"
#include "engine/core/registration.h"
#include "engine/macros/captions/strings.h"
#include "engine/macros/runstate.h"
#include "engine/macros/strings.h"
#include "engine/macros/tasks/parameters.h"
#include "engine/macros/tasks/taskkinds.h"
#include "engine/model/calibration.h"
#include "engine/model/macros.h"
#include "engine/processing/calibration/calibcurves.h"
#include "engine/processing/calibration/calibration.h"
#include "engine/processing/calibration/standards.h"
#include "engine/processing/calibration/widthcurve.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/refdb/overlaystore.h"
#include "engine/reports/calibrationreport.h"
#include "engine/services/files/companions.h"
#include "engine/workspace/commands/saving.h"
#include "platform/convert.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kelo {
namespace {

// A missing curve or standard ends the run: the steps that follow would report uncalibrated angles.

/// The curve is sought by its name, since its number changes when an earlier one is erased; without a name, by its
/// number. A number of no stored curve is not the curve selected now.
bool CalibrateExternally(const QString& text)
{
    const QString name = NameAfterParameters(text);
    const QString number = text.section(u'(', 0, 0).trimmed();
    const int curve = ClampToInt(Val(number));
    const bool numbered = name.isEmpty() && IsNumeric(number);
    if (numbered && CalibCurves.Has(curve))
        CalibSet.CurveSel = curve;
    if ((numbered && !CalibCurves.Has(curve)) || !CheckCalibCurve(name)) {
        ShowMsg(ResTextSub(Str::CantFind, !name.isEmpty() ? name
                                          : numbered      ? number
                                                          : GetResText(Task::ExternalCalibration)));
        return false;
    }
    SwapCali(DerivedKind::StoredCurve);
    return true;
}

/// `caption` is an overlay's: "PDF#27-1402> Silicon - Si", or the name of a d-I file and its title.
bool OverlayStandard(const QString& caption)
{
    const QString label = caption.section(u'>', 0, 0).trimmed();
    const auto isStandard = [&](const OverlayRec& overlay) { return RefOverlayLabel(overlay) == label; };
    return std::ranges::any_of(RefOverlay, isStandard) || OverlayByText(label.section(u'#', -1)) > 0;
}

/// The standard that a step names: by its name, since its number changes when the file of standards does. A name that
/// the file does not hold leaves the number, and the run says which standard that gives. None, and said, when neither
/// names a standard.
std::optional<int> StepStandard(int number, const QString& name)
{
    const List<Standard> standards = ReadStandards();
    for (int i = 0; i < standards.Count(); ++i)
        if (!name.isEmpty() && SameText(standards[i].Name.trimmed(), name))
            return i;
    if (!standards.Has(number)) {
        ShowMsg(ResTextSub(Str::CantFind, name.isEmpty() ? NumText(number) : name));
        return std::nullopt;
    }
    if (!name.isEmpty())
        LeaveUndoneOnPattern(ResTextSub(Str::StandardNotHeld, name, standards[number].Name.trimmed()));
    return number;
}

/// Leaves the corrected pattern as a derived one, which is accepted after the outputs.
bool CalibrateInternally(const QString& text)
{
    int standard = OverlayAsStandard;
    if (!ReadStepValues(Task::InternalCalibration, text,
                        [&standard](const QString& values) { return SetTaskCalibration(values, standard); }))
        return false;
    const QString name = NameAfterParameters(text);
    if (standard != OverlayAsStandard) {
        const std::optional<int> named = StepStandard(standard, name);
        if (!named)
            return false;
        CalibSet.SRMIndex = *named;
    } else if (!OverlayStandard(name)) {
        ShowMsg(ResTextSub(Str::CantFind, name));
        return false;
    }
    CalibSet.MatchCount = 0;
    AutoCalibrate();
    if (MacroRunning && !CalibrationFitted())
        ShowMsg(ResTextSub(Str::NoLinesOfStandard, name));
    return CalibrationFitted();
}

// In batch mode there is nobody to ask for a curve's label, and it is named after the pattern.

void SaveCalibrationCurve()
{
    IsBatchMode() ? SaveCalibCurve(BaseName(PatternFileName())) : SaveLabelledThetaCurve();
}

/// A curve that the widths do not give is work left undone; the widths of peaks kept from another pattern give none
/// of this one's, as the list says.
bool FitAndSaveFWHMCurve(const QString&)
{
    if (!CanBuildFWHMCurve()) {
        if (const QString kept = KeptPeaksNote(); !kept.isEmpty())
            LeaveUndone(kept);
        return false;
    }
    BuildFWHMCurve(WidthSource::Either);
    if (!CanSaveFWHMCurve())
        return false;
    IsBatchMode() ? SaveFWHMCurve(BaseName(PatternFileName())) : SaveLabelledFWHMCurve();
    return true;
}

const Registration registration{[] {
    AddPatternTask(Task::ExternalCalibration, CalibrateExternally);
    AddPatternTask(Task::InternalCalibration, CalibrateInternally);
    AddOutputTask({Task::FileCalibration, Task::FileCalibrationXml}, OutputKind::Report, Always, SaveRSRM);
    AddPrintTask(Task::PrintCalibration, Always, PrintCellRefine);
    AddPlainTask(Task::SaveCalibrationCurve, Always, SaveCalibrationCurve);
    AddPatternTask(Task::SaveFwhmCurve, FitAndSaveFWHMCurve);
}};

} // namespace
} // namespace kelo
