#include "engine/wholefit/startmodel.h"

#include "engine/model/wholefit.h"

namespace kelo {

StartModel ChooseStartModel(const ShownOverlays& overlays, bool controlFileExists)
{
    if (overlays.Count >= 1 && overlays.Count <= MaxWPFPhases && (overlays.Takeable || !controlFileExists))
        return controlFileExists ? StartModel::Ask : StartModel::Overlays;
    return controlFileExists ? StartModel::ControlFile : StartModel::Empty;
}

} // namespace kelo
