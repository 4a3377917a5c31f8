/*
 * Constructing StressSet calls DefaultStressTitle during static initialisation, when the constexpr
 * text already exists.
 */
#include "engine/model/stress.h"

#include "engine/model/globals.h"
#include "engine/model/strings.h"

namespace kelo {

StressRec StressSet;
const SettingsData resetStressSet{StressSet};

QString DefaultStressTitle()
{
    return Str::StressTitle;
}

} // namespace kelo
