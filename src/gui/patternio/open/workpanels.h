#pragma once

#include "engine/workspace/files/workparts.h"
#include "gui/kit/layout.h"

#include <functional>
#include <vector>

namespace kelo {

/// The pattern file whose saved results the panels show, and its title; an empty path for none.
struct WorkPanelPattern {
    QString Path;
    QString Title;
};

/// A panel for each kind of saved result or report, "HelloBar(first)" on, enabled where `parts` has that kind; a click
/// loads or shows it for the pattern that `pattern` gives. The caller keeps `parts` up to date with ListWorkParts.
std::vector<Item> WorkPartPanels(int first, const WorkParts& parts, std::function<WorkPanelPattern()> pattern);

/// Loads the saved work, shows a report, or says that the part cannot be browsed.
void OpenWorkPartOf(WorkPart part, const WorkPanelPattern& pattern);

} // namespace kelo
