#pragma once

#include "engine/macros/catalogue.h"
#include "engine/macros/macrofile.h"

#include <QDateTime>

namespace kelo {

/// A task macro while it is being put together. It is a copy of its own, which no running macro shares. What was
/// loaded is saved as it was, whatever tasks and presets the catalogue has now.
class MacroEditor {
public:
    enum class Place { AfterSelected, BeforeSelected };

    /// Makes that macro the current one too. Number 0 is the new macro, which has no name yet.
    void LoadMacro(int number);

    /// Takes over what has been written to the file from outside, unless there are unsaved changes.
    void FollowFile();

    int Number() const { return m_number; }
    const TaskMacroRec& Macro() const { return m_macro; }
    bool HasSteps() const { return !m_macro.Steps.Empty(); }

    /// For a change, which then wants saving.
    TaskMacroRec& Edit();

    /// From 1; 0 for none.
    int Selected() const { return m_selected; }
    void Select(int step) { m_selected = step; }

    /// Asks for its options and selects it. A sub-task brings its parent along. Returns whether it was added.
    bool AddTask(const Catalogue& catalogue, int index, Place place = Place::AfterSelected);

    /// The selected step, with its sub-tasks.
    void RemoveTask();

    /// Asks for the name. Returns whether it was saved.
    bool Save();

    /// Offers to save any changes. Returns whether they may now be dropped.
    bool ConfirmSaveMacro();

    /// Asks first.
    void Delete();

    /// Writes any changes unasked, and runs the macro.
    void Run();

    /// When the editing ends: an emptied new macro leaves no file behind.
    void DropEmptyNewMacro() const;

private:
    int PositionFor(int task, Place place) const;
    int MainTaskAbove(int position) const;
    bool Write(int number, const QString& title);

    TaskMacroRec m_macro;
    QDateTime m_fileDate;
    int m_number = 0;
    int m_selected = 0;
    bool m_modified = false;
};

} // namespace kelo
