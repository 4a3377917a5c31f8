// The MIME types of what the program's windows drag to each other.
#pragma once

#include <QByteArray>

#include <optional>

class QMimeData;

namespace kelo::DragType {

/// A crystal structure, as the text of a structure exchange file (UTF-8): a structure of the structure window or an
/// entry of a structure database.
inline constexpr char Structure[] = "application/x-kelo-structure";

/// Beside a Structure of the structure database's list: the record of its entry in the current database, and the
/// running copy whose list it is of.
inline constexpr char StructureEntry[] = "application/x-kelo-structure-entry";

/// The data of a StructureEntry of this running copy.
QByteArray StructureEntryData(int record);
/// The record of a StructureEntry dragged in this running copy; none for one of another copy, whose list and database
/// may differ.
std::optional<int> DraggedStructureEntry(const QMimeData& data);

} // namespace kelo::DragType
