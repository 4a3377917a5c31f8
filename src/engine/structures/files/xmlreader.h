// Structures from the phases of the program's XML documents.
#pragma once

#include "engine/structures/readstate.h"
#include "platform/xmlnode.h"

#include <optional>

namespace kelo {

/// The structure of the phase `phaseId`, of the only phase, or of the one that the user picks from the list of them;
/// none when the document has no structure (said unless `quiet`) or the user cancels. Throws Error for a document
/// that cannot be read or a structure that lacks its symmetry, cell or atoms.
std::optional<StructureRead> ReadXmlStructure(const QString& path, const StructRec& options, const QString& phaseId,
                                              bool quiet);

/// The same from a document in memory, read from `path`.
std::optional<StructureRead> ReadXmlStructure(const XmlNode& root, const QString& path, const StructRec& options,
                                              const QString& phaseId, bool quiet);

} // namespace kelo
