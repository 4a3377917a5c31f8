#pragma once

// Macro files and the patterns that they are run on.

#include "engine/core/folders.h"
#include "engine/core/parameterfiles.h"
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

/// Writes SiliconScan(shift) into the work folder, and answers its path.
inline QString WriteSilicon(const QString& name, double shift = 0)
{
    const QScopedValueRollback current(CurrentScan, SiliconScan(shift));
    ExportScan(ScanExport::Dif, WorkFolder + name);
    return WorkFolder + name;
}

} // namespace kelo
