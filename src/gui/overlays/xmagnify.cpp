// The magnifying glass of the zoom pane. It is open for as long as its tool is chosen.

#include "engine/core/registration.h"
#include "engine/overlays/magnifiedview.h"
#include "engine/services/view/magnifier.h"
#include "engine/workspace/clearing.h"
#include "gui/kit/plotpane.h"
#include "gui/kit/windows/window.h"
#include "gui/overlays/strings.h"

namespace kelo {
namespace {

class xMagnify : public ToolWindow {
public:
    xMagnify() : ToolWindow(WindowId::xMagnify, Str::MagnifierTitle, 30)
    {
        auto* PicBox = new PlotPane("PicBox", Changed::Everything, DrawMagnifiedView);
        PicBox->setMinimumSize(100, 60);
        SetLayout(PicBox, 0);
        Sizable(420, 300);
        setAttribute(Qt::WA_ShowWithoutActivating); // the keys stay with the panes that it magnifies
        for (const char* enter : {"Return", "Enter"})
            Key(enter, [] { MagnifierKey(StepWay::Primary, Qt::NoModifier); });
    }

private:
    void Unloaded() override
    {
        if (PlotState.ZoomTool == PlotTool::Magnifier)
            ResetZoomTool();
    }
};

const Registration registration{[] { RegisterWindow<xMagnify>(WindowId::xMagnify); }};

} // namespace
} // namespace kelo
