// How the background is sampled and fitted, and its removal. Every change samples it anew.

#include "engine/core/keystate.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/core/registration.h"
#include "engine/core/settings/defaults.h"
#include "engine/model/anodes.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/services/files/presets.h"
#include "engine/workspace/commands/analyses.h"
#include "gui/kit/presets.h"
#include "gui/kit/windows/window.h"
#include "gui/processing/rangefields.h"
#include "gui/processing/strings.h"
#include "platform/numbertext.h"

namespace kelo {

namespace {

constexpr int Place = 50;
// Doubles as a position in the row of sampling options, so it must stay 0: option 0 is the
// amorphous background, and options 1 to 6 are the sampling widths themselves.
constexpr int Amorphous = 0;
constexpr int SparsestSampling = 6;

const AngleRange AreaRange{BackSet.RangeStart, BackSet.RangeEnd, 1};

bool Fitted()
{
    return HasBackground();
}

// Anodes from UserAnode onwards in the index get no stripping, even when the pattern has a Ka2
// part.
bool Ka2Offered()
{
    return HasKa2ToStrip() && PlotState.AnodeIndex < UserAnode;
}

// Without a scan there is nothing to sample. The setting just changed is kept in BackSet all the
// same and serves the next sampling.
void ApplyBackSet()
{
    if (ScanCount() > 0)
        ResampleBackground();
}

// The range is taken from the view after the defaults are set, so that the view has the last word
// over whatever DefaultsBGFD() leaves in BackSet. Sampling comes last and sees both.
void ResetBackSet()
{
    DefaultsBGFD();
    AreaRange.TakeView();
    ApplyBackSet();
}

bool LoadPreset(const QString& path)
{
    // A preset that cannot be read returns here, before the range is retaken or the background
    // sampled. After a good read the area range follows the view, not a range that came with the
    // preset.
    if (!ReadBackPreset(path))
        return false;
    AreaRange.TakeView();
    ApplyBackSet();
    return true;
}

// Nothing is taken from the call here, since the labels of NetArea() read their figures from
// BackSet. Without a fitted background the call is left out.
void ShowNetArea()
{
    if (Fitted())
        NetAreaRatio();
}

/// An amorphous background needs the spline.
Item FunctionAndSampling()
{
    auto& function = Choice("sList", {Str::LinearFit, Str::ParabolicFit, Str::CubicSpline}, BackSet.BackFunction);
    function.OnChange([] {
        // Picking a line or parabola while the width is 0 would leave a pair that does not go
        // together, so the width goes back to the one in a fresh BackSetRec. Picking the spline
        // leaves width 0 alone.
        if (BackSet.BackFunction != BackgroundFunction::CubicSpline && BackSet.SamplingWidth == Amorphous)
            BackSet.SamplingWidth = BackSetRec().SamplingWidth;
        ApplyBackSet();
    });

    // The seven options have blank captions and are told apart by their tips. An option's position
    // is stored directly as the sampling width.
    auto& sampling = Options("BGPick", QStringList(SparsestSampling + 1), BackSet.SamplingWidth).Across().OnChange([] {
        // The counterpart of the rule above: here the function gives way to the width. Both
        // handlers settle the pair before they call ApplyBackSet(), so the sampling gets a
        // matching one.
        if (BackSet.SamplingWidth == Amorphous)
            BackSet.BackFunction = BackgroundFunction::CubicSpline;
        ApplyBackSet();
    });
    // Widths 2 to 5 share one name; 0, 1 and 6 have their own.
    const auto nameOf = [](int width) {
        return width == Amorphous          ? Str::AmorphousBackground
               : width == 1                ? Str::Dense
               : width == SparsestSampling ? Str::Sparse
                                           : Str::Medium;
    };
    for (int width = Amorphous; width <= SparsestSampling; ++width)
        sampling[width].Tip(nameOf(width));
    return Row{Grow(function), sampling};
}

Item Parameters()
{
    // The threshold and its automatic mode are greyed out for the amorphous background.
    const auto windowed = [] { return BackSet.SamplingWidth != Amorphous; };
    // A typed threshold samples at once; under the automatic threshold the sampling starts from the sampling width
    // plus one instead and the box then shows where it ended. The arrows set the threshold by hand.
    auto& threshold =
        Number("BGNoise", BackSet.ThresholdSigma).Range(0, 99).LeastChange(0.1).Decimals(1).EnabledIf(windowed);
    threshold
        .OnSpin([](int direction) {
            // Cleared first, so that the sampling that follows uses the stepped value and does not
            // look for its own. The clamp cuts a step short at the ends: 0.4 stepped down gives 0,
            // not -0.6.
            BackSet.AutoThreshold = false;
            BackSet.ThresholdSigma = std::clamp(BackSet.ThresholdSigma + float(direction), 0.0F, 99.0F);
        })
        .OnChange(ApplyBackSet);
    // Bound through functions because CurrentAnode() may be another anode later. A reference taken
    // while the window is built would go on editing the first one.
    const Bound<double> ratio([] { return CurrentAnode().Ratio; },
                              [](double value) { CurrentAnode().Ratio = float(value); });
    // The curve offset calls RefitBackground() where the threshold calls ApplyBackSet(), so
    // shifting the curve does not go through the sampling step of this dialog.
    return Grid{
        {Check("BGAuto", Str::AutomaticThreshold, BackSet.AutoThreshold).EnabledIf(windowed).OnChange(ApplyBackSet),
         threshold},
        {Check("BGNoka2", Str::StripKa2Ratio, BackSet.StripKa2).EnabledIf(Ka2Offered),
         Number("BGRatio", ratio).Range(1, 99).LeastChange(0.001).Decimals(2).Spin(0.01).Notifies(Changed::Fits)},
        {Str::CurveOffset, Number("BGDown", BackSet.DownShift)
                               .Range(0, 9)
                               .LeastChange(0.01)
                               .Decimals(2)
                               .Spin(0.1)
                               .OnChange(RefitBackground)},
    };
}

Item NetArea()
{
    // An area ratio of exactly 0 stands for no result, and then both labels show a question mark,
    // the net area too.
    const auto orUnknown = [](const QString& text) { return BackSet.AreaRatio == 0 ? QString("?") : text; };
    // Worked out when the tip is asked for, as the normalizing bit in PeakHeader can change while
    // the window is open.
    const auto unit = [] {
        return (PeakHeader.OptionBits & PeakOption::NormalizeAreas) != 0 ? Str::AreaTimesStep : Str::AreaCounts;
    };
    return Row{
        AreaRange.FromField("BGXbeg").LeastChange(0.1).Tip(Str::StartAngle).OnChange(ShowNetArea),
        AreaRange.ToField("BGXend").LeastChange(0.1).Tip(Str::FinalAngle).OnChange(ShowNetArea),
        Grow(Label("BGArea", [=] { return orUnknown(Format(BackSet.AreaRatio, "#0.0%")); }).Framed()),
        Grow(Label("BGPeak", [=] { return orUnknown(FormatArea(true, ScaledArea(BackSet.NetArea))); })
                 .Framed()
                 .Tip(unit)),
    };
}

class xBack : public ToolWindow {
public:
    xBack() : ToolWindow(WindowId::xBack, Str::BackgroundTitle, Place)
    {
        // The range must be set before the area is worked out, or the first figures would belong
        // to the range left from the last use. Opening the window does not sample the background.
        AreaRange.TakeView();
        ShowNetArea();

        const Presets presets("fList", {"bgs", Str::DefaultBackground, LoadPreset, WriteBackPreset});
        // Entry 0 of the box stands for the defaults and has no file behind it, so it resets the
        // settings instead of reading a preset.
        presets.Box->OnChange([box = presets.Box] {
            if (box->currentIndex() == 0)
                ResetBackSet();
        });
        const auto takeView = [] {
            AreaRange.TakeView();
            ShowNetArea();
        };
        SetLayout(Column{
            Label(Indexed("Frame3D", 1), Str::FunctionAndSampling).OnDoubleClick(ResetBackSet),
            FunctionAndSampling(),
            Parameters(),
            Rule(),
            Label(Indexed("Frame3D", 2), Str::AreaAboveCurve).Tip(Str::TakeZoomWindowTip).OnDoubleClick(takeView),
            NetArea(),
            Rule(),
            Row{Grow(presets), Button("HomeOK", Str::Reset, ResetBackSet)},
            Row{Button("BGStrip", Str::StripKa2, [] { PurgeBack(PurgeKind::Ka2Only); }).EnabledIf([] {
                    // Stripping needs both: a Ka2 component of a listed anode and a fitted
                    // background.
                    return Ka2Offered() && Fitted();
                }),
                Button("BGRemove", Str::RemoveButton, [this] { Remove(); }).Tip(Str::RemoveTip).EnabledIf(Fitted),
                Stretch{}, Button("BGApply", Str::Apply, ApplyBackSet).Default(), CloseButton("BGQuit")},
        });
    }

private:
    // With Ctrl held the peaks go instead of the background, and the window closes through
    // reject(). A plain click removes the background and leaves the window open.
    void Remove()
    {
        if (CtrlDown()) {
            StripPeaks();
            reject();
        } else {
            PurgeBack(PurgeKind::Background);
        }
    }
};

const Registration registration{[] { RegisterWindow<xBack>(WindowId::xBack); }};

} // namespace

} // namespace kelo
