// The one line that says with which options the pattern of a structure is calculated.
#pragma once

#include "engine/model/structure.h"

#include <QString>

namespace kelo {

/// "[Diffractometer LP] [Biso] [F'+F'']" and the items of absorption, overall B, polarisation and preferred
/// orientation that apply; with `prefix`, after "CALC: ".
QString CalcSettingsText(const StructRec& header, bool prefix);

} // namespace kelo
