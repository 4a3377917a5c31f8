// The choice of a smoothing or derivative filter. Every change offers its result as the derived pattern.

#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/model/peaks.h"
#include "engine/model/scans.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/filters/smoothing.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/undocopy.h"
#include "gui/kit/windows/window.h"
#include "gui/processing/strings.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace kelo {

namespace {

constexpr int Place = 4;
// The largest SmoothWidth, which gives a filter of 2 * 47 + 5 = 99 points.
constexpr int WidestFilter = 47;

void ShowSmoothed()
{
    // The controls and keys of the window end up here, with or without a pattern, so the check for
    // a scan stands here once.
    if (ScanCount() > 0)
        DataSmooth(false);
}

bool ShowsDerivative()
{
    // Relies on the order of SmoothKind: the derivatives must come after the smoothing modes.
    return SmoothSet.SmoothMode >= SmoothKind::FirstDerivative;
}

void StepWidth(int step)
{
    // At a limit the width stays as it is, so a step up from 47 gives 47 again.
    SmoothSet.SmoothWidth = std::clamp(SmoothSet.SmoothWidth + step, 0, WidestFilter);
    ShowSmoothed();
}

// Copies the counts in the order of the overlaid scans, so that an index fits both lists.
std::vector<CountArray> OverlaidCounts()
{
    std::vector<CountArray> counts;
    for (const Pattern& scan : OverlaidScans)
        counts.push_back(scan.Counts);
    return counts;
}

Item FilterControls()
{
    // A width of 0 stands for 5 points and 10 for 25. The length is always odd.
    const auto length = [] { return QString::number(2 * SmoothSet.SmoothWidth + 5); };
    return Column{
        Label("Frame2", [] { return SmoothingText(false); }),
        Slider("FilterSlide", SmoothSet.SmoothWidth, 0, WidestFilter).Tip(length).OnChange(ShowSmoothed),
        Options("Moment", {Str::ParabolicFilter, Str::QuarticFilter}, SmoothSet.QuarticFilter)
            .Across()
            .OnChange(ShowSmoothed),
    };
}

QString DerivativeCaption()
{
    switch (SmoothSet.SmoothMode) {
    case SmoothKind::FirstDerivative:
        return Str::ShowFirstDerivatives;
    case SmoothKind::SecondDerivative:
        return Str::ShowSecondDerivatives;
    // Reached while a smoothing mode is chosen; the caption then names both derivatives.
    default:
        return Str::ShowDerivatives;
    }
}

Item OperationControls()
{
    const auto operation = [](SmoothKind mode, LiveText caption) -> OptionButton& {
        return Option(Indexed("Operate", int(mode)), caption, Is(SmoothSet.SmoothMode, mode)).OnChange([mode] {
            // Smoothing the background needs one to work on, so a missing background is sampled
            // before the result is shown.
            if (mode == SmoothKind::BackgroundOnly && !HasBackground())
                ResampleBackground();
            ShowSmoothed();
        });
    };
    auto& sigmas = Number("txtSigma", SmoothSet.PeakSigma).Range(1, 9).LeastChange(0.1).Decimals(1).Width(3).Spin(1);
    return Grid{
        {operation(SmoothKind::WholePattern, Str::SmoothWholePattern)},
        {operation(SmoothKind::PreservePeaks, Str::SmoothAndPreservePeaks)},
        {operation(SmoothKind::BackgroundOnly, Str::SmoothBackgroundOnly),
         Row{sigmas.Tip(Str::PeakThresholdTip).OnChange(ShowSmoothed), Stretch{}}},
        // The two derivatives share one row: a small button without caption picks the first, and the caption
        // beside it names the derivative that is shown.
        {Row{operation(SmoothKind::FirstDerivative, QString()),
             operation(SmoothKind::SecondDerivative, DerivativeCaption)},
         Check("Reverse", Str::InvertDerivatives, SmoothSet.InvertDerivative)
             .EnabledIf(ShowsDerivative)
             .OnChange(ShowSmoothed)},
    };
}

class xSmooth : public ToolWindow {
public:
    xSmooth() : ToolWindow(WindowId::xSmooth, Str::SmoothTitle, Place)
    {
        // The settings outlive the window and may hold values from elsewhere. They are brought
        // into range before the controls are bound to them, with the same limits as the slider and
        // the sigma field.
        SmoothSet.SmoothWidth = std::clamp(SmoothSet.SmoothWidth, 0, WidestFilter);
        SmoothSet.PeakSigma = std::clamp(SmoothSet.PeakSigma, 1.0F, 9.0F);
        SmoothSet.SmoothMode = std::clamp(SmoothSet.SmoothMode, SmoothKind::WholePattern, SmoothKind::SecondDerivative);

        // A function rather than a fixed text, since the caption depends on whether the overlays
        // can be restored at that moment.
        const auto caption = [this] { return CanRestore() ? Str::RestoreOverlays : Str::SmoothOverlays; };
        auto& overlays = Button("OverOK", caption, [this] { SmoothOrRestoreOverlays(); }).EnabledIf([] {
            return !ShowsDerivative() && ScanCount() > 1;
        });
        SetLayout(Column{FilterControls(), Rule(), OperationControls(),
                         Row{overlays, Stretch{}, CloseButton(), HelpButton()}});

        Key("Alt+Left", [] { StepWidth(-1); });
        Key("Alt+Right", [] { StepWidth(1); });
        // A new background matters only to the mode that smooths it, and only while a smoothing
        // result is still on offer. Otherwise a background change would bring up a result that
        // nobody asked for.
        On(Changed::Background, [] {
            if (SmoothSet.SmoothMode == SmoothKind::BackgroundOnly && IsPending(DerivedKind::Smoothing))
                ShowSmoothed();
        });
        ShowSmoothed();
    }

private:
    bool CanRestore() const
    {
        // The overlays can be restored only while their counts equal those the last smoothing
        // left. A scan added, removed or changed since then makes the lists differ, and the button
        // smooths again. The test for empty is needed because two empty lists would count as
        // equal.
        return !m_smoothed.empty() && std::ranges::equal(m_smoothed, OverlaidScans, {}, {}, &Pattern::Counts);
    }

