#pragma once

// What the steps of a running macro share, beside MacroTask and MacroOptions.

#include "engine/model/macros.h"

#include <QStringList>

#include <optional>

namespace kelo {

struct MacroRunRec {
    bool OverFileList = false; ///< The steps are run on one file of a list after another.
    QString CardList;          ///< The path of the list of cards that is worked through, if any.
    QString CardLine;          ///< Its line whose turn it is.
    QStringList LeftUndone;    ///< Why files and steps were passed over.
    int ReasonsGiven = 0;      ///< How often a reason was noted, the same one again included.
    /// The options of the first step that collected its results in the results file, whose list reads them as of its
    /// kind: fitted profiles or painted peaks.
    std::optional<PeakCharOptionsRec> Collecting;
};

inline MacroRunRec MacroRun;

/// Forgets the macro and its run.
void ResetMacroState();

/// For what is no reason to give up the other patterns: notes it now, and has the run end with a message.
void LeaveUndone(const QString& reason);

/// The same for what the current pattern lacks. Over a list of patterns, the message at the end names the pattern
/// where the reason does not.
void LeaveUndoneOnPattern(const QString& reason);

/// Before a step, or between its parts: takes ESC as a cancel, and pauses if the macro asks for that.
/// Task 0 stands for a part, which has no caption.
void MacroStepStatus(int task);

} // namespace kelo
