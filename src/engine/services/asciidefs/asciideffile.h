#pragma once

// Definition files (*.aff). They are written as text; two older binary forms are still read.

#include "engine/model/asciidefs.h"

namespace kelo {

/// A name without a folder lies in AllUsersDir.
QString AsciiDefPath(const QString& name);

/// Returns whether the file was read. If not, `definition` is left alone, or gets the defaults when `useDefaults`.
bool ReadAsciiDef(bool useDefaults, const QString& name, AsciiDefRec& definition);

/// A failure goes to ErrorHandler.
bool WriteAsciiDef(const QString& name, const AsciiDefRec& definition);

/// Reads the import and the export definition from the files that the settings name, and gives the import format its
/// mask. One that is missing gets the defaults; so does one that is there but cannot be read, and ErrorHandler names
/// it.
void LoadAsciiDefs();

} // namespace kelo
