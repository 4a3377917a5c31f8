/*
 * Builds a row of small panels, one for each kind of saved result, and opens the result that is
 * clicked. A panel asks for the current pattern at the moment of the click, so the row can stay
 * while the user moves from file to file.
 */
#include "gui/patternio/open/workpanels.h"

#include "engine/core/folders.h"
#include "engine/core/status.h"
#include "engine/workspace/files/workset.h"
#include "gui/kit/controls.h"
#include "gui/patternio/open/strings.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace kelo {

std::vector<Item> WorkPartPanels(int first, const WorkParts& parts, std::function<WorkPanelPattern()> pattern)
{
    std::vector<Item> panels;
    for (const WorkPart part : AllWorkParts()) {
        auto& panel = Label(Indexed("HelloBar", first + int(part)), WorkKindCode(part)).Framed();
        panel.Tip(WorkKindTip(part)).OnClick([pattern, part] {
            if (const WorkPanelPattern current = pattern(); !current.Path.isEmpty())
                OpenWorkPartOf(part, current);
        });
        // The set is held by reference and looked up whenever the condition is asked, so the
        // caller's object must outlive the panels.
        panels.emplace_back(panel.EnabledIf([&parts, part] { return parts.contains(part); }));
    }
    return panels;
}

void OpenWorkPartOf(WorkPart part, const WorkPanelPattern& pattern)
{
    ShowIdle();
    if (part == WorkPart::SavedWork) {
        const QString name = SetFileExt(FilePart(pattern.Path), WorkKindCode(part));
        const QString folder = FolderPart(pattern.Path);
        // Work saved beside the pattern wins over the one in WorkFolder. The name is appended
        // without a separator, so either folder must end in one.
        ReadSaveFile((FileExists(folder + name) ? folder : WorkFolder) + name);
    } else if (part >= WorkPart::PeakReport) {
        ViewReport(part, pattern.Path, pattern.Title);
    } else {
        ShowStatus(Status::Plain, Str::NotBrowsableHere);
    }
}

} // namespace kelo
