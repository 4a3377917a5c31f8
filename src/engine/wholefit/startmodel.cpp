/*
 * Picks what the fitting window starts from, and gives the default model its peak shape and first
 * shape value.
 */
#include "engine/wholefit/startmodel.h"

namespace kelo {

StartModel ChooseStartModel(const ShownOverlays& overlays, bool controlFileExists)
{
    // Overlays that cannot become phases still serve when no control file exists: three of them
    // give Overlays without a file, ControlFile with one.
    if (overlays.Count >= 1 && overlays.Count <= MaxWPFPhases && (overlays.Takeable || !controlFileExists))
        return controlFileExists ? StartModel::Ask : StartModel::Overlays;
    return controlFileExists ? StartModel::ControlFile : StartModel::Empty;
}

void TakeFitShape(WPFGlobalRec& global, ProfileShape fitShape)
{
    // Any fitting shape other than PearsonVII ends as pseudo-Voigt here.
    if (global.ShapeChoice != WPFShape::Gaussian)
        global.ShapeChoice = fitShape == ProfileShape::PearsonVII ? WPFShape::PearsonVII : WPFShape::PseudoVoigt;
}

float DefaultShapeStart(WPFShape shape, float exponent, float mixing)
{
    switch (shape) {
    case WPFShape::PearsonVII:
        return exponent;
    case WPFShape::PseudoVoigt:
        return mixing;
    default:
        return 0;
    }
}

} // namespace kelo
