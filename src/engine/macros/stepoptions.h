#pragma once

// The parameter of a step that is being added to a macro. It is settled then, from the user's answers and the settings
// of that moment, and nothing changes it afterwards.

#include "engine/macros/catalogue.h"
#include "engine/macros/macrofile.h"

namespace kelo {

/// Asks for what the task needs; nothing when the user cancels, or the task lacks what it works on. A task that works
/// on ranges also sets the macro's range text.
std::optional<MacroTaskRec> SetTaskOptions(const CatalogueRow& row, TaskMacroRec& macro);

/// The line of a step in the list of a macro's tasks.
QString StepText(const MacroTaskRec& step);

/// The existing file that a step names; empty when there is none.
QString StepFile(const MacroTaskRec& step);

/// What is offered in a menu when a step has been added.
struct StepChoices {
    QString Heading;
    QStringList Captions; ///< None for most tasks.
    int Chosen = 0;
};

StepChoices ChoicesOf(const MacroTaskRec& step);
void ChooseForStep(MacroTaskRec& step, int choice);

/// The painted ranges and the peaks or, without any, the lines of the selected overlay.
QString RangeText();

QString FwhmCurveText();

} // namespace kelo
