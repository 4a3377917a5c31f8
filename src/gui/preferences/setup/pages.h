#pragma once

// The four pages of the preferences. Each control stores its setting at once, and says who must follow.

#include "gui/kit/controls.h"

namespace kelo {

Item DisplayPage();
Item InstrumentPage();
Item ReportPage();
Item MiscPage();

/// Shows the goniometer fields again where the graph of the width curve stood, as other settings are shown.
void HideWidthCurve();

/// One of a page's check boxes.
struct PrefOption {
    int Index;
    ResText Caption;
    Bound<bool> Value;
    Changes Notice = Changed::Settings;
};

/// A typed number of a whole-number setting, rounded before its limits judge it: 0.6 is taken as 1.
double WholeNumber(const QString& typed);

/// A column of check boxes, named "name(index)".
Item OptionColumn(const QString& name, std::initializer_list<PrefOption> options);

} // namespace kelo
