// Structure files as the structure window reads them: the kinds of file, the choice of reader, and the commit of a
// structure that was read.
#pragma once

#include "engine/structures/readstate.h"
#include "platform/xmlnode.h"

#include <QStringList>

#include <optional>

namespace kelo {

/// The kinds of structure file, as the registry keeps the last one used.
enum class StructureFileKind { Other = 1, Xml = 2, Pwd = 3, Cif = 4, IcsdText = 5, Csf = 6, Html = 7, All = 8 };

/// By the extension of the path; any name ending in "tml" is HTML.
StructureFileKind StructureFileKindOf(const QString& path);

/// Reads a structure file of a kind that has a reader into a fresh structure; nothing for another kind, or when the
/// user cancels the choice of an entry of a text file of several. Throws Error with a message for a file that cannot
/// be read.
std::optional<StructureRead> ReadByKind(StructureFileKind kind, const QString& path, const StructRec& options);

/// "*.cif" and the like; all six masks for All, and "*.*" for any other kind.
QString StructureFileMask(StructureFileKind kind);

/// The entries of the open dialog: every file, each kind in the order of their numbers, and all structure files.
QStringList StructureFileFilters();

/// The last folder of structure files and the kind read last, from the registry; and their store.
QString LastStructureFolder();
StructureFileKind LastStructureKind();
void RememberStructureFile(const QString& path);

/// After a read, each atom takes the multiplicity of its position in the group; an atom whose multiplicity is still
/// not known and whose file gave its number in the cell as its occupancy takes that number for its multiplicity, and a
/// file that multiplied the occupancies by the multiplicities has them divided again. Other occupancies stay as the
/// file gives them, also without a group: 0.5 is a half-filled site.
void FixUpReadSites(StructureRead& read);

/// Shows on the status line, and logs, what a read said of its file, and the first item that the structure it gave
/// lacks, if any.
void ShowReadWarnings(const QStringList& warnings, const Structure& structure);

/// Reads a structure into a fresh structure and makes it the current one when it holds atoms and, without a user,
/// lacks nothing; the structure that was there stays otherwise. Says what went wrong. With `calculate`, the pattern
/// of the new structure is calculated at once.
bool OpenStructureFile(const QString& path, bool calculate);

/// The same with the structure element of a document that the program wrote ("CrystalStructure"), of the phase
/// `phaseId`; `source` names the document.
bool OpenXmlStructure(const XmlNode& crystal, const QString& phaseId, const QString& source, bool calculate);

/// Whether the clipboard holds a structure as the program copies one: a text of 151 to 51199 characters that
/// begins with "KELO:".
bool IsStructureClipText(const QString& text);

/// Makes the structure on the clipboard the current one, as OpenStructureFile does with a file named "Clipboard".
bool ReadClipboardStructure(const QString& text, bool calculate);

/// Saves the current structure as a CIF or, for any other extension, as a structure exchange file. Says what went
/// wrong; false then.
bool SaveStructureFile(const QString& path);

/// Says on the status line and in the log which atoms of a structure just written have a B below zero, as a refinement
/// may give it: the written forms keep it as its absolute value, as a negative one would read back as a B not given.
void NoteNegativeBWritten(const Structure& structure);

} // namespace kelo
