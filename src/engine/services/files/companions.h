// The current pattern's file, and its companions: the files of its base name that hold what was made of it.
#pragma once

#include <QString>

#include <optional>

namespace kelo {

/// The folder of the current pattern, or of the work file that brought it back; the work folder when it has none.
QString PatternFolder();
QString PatternFileName();
QString PatternTitle();
inline QString DefaultSaveName()
{
    return PatternFolder() + PatternFileName();
}
/// The file that the current pattern was read from, wherever the work file that brought it back lies.
QString PatternFilePath();
/// The folder of that file.
QString PatternFileFolder();

/// "[file name] title" of a loaded scan.
QString PatternCaption(int scan = 1);

/// "*." and the extension of the current pattern's file.
QString PatternMask();

/// Whether the current pattern is an XML document, which takes its own results.
bool IsXmlPattern();

/// Where output goes: the pattern's folder if the user wants that and it can take files, else the work folder.
QString OutputFolder();

/// A bare name gets the output folder; a path stays as it is.
QString InOutputFolder(const QString& name);

/// The pattern's file name with another extension, without a folder.
QString CompanionName(const QString& ext);

/// The companion that exists in the pattern's folder or the work folder; empty when there is none.
QString CompanionFile(const QString& ext);

/// The path to which a companion is written.
QString CompanionOutput(const QString& ext);

/// Where a report that has just been printed is to be saved as well: only if the user wants that, no
/// macro runs, and there is no such file yet; one that is there is kept, and the status line says so.
std::optional<QString> CompanionMissing(const QString& ext);

} // namespace kelo