    void SmoothOrRestoreOverlays()
    {
        const BusyCursor busy;
        if (CanRestore()) {
            // CanRestore has just shown that there are as many scans as saved counts, so the index
            // fits both.
            for (int i = 0; i < OverlaidScans.Count(); ++i) {
                OverlaidScans[i].Counts = m_unsmoothed[i];
                OverlaidScans[i].UpdateExtent(); // its largest count is the measured one again
            }
            // With their peaks as they were, those too that the filter spread into the background.
            ReplaceOverlayPeaks(std::move(m_unsmoothedPeaks));
            // Ends the restorable state, so the next press smooths.
            m_smoothed.clear();
        } else {
            // The counts and peaks must be saved before SmoothOverlays changes them. Peaks of the
            // current pattern are left out, as only those of the overlays are put back later.
            m_unsmoothed = OverlaidCounts();
            m_unsmoothedPeaks.clear();
            std::ranges::copy_if(PeakList, std::back_inserter(m_unsmoothedPeaks),
                                 std::not_fn(&PeakRec::InCurrentPattern));
            SmoothOverlays();
            // Taken after the smoothing, as this is what CanRestore compares with.
            m_smoothed = OverlaidCounts();
        }
        Notify(Changed::Scans);
    }

    // The overlaid scans' counts before and after they were last smoothed here, and their peaks before.
    std::vector<CountArray> m_unsmoothed;
    // Empty until a first smoothing and again after a restore.
    std::vector<CountArray> m_smoothed;
    std::vector<PeakRec> m_unsmoothedPeaks;
};

const Registration registration{[] { RegisterWindow<xSmooth>(WindowId::xSmooth); }};

} // namespace

} // namespace kelo
