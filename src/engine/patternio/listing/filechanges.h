// What the user can do to listed files on the disk. Each tells the user of a failure; the listing and the recent files
// follow a success.
#pragma once

#include "engine/patternio/listing/listedfile.h"
#include "engine/patternio/patternfile.h"

#include <functional>
#include <span>

namespace kelo {

/// Whether a typed extension replaces the file's own.
enum class TypedExtension { Ignored, Taken };

/// Gives the file of the folder (ending in "/") and its thumbnail the base name of `typed`, even when only the letter
/// case changes; the extension stays, unless one typed is taken. Tells the user why not. Returns the new name, or
/// empty.
QString RenameFileInFolder(const QString& folder, const QString& name, const QString& typed,
                           TypedExtension extension = TypedExtension::Ignored);

/// `RenameFileInFolder` for a listed file, which takes the new name.
bool RenameListedFile(ListedFile& file, const QString& typed);

/// Asks first, and refuses the current pattern's file. Returns whether the file is gone.
bool DeleteListedFile(const ListedFile& file);

bool RewriteScanId(ListedFile& file, const QString& id);

enum class Thumbnails { Missing, Anew };

/// Stops at ESC, and at the first that cannot be written. `made` is given the index of each file that got one.
void MakeThumbnails(std::span<const ListedFile> files, Thumbnails which, const std::function<void(int)>& made = {});

/// For a preview: as its listed format or any other that fits, and with a fault on the status line alone.
PatternFile ReadListedFile(const ListedFile& file);

} // namespace kelo
