// Structures from text exports of the ICSD: web text, record files, list files and plain lists.
#pragma once

#include "engine/structures/readstate.h"

#include <QStringList>

#include <optional>

namespace kelo {

/// How a call picks its entry of a file of several.
enum class IcsdTextMode {
    Choose, // scan the file and, when it holds several entries, let the user choose
    First,  // scan the file and read its first entry
    Next,   // read the entry after the last one read, without a scan
};

/// What a call leaves for the next one: the file's entries, and the one to read next.
struct IcsdTextState {
    QStringList Lines;
    bool ListLayout = false;
    std::vector<int> Entries; // the first line of each entry
    int Next = 0;             // the line at which the next entry begins
    int EntriesRead = 0;
    bool MoreToRead = false; // after a read with First or Next: entries remain
};

/// The entry that `mode` names. None when the user cancels the choice. Throws Error for a file without an entry or
/// an entry without atoms or with a cell that cannot be.
std::optional<StructureRead> ReadIcsdText(const QString& path, const StructRec& options, IcsdTextMode mode,
                                          IcsdTextState& state);

/// The same from the text of a file, which `fileName` names in the list.
std::optional<StructureRead> ReadIcsdTextLines(const QString& text, const QString& fileName, const StructRec& options,
                                               IcsdTextMode mode, IcsdTextState& state);

} // namespace kelo
