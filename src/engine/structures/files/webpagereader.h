// Structures from saved web pages of a mineral structure collection and of a zeolite framework collection.
#pragma once

#include "engine/structures/readstate.h"

namespace kelo {

/// Reads the page into a fresh structure and hands it to the space-group interpretation. Throws Error for a page of
/// neither collection, one too large, or one whose group, cell or atoms cannot be read.
StructureRead ReadWebPage(const QString& path, const StructRec& options);

/// The same from the page's bytes.
StructureRead ReadWebPageBytes(const QByteArray& page, const StructRec& options);

/// The page as lines of text: "<p>", "<tr" and "</table>" break lines, "<td>" and "<th>" leave a tab, each in any case
/// and with attributes, and the other tags go; non-breaking spaces become blanks and minus signs hyphens.
QStringList WebPageLines(const QString& page);

} // namespace kelo
