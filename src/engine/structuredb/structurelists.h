// Lists of structure numbers that a task macro works through: text files in which one of the first lines has the
// heading "GCSD#", and each line below it the five-character number of a structure under that heading.
#pragma once

#include "engine/structures/database/gcsd.h"

#include <QStringList>

#include <optional>

namespace kelo {

struct StructureListHead {
    int Line = 0;   // from 0, of the heading
    int Column = 0; // from 0, where "GCSD#" begins
};

/// The heading in the first five lines; none without it.
std::optional<StructureListHead> FindStructureListHead(const QStringList& lines);

/// The number under the heading; 0 when the line has none.
int StructureListNumber(const QString& line, const StructureListHead& head);

/// The first record of a number, when the database has it. Throws Error on a damaged set.
std::optional<GcsdRecord> ReadGcsdNumber(const QString& gcsdPath, int number);

} // namespace kelo
