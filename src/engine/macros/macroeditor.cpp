/*
 * Edits one macro in a private copy and moves it between there and its file. LoadMacro starts
 * afresh, changes pass through Edit, which marks them as unsaved, and Write stores them and clears
 * the mark. Steps count from 1, and the insertion and removal of steps keep sub-tasks below their
 * parent. The global MacroIndex is set to the macro's number on loading, writing and running,
 * since RunTaskMacro is given no number.
 */
#include "engine/macros/macroeditor.h"

#include "engine/core/changes.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/parameterfiles.h"
#include "engine/core/prompts.h"
#include "engine/macros/runner.h"
#include "engine/macros/stepoptions.h"
#include "engine/macros/steps.h"
#include "engine/macros/strings.h"
#include "engine/services/files/fileactions.h"
#include "platform/files.h"
#include "platform/text.h"

namespace kelo {
namespace {

constexpr int LongestMacroName = 32;

/// That of the macro of this name, or else the first free one; beyond LastMacro when there is none.
int NumberForName(const QString& name)
{
    // Counts up past each number met, which needs the list in ascending order: 1, 2, 4 gives 3. A
    // macro of the same name yields its own number, so saving replaces it.
    int free = 1;
    for (const SavedMacro& macro : ListSavedMacros()) {
        if (SameText(macro.Title, name))
            return macro.Number;
        if (macro.Number == free)
            ++free;
    }
    return free;
}

const CatalogueRow& ParentRow(const Catalogue& catalogue, int index)
{
    // The nearest main row above is the right one for an assay, whose sub-tasks stand under each
    // preset. Where several rows share one set of sub-tasks, it is the last of them. The catalogue
    // must begin with a main task, or at() throws.
    while (ParentTask(catalogue.at(size_t(index)).Task) != 0)
        --index;
    return catalogue[size_t(index)];
}

} // namespace

void MacroEditor::LoadMacro(int number)
{
    std::optional<TaskMacroRec> macro = ReadTaskMacro(number);
    // The new macro takes the place of one whose file is gone, which would otherwise be saved again unnamed.
    if (!macro && number != 0)
        macro = ReadTaskMacro(number = 0);
    *this = {};
    // Resetting the object has cleared the number, the selection and the mark for changes, so they
    // are set again from here on.
    m_number = MacroIndex = number;
    m_fileDate = FileDateTime(MacroFileName(number));
    m_macro = macro.value_or(TaskMacroRec{.Options = {.Overwrite = true}});
    // The last step is selected, so that the next task is added at the end; 0 when there are no
    // steps.
    m_selected = m_macro.Steps.Count();
}

void MacroEditor::FollowFile()
{
    if (!m_modified && FileDateTime(MacroFileName(m_number)) != m_fileDate)
        LoadMacro(m_number);
}

TaskMacroRec& MacroEditor::Edit()
{
    // Marks the macro even if the caller then changes nothing. Ask again for each change: one made
    // through a kept reference after saving would not be marked.
    m_modified = true;
    return m_macro;
}

/// No task comes between another one and its sub-tasks.
int MacroEditor::PositionFor(int task, Place place) const
{
    const NumberedList<MacroTaskRec>& steps = m_macro.Steps;
    const int position = m_selected > 0 && place == Place::BeforeSelected ? m_selected : m_selected + 1;
    const int family = steps.Has(position) ? ParentTask(steps[position].TaskID) : 0;
    // With SearchMatch, FileHits and Smooth as steps and the first selected, the place after it is
    // 2, where FileHits stands. PrintHits may go there, but FindPeaks is sent to the end, as step
    // 4.
    return family == 0 || family == ParentTask(task) ? position : steps.Count() + 1;
}

int MacroEditor::MainTaskAbove(int position) const
{
    for (int step = position - 1; step > 0; --step) {
        if (const int task = m_macro.Steps[step].TaskID; ParentTask(task) == 0)
            return task;
    }
    return 0;
}

bool MacroEditor::AddTask(const Catalogue& catalogue, int index, Place place)
{
    const CatalogueRow& row = catalogue.at(size_t(index));
    if (!IsTaskAvailable(row.Task)) {
        MsgNote(ResTextSub(Str::TaskNotAvailable, TaskCaption(row.Task)));
        return false;
    }
    int position = PositionFor(row.Task, place);
    Catalogue rows{row};
    // The parent comes along unless it is already the main task above that place.
    if (const int parent = ParentTask(row.Task); parent != 0 && parent != MainTaskAbove(position))
        rows.insert(rows.begin(), ParentRow(catalogue, index));

    // Works on a copy, so that giving up at the second of two option dialogs leaves no lone parent
    // behind.
    TaskMacroRec macro = m_macro;
    if (macro.Steps.Empty())
        macro.Options.FwhmCurve = FwhmCurveText();
    for (const CatalogueRow& added : rows) {
        const std::optional<MacroTaskRec> step = SetTaskOptions(added, macro);
        if (!step)
            return false;
        macro.Steps.Insert(position++, *step);
    }
    Edit() = std::move(macro);
    // The position has moved past the last insertion: two rows put in at 4 and 5 leave it at 6,
    // and 5 is selected.
    m_selected = position - 1;
    return true;
}

void MacroEditor::RemoveTask()
{
    if (!m_macro.Steps.Has(m_selected))
        return;
    NumberedList<MacroTaskRec>& steps = Edit().Steps;
    // Must be found out before the removal, after which another step has this number.
    const bool isMain = ParentTask(steps[m_selected].TaskID) == 0;
    // Later steps move up, so the same number is removed repeatedly: a main task at 2 with
    // sub-tasks at 3 and 4 takes three rounds.
    do
        steps.Remove(m_selected);
    while (isMain && steps.Has(m_selected) && ParentTask(steps[m_selected].TaskID) != 0);
    m_selected = std::min(m_selected, steps.Count());
}

bool MacroEditor::Write(int number, const QString& title)
{
    // The title is set in a copy, so a failed write leaves the macro, its number and its unsaved
    // mark as they were.
    TaskMacroRec macro = m_macro;
    macro.Options.Title = title;
    if (!WriteTaskMacro(number, macro))
        return false;
    m_macro = std::move(macro);
    m_number = MacroIndex = number;
    // Without the new date, FollowFile would take the editor's own saving for a change from
    // outside.
    m_fileDate = FileDateTime(MacroFileName(number));
    m_modified = false;
    return true;
}

bool MacroEditor::Save()
{
    const std::optional<QString> name =
        InputText(Str::EnterMacroName, m_number > 0 ? m_macro.Options.Title : ProgBaseName, LongestMacroName);
    if (!name)
        return false;
    // A new name gives a new number, and the file under the old one stays.
    const int number = NumberForName(*name);
    if (number > LastMacro)
        ShowMsg(ResTextNum(Str::TooManyMacros, LastMacro));
    return number <= LastMacro && Write(number, *name);
}

bool MacroEditor::ConfirmSaveMacro()
{
    if (!m_modified || !HasSteps())
        return true;
    const Answer answer = AskYesNo(Str::SaveMacro, Msg::YesNoCancel | Msg::Question);
    // Giving up in Save counts like Cancel: the changes may not be dropped.
    return answer == Answer::Yes ? Save() : answer == Answer::No;
}

void MacroEditor::Delete()
{
    if (AskYesNo(Str::DeleteMacro) != Answer::Yes || !KillFile(MacroFileName(m_number), Recycle::IfWanted))
        return;
    // Comes before the notice, so that its receivers already find the new macro as the current
    // one.
    LoadMacro(0);
    Notify(Changed::Presets);
}

void MacroEditor::Run()
{
    // A macro needs some title, because ReadTaskMacro rejects a file without one.
    const QString title = m_macro.Options.Title.isEmpty() ? Str::NewMacro : m_macro.Options.Title;
    if (m_modified && !Write(m_number, title))
        return;
    MacroIndex = m_number;
    RunTaskMacro();
}

void MacroEditor::DropEmptyNewMacro() const
{
    if (m_number == 0 && !HasSteps())
        KillFile(MacroFileName(0));
}

} // namespace kelo
