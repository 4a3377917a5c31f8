// The program's own structure file, the crystal structure exchange file: tagged lines of texts, group, cell and atoms.
#pragma once

#include "engine/model/structure.h"

#include <QStringList>

namespace kelo {

/// "SGRP: Fd-3mz (227) [J=525] [M=192] [Laue=m3m(8)]": the group of a table entry with its setting letters. `gamma`
/// tells hexagonal from rhombohedral axes.
QString SpaceGroupText(int entry, float gamma);

/// "Cubic, cF8, Z=8, Dx=2.3290" (`withSystem`), or "Z=8, Dx=2.3290".
QString CrystalDataText(const Structure& structure, bool withSystem);

/// The whole "SGRP: " line.
QString SpaceGroupLine(const Structure& structure);

/// "CELL: 5.4307 x 5.4307 x 5.4307 <90.0 x 90.0 x 90.0> Vol=160.2 [NA=1]".
QString StructSummaryText(const Structure& structure, int atomCount);

/// An "ATOM: " line, or with `esd` the "A_SD: " line of its uncertainties, under `label` when one is given (the file's
/// form of the atom's label among all the atoms of its structure), else under the atom's label cut to four characters.
QString AtomLine(bool esd, ThermalKind kind, const AtomRec& atom, bool fractions, const QString& label = {});

/// The text under a tag, broken at blanks into lines of at most `width` characters after it, continued behind blanks.
QStringList TagLines(const QString& tag, const QString& text, int width);

/// All lines of the file.
QStringList CsfLines(const Structure& structure);

/// Writes the file, and says so; throws Error.
void WriteCsf(const QString& path, const Structure& structure);

/// Puts the text of the file on the clipboard.
void CopyCsf(const Structure& structure);

} // namespace kelo
