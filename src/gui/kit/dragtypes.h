// The MIME types of what the program's windows drag to each other.
#pragma once

namespace kelo::DragType {

/// A crystal structure, as the text of a structure exchange file (UTF-8): a structure of the structure window or an
/// entry of a structure database.
inline constexpr char Structure[] = "application/x-kelo-structure";

/// Beside a Structure of the structure database's list: the record of its entry in the current database, as digits.
inline constexpr char StructureEntry[] = "application/x-kelo-structure-entry";

} // namespace kelo::DragType
