#pragma once

// Macro files and the patterns that they are run on.

#include "engine/core/commandline.h"
#include "engine/core/folders.h"
#include "engine/core/parameterfiles.h"
#include "engine/macros/runner.h"
#include "engine/model/macros.h"
#include "engine/services/files/scanexport.h"
#include "platform/textfile.h"
#include "support/engine/gaussianscan.h"

#include <QScopedValueRollback>

namespace kelo {

/// Makes these lines macro 1, titled "Test", which overwrites its outputs unless a line says otherwise.
inline void WriteMacro(const QStringList& lines)
{
    SaveLines(MacroFileName(1), QStringList{"[MACRO] Test", "[DELAY] 0, 1, 0, 0"} + lines + QStringList{"[END]"});
}

/// Makes these lines macro 1 and runs it, as the user starts it from the macro window.
inline void RunMacro(const QStringList& lines)
{
    WriteMacro(lines);
    MacroIndex = 1;
    RunTaskMacro();
}

/// The same as a batch run does: silently, where a message that waits for the user fails the run.
inline void RunMacroInBatch(const QStringList& lines)
{
    Arguments = {.Silent = true, .RunMacro = true};
    RunMacro(lines);
}

enum class SiliconLines { Single, Doublets };

/// Writes SiliconScan(shift), or SiliconDoubletScan(shift), into the work folder, and answers its path.
inline QString WriteSilicon(const QString& name, double shift = 0, SiliconLines lines = SiliconLines::Single)
{
    const QScopedValueRollback current(CurrentScan, lines == SiliconLines::Doublets ? SiliconDoubletScan(shift)
                                                                                    : SiliconScan(shift));
    const QScopedValueRollback measured(Ka2Present, true); // as measured, whatever the work in hand was left with
    ExportScan(ScanExport::Dif, WorkFolder + name);
    return WorkFolder + name;
}

} // namespace kelo
