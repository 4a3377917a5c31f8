#pragma once
// Opening files that come by name alone: dropped, typed on the command line or handed over by another start.
// The extension says what each is. All tell the user of a failure, and return whether anything was opened.

#include "engine/workspace/files/loader.h"

#include <QStringList>

#include <optional>

namespace kelo {

/// The files that are no patterns. All but the first belong to a pattern.
enum class FileKind { WorkSet, Peaks, LineList, References, Profiles };

std::optional<FileKind> FileKindOf(const QString& name);

/// A bare name lies in the output folder.
bool LoadFileByKind(FileKind kind, const QString& name);

/// The first pattern is placed as asked and the others are overlaid; a thumbnail stands for its pattern, and a work
/// set ends the list. When none of the files opens, the last one goes to OpenByKind.
bool ReadDropFiles(const QStringList& paths, Placement placement = Placement::Replace);

enum class UnknownFiles { Ignore, TryByContents };

bool ReadDropFile(const QString& path, Placement placement = Placement::Replace,
                  UnknownFiles unknown = UnknownFiles::TryByContents);

/// A CIF of atom sites and no powder data: a structure, which opens in the structure window and leaves the work as
/// it is.
bool IsStructureCif(const QString& path);

/// For a file whose extension does not help: a structure file, or a pattern of whichever format fits.
bool OpenByKind(const QString& path, Placement placement = Placement::Replace);

/// The dialog "Select a File to Read or Browse".
std::optional<QString> AskReadFile();

/// The command "Read": asks again until a file has been read. With Ctrl held it is overlaid.
void ReadAnyFile();

} // namespace kelo
