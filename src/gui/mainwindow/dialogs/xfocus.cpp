// The window that rebuilds the pattern from its peaks.

#include "engine/core/registration.h"
#include "engine/model/anodes.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/workspace/plot/focus.h"
#include "gui/kit/controls.h"
#include "gui/kit/windows/window.h"
#include "gui/mainwindow/dialogs/strings.h"

namespace kelo {

namespace {

// The controls are bound to `m_options`, and their handlers pass the whole set to `FocusPattern`,
// so one change rebuilds the pattern with the other settings kept.
class xFocus : public ToolWindow {
public:
    xFocus() : ToolWindow(WindowId::xFocus, Str::FocusScanPatternTitle, 78)
    {
        // Copied into several handlers; it holds `this`, so it reads the options as they are when
        // it runs.
        const auto focus = [this] { FocusPattern(m_options); };
        auto& width = Slider("SlideFW", m_options.Broadening, 0, 50).OnChange(focus);
        auto& noise = Slider("SlideSD", m_options.Noise, 0, 20).OnChange(focus);
        auto& ka2 = Check("cKa2", Str::Ka2Present, m_options.Ka2).OnChange(focus).EnabledIf([] {
            return PlotState.AnodeIndex != UserAnode;
        });
        // With no background curve there is nothing to add, so a change of this choice doesn't
        // rebuild the pattern.
        auto& background = Check("cBKG", Str::AddBackground, m_options.Background).OnChange([focus] {
            if (HasBackground())
                focus();
        });
        SetLayout(Column{
            Form{{Str::AdjustPeakBroadening, width}, {Str::AdjustDataNoise, noise}},
            Row{ka2, background, Stretch{}, CloseButton("ExitOK").Tip(Str::CloseThisDialog), HelpButton()},
        });
        // Follows changes of the peaks and the background, but not with an empty peak list, which
        // gives nothing to build from.
        On(Changed::Peaks | Changed::Background, [focus] {
            if (!PeakList.Empty())
                focus();
        });
    }

protected:
    // Builds the pattern at once, before a control is touched.
    void Loaded() override { FocusPattern(m_options); }

private:
    FocusOptions m_options;
};

const Registration registration{[] { RegisterWindow<xFocus>(WindowId::xFocus); }};

} // namespace

} // namespace kelo
