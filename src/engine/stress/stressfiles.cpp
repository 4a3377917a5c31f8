#include "engine/stress/stressfiles.h"

#include "engine/core/changes.h"
#include "engine/core/status.h"
#include "engine/model/fits.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/presets.h"
#include "engine/services/formats/checks.h"
#include "engine/services/formats/fitfile.h"
#include "engine/stress/stressfit.h"
#include "engine/stress/strings.h"
#include "platform/codec.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"

namespace kelo {
namespace {

constexpr auto Tag = "R5";
constexpr int ReservedBytes = 18;
constexpr int TitleWidth = 80;

} // namespace

void Xfer(Codec& c, StressRec& s)
{
    c.I16(s.StressFitted, s.ShowPsiLabels, s.ZoomPsiLabels, s.ParabolicFit, s.FitPoints, s.InvertY, s.FitModel);
    c.I16(s.PeakIndex, s.LPACorrected, s.StressUnit, s.PosDecimals, s.FixedD0).I32(s.ListHeight).I16(s.TiltScanView);
    c.Pad(ReservedBytes).U32(s.PlotColor);
    c.F32(s.YoungsModulus, s.PoissonsRatio, s.PlotMaxPsi, s.PlotMaxStrain, s.D0).Text(s.Title, TitleWidth);
    Require(c, UpTo(s.FitModel, StressModel::WithIntercept) && UpTo(s.StressUnit, StressUnitKind::KgPerMm2) &&
                   Finite(s.YoungsModulus, s.PoissonsRatio, s.PlotMaxPsi, s.PlotMaxStrain, s.D0));
}

std::optional<QStringList> ReadStressPreset(const QString& path)
{
    QStringList said;
    const bool read = ReadInput("sip", path, [&said](const QString& found) {
        Codec c(ReadBytes(found));
        StressRec stress = StressSet;
        FitSetupRec setup = FitSetup;
        int profiles = 0;
        c.Tag(Tag).Record(stress).Tag(Tag);
        XferFitSetup(c, setup, profiles);
        // What the loaded scans have been through is theirs, not the preset's: corrected, fitted, and shown as tilt
        // scans. Fits that they hold stay of their kind, profiles or parabolas, until they are fitted the other way.
        stress.LPACorrected = StressSet.LPACorrected;
        stress.StressFitted = StressSet.StressFitted;
        stress.TiltScanView = StressSet.TiltScanView;
        if (HasStressFits())
            stress.ParabolicFit = StressSet.ParabolicFit;
        StressSet = stress;
        FitSetup = setup;
        RepairStressSettings();
        // The peak and the points of the parabola that the analysis uses in place of the preset's.
        const QString file = FilePart(found);
        if (StressSet.PeakIndex != stress.PeakIndex)
            said << ResTextSub(Str::PresetPeakNotFitted, file, NumText(stress.PeakIndex), NumText(StressSet.PeakIndex));
        if (StressSet.ParabolicFit && StressSet.FitPoints != stress.FitPoints)
            said << ResTextSub(Str::PresetParabolaPoints, file, NumText(stress.FitPoints),
                               NumText(StressSet.FitPoints));
        if (!said.isEmpty())
            ShowStatus(Status::Logged, said.join("  "));
        Notify(Changed::Settings);
    });
    return read ? std::optional(said) : std::nullopt;
}

bool WriteStressPreset(const QString& path)
{
    const bool written = WritePreset(path, [] {
        Codec c;
        int profiles = FitCount();
        c.Tag(Tag).Record(StressSet).Tag(Tag);
        XferFitSetup(c, FitSetup, profiles);
        return c.Bytes();
    });
    // The file holds the title in one byte a character: others come back as marks.
    if (const QString unheld = CharactersNotHeld({StressSet.Title}); written && !unheld.isEmpty())
        ShowStatus(Status::Held, ResTextSub(Str::TitleStoredWithMarks, FilePart(path), unheld));
    return written;
}

} // namespace kelo
