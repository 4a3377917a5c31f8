// The chooser of project IDs.

#include "engine/core/commandline.h"
#include "engine/core/commands/startup.h"
#include "engine/core/folders.h"
#include "engine/core/keystate.h"
#include "engine/core/registration.h"
#include "engine/macros/projects.h"
#include "engine/model/recentfiles.h"
#include "engine/model/scans.h"
#include "engine/services/files/reportlines.h"
#include "engine/workspace/files/opencommands.h"
#include "engine/workspace/files/reportbrowser.h"
#include "engine/workspace/reinitialize.h"
#include "engine/workspace/startup.h"
#include "gui/kit/controls.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/macros/strings.h"
#include "gui/macros/xlist.h"
#include "platform/text.h"

#include <QScopedValueRollback>

namespace kelo {
namespace {

constexpr int ChooserPlace = 67;

// Picking the project in use skips the change and can do no more than fill an empty plot; with
// scans loaded it has no effect. The steps after the change also run when EnterProject returns
// false.
void SwitchToProject(const ProjectEntry& project)
{
    if (!project.InUse() && EnterProject(project.Id)) {
        Arguments.Files.clear(); // They were meant for the project that has been left.
        MainInit();
    }
    // The file that a start which died may have been reading is not loaded again, as at the start itself.
    if (ScanCount() == 0 && RecentFiles.empty())
        InitKelo(SettingsAfterReset::Kept);
    else if (ScanCount() == 0 && !ReloadWithheld())
        ReloadFile();
}

// Rows of the list count from 1 and follow the order of m_projects, which Selected() relies on.
// The window stays open during a change of project and closes, or refills its list, once the
// change is done.
class xUser : public ToolWindow {
public:
    xUser() : ToolWindow(WindowId::xUser, Str::SelectProjectTitle, ChooserPlace)
    {
        // The handlers of the buttons dereference Selected() without a test of their own, so each
        // button that needs a project must keep a condition that includes a selection.
        const auto hasSelection = [this] { return Selected() != nullptr; };
        SetLayout(Column{
            Check("HideOK", Str::HideChooserAtStart, UseLastUser),
            Grow(uList.WithoutHeader()),
            Check("KeepOK", Str::KeepDialogOpen, m_keepOpen),
            Row{HelpButton(), Stretch{}, Button("UserOK", GetResText(Str::Add) + "...", [this] { Add(); }),
                Button("KillOK", Str::RemoveButton, [this] { Remove(); }).EnabledIf([this] {
                    // The selection is tested first, as CanRemove() must not be called through a
                    // null pointer.
                    return Selected() && Selected()->CanRemove();
                }),
                Button("ViewOK", Str::Browse, [this] { BrowseReports(Selected()->Folder); }).EnabledIf(hasSelection),
                Button("PickOK", Str::SelectProject, [this] { Pick(AfterPick::Close); })
                    .EnabledIf(hasSelection)
                    .Default(),
                CloseButton("ExitOK")},
        });
        Sizable(480, 320);
        const auto inUse = std::ranges::find_if(m_projects, &ProjectEntry::InUse);
        // The third project in use gives the offset 2 and so row 3; with none in use the first row
        // is selected.
        uList.SelectRow(inUse == m_projects.end() ? 1 : int(inUse - m_projects.begin()) + 1);
    }

protected:
    /// A change of project closes all windows; this one decides for itself afterwards.
    bool QueryUnload(bool) override { return !m_switching; }

private:
    enum class AfterPick { Close, StayOpen };

    // InUse() is asked at each fill, so refilling the list after a change moves the bold type to
    // the new project.
    Table Projects() const
    {
        Table table{.Columns = {{{}, Align::Left}, {{}, Align::Left}}};
        for (const ProjectEntry& project : m_projects)
            table.AddRow({project.Name, Paren(FileDateText(project.SettingsFile()))}).Bold = project.InUse();
        return table;
    }

    // Null when no row is selected: row 0 gives index -1, which the list does not have. The
    // pointer leads into m_projects and is invalid as soon as Remove() replaces that list.
    const ProjectEntry* Selected()
    {
        const int index = uList.SelectedRow() - 1;
        return m_projects.Has(index) ? &m_projects[index] : nullptr;
    }

    // While `work` runs, QueryUnload() answers false. The rollback restores the flag on every way
    // out, an exception included; a flag left set would go on refusing to unload the window.
    void Switching(const std::function<void()>& work)
    {
        const QScopedValueRollback switching(m_switching, true);
        work();
    }

    // Needs a selected row. The window is closed after Switching() has returned, when
    // QueryUnload() allows it again. The box "KeepOK" matters for a double click alone; the button
    // always passes Close.
    void Pick(AfterPick after)
    {
        Switching([this] { SwitchToProject(*Selected()); });
        after == AfterPick::Close ? accept() : uList.FillpList();
    }

    // AddProject() runs inside Switching() because it may change the project as well. If it adds
    // nothing, the window stays as it was.
    void Add()
    {
        bool added = false;
        Switching([&] { added = AddProject(); });
        if (added)
            accept();
    }

    // The row is remembered before the list changes, so that the selection stays near its place.
    // Removing the last of four projects gives min(4, 3) = 3, the new last row; removing the
    // second leaves row 2, now the next project. An empty list gives row 0, and Selected() is
    // null.
    void Remove()
    {
        const int row = uList.SelectedRow();
        if (!RemoveProjectFolder(Selected()->Folder))
            return;
        // The files that the user kept may still make the folder a project.
        m_projects = ListProjects();
        // Fill reads m_projects, so the refill has to come after the new list and before the
        // selection of a row in it.
        uList.FillpList();
        uList.SelectRow(std::min(row, m_projects.Count()));
    }

    // Declared before uList, and therefore initialised before it, because the callbacks of the
    // list read this member and m_keepOpen.
    List<ProjectEntry> m_projects = ListProjects();
    bool m_keepOpen = false;
    bool m_switching = false;
    // Holding Ctrl keeps the window open for this one double click, without changing the check
    // box.
    TableView& uList = ListView(
        "uList",
        {.Fill = [this] { return Projects(); },
         .OnDoubleClick = [this](int) { Pick(m_keepOpen || CtrlDown() ? AfterPick::StayOpen : AfterPick::Close); }});
};

/// A project counts once its settings have been saved; with none there is nothing to offer.
void OfferProjectChooser()
{
    // The projects are listed afresh for this test; the window then makes its own list when it is
    // built.
    if (!ListProjects().empty())
        ShowWindow(WindowId::xUser);
}

const Registration registration{[] {
    RegisterWindow<xUser>(WindowId::xUser);
    Command::OfferProjectChooser.Handle(OfferProjectChooser);
}};

} // namespace
} // namespace kelo
