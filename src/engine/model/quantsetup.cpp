#include "engine/model/quantsetup.h"

#include "engine/model/globals.h"
#include "engine/model/strings.h"

namespace kelo {

QuantSetupRec::QuantSetupRec() : QuantTitle(Str::DefaultQuantTitle), ExtAxisCaption(Str::WeightPercent)
{
    SliceColors.fill(NoColor);
    SliceColors.front() = Colors::White;
}

QuantSetupRec QuantSetup;
const SettingsData resetQuantSetup{QuantSetup};

std::vector<QuantSampleRec> QuantSamples(1);
QString QuantFileName;
const WorkData resetQuantSamples{QuantSamples, QuantFileName};

} // namespace kelo
