/*
 * Holds the one View3D record and the changes that touch several of its settings at once.
 */
#include "engine/overlays/view3d/settings3d.h"

#include "engine/model/globals.h"

#include <algorithm>

namespace kelo {

View3DRec View3D;

namespace {

// Must stand below View3D, since objects of one file are constructed in the order of their
// definition.
const SettingsData reset{View3D};

void PrepareForFading()
{
    auto& colors = View3D.PlotColor3D;
    colors[Ink3D::Back] = colors[Ink3D::Fill] = Colors::Black;
    for (const Ink3D ink : {Ink3D::Fore, Ink3D::Axis}) {
        // An ink as black as the ground would vanish on it.
        if (colors[ink] == colors[Ink3D::Back])
            colors[ink] = Colors::Yellow;
    }
    for (const Wall3D wall : {Wall3D::Left, Wall3D::Right, Wall3D::Back})
        View3D.WallOn3D[wall] = View3D.WallFill3D[wall] = false;
}

} // namespace

void Default3D()
{
    // The cast assigns the base part alone.
    static_cast<Look3D&>(View3D) = {};
}

void SetColorMode3D(Coloring3D mode)
{
    // Choosing Fade again keeps colours changed since.
    if (std::exchange(View3D.ColorMode3D, mode) != mode && mode == Coloring3D::Fade)
        PrepareForFading();
}

void RepairFadeColors()
{
    if (View3D.FadeColor3D[0] == View3D.FadeColor3D[1])
        View3D.FadeColor3D = {WindowColors.FadeColor1, WindowColors.FadeColor2};
}

void StepWallHeight(int direction)
{
    // Smaller values mean higher walls: +1 turns 0.5 into 0.45.
    View3D.WallHeight3D = float(std::clamp(View3D.WallHeight3D - 0.05 * direction, 0.0, 1.0));
}

} // namespace kelo
