#include "engine/processing/calibration/displacement.h"

#include "engine/core/messages.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/processing/calibration/calibration.h"
#include "engine/processing/numberprompt.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/resampling.h"
#include "engine/processing/strings.h"
#include "numlib/maths/scalar.h"
#include "numlib/vectorregisters.h"
#include "platform/numbertext.h"

namespace kelo {

namespace {

constexpr double LargestDisplacement = 1; // degrees

} // namespace

CountArray DisplacedCounts(const Pattern& scan, float displacement)
{
    ReadyVectorRegisters();
    return ShiftedCounts(scan, [displacement](float angle) { return -displacement * std::cos(Scalar::Theta(angle)); });
}

void ApplyDisplacement(float displacement, const QStringList& doubts)
{
    TurnOnOops(DerivedKind::Displacement, DisplacedCounts(CurrentScan, displacement),
               (QStringList{DisplacementCaption() + " = " + DisplacementValueText(displacement)} << doubts).join(' '));
}

float AutoDisplacement(QStringList* doubts)
{
    // The pattern's own peaks: those of the overlaid scans are other measurements', which it does not correct.
    const bool hadPeaks = OwnPeakCount() > 0;
    // A list kept hidden from another pattern gives way to this one's peaks for the estimate, and comes back after it
    // as the list that was there.
    const KeptPeakList kept;
    if (!RefOverlay.Has(OverlayIndex) || EnsurePeakList(PeakListNeed::Search) == 0)
        return 0;
    ReflList lines;
    AddOverlayCalibLines(RefOverlay[OverlayIndex], lines);
    NumberedList<PeakRec> peaks;
    peaks.Assign(CurrentPatternPeaks());
    const float displacement = SampleDisplacement(lines, peaks, PlotState.ZeroShift);
    if (displacement != 0) {
        // The estimate says what its lines doubt of it, before it is offered.
        const QStringList said = DisplacementDoubts(lines, displacement);
        ApplyDisplacement(displacement, said);
        if (doubts)
            *doubts = said;
        else
            PatternNote(said);
    }
    if (!hadPeaks && !kept.Held())
        ReplaceCurrentPatternPeaks({});
    return displacement;
}

std::optional<float> AskDisplacement(float proposal)
{
    const auto objection = [](double value) {
        return std::abs(value / DisplacementUnitsPerDegree()) > LargestDisplacement
                   ? GetResText(Str::InvalidDisplacement)
                   : QString();
    };
    const double value = InputNumber(DisplacementCaption(), DisplacementValueText(proposal), objection).value_or(0);
    return value == 0 ? std::nullopt : std::optional(float(value / DisplacementUnitsPerDegree()));
}

void CorrectDisplacement()
{
    QStringList doubts;
    const float estimate = AutoDisplacement(&doubts);
    // A note would close as the question opens: the user reads the doubts before he is asked.
    if (!doubts.isEmpty())
        IsInteractive() ? ShowMsg(doubts.join('\n'), Msg::Exclamation) : PatternNote(doubts);
    // The estimate accepted as offered keeps what its lines doubt of it; another value is the user's own.
    if (const std::optional<float> displacement = AskDisplacement(estimate))
        ApplyDisplacement(*displacement, DisplacementValueText(*displacement) == DisplacementValueText(estimate)
                                             ? doubts
                                             : QStringList());
}

bool DisplacementInMillimetres()
{
    return Prefs.GonioRadius >= 50;
}

QString DisplacementCaption()
{
    return DisplacementInMillimetres() ? Str::DisplacementInMillimeters : Str::DisplacementInDegrees;
}

double DisplacementUnitsPerDegree()
{
    return DisplacementInMillimetres() ? Prefs.GonioRadius * Scalar::Theta(1) : 1;
}

QString DisplacementValueText(float displacement)
{
    return FormatNum(float(displacement * DisplacementUnitsPerDegree()), 5);
}

} // namespace kelo
