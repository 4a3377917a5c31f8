// What the work on screen amounts to: whether it is worth keeping, and how the main window describes it.
#pragma once

#include "engine/model/pattern.h"
#include "engine/services/view/visiblepoints.h"

#include <optional>
#include <span>

namespace kelo {

/// What is about to happen to the work.
enum class WorkCheck {
    IgnoringBackground = -1, ///< The background and the reference overlays do not count.
    Everything = 0,          ///< It is erased or saved, or the program ends.
    NewPattern = 1,          ///< Hidden peaks and kept overlays stay, so they do not count.
    SameFile = 2,            ///< As Everything, but further scans of the current pattern's file do not count.
};

bool WorkModified(WorkCheck check = WorkCheck::Everything);

/// Whether a new pattern may replace the work. Asks when something would be lost.
bool ConfirmErase();

/// The title of the main window.
QString PlotCaption();

struct Agreement {
    float R = 0; // fractions
    float Expected = 0;
};

/// How well the pending derived pattern agrees with the current one, over the points that stand out of the background.
std::optional<Agreement> CalcRFactor(PointInterval points);

/// How well `calculated` agrees with `observed` over the points of `observed` that stand out of `background` (0 there
/// counts as 1); none when no point does.
std::optional<Agreement> WeightedAgreement(std::span<const int> observed, std::span<const int> calculated,
                                           std::span<const int> background, int largest);

struct StatusPanel {
    QString Text;
    QString ToolTip;
};

/// The first two panels of the status bar.
QString PatternStateText();
StatusPanel PeakStatePanel();

} // namespace kelo
