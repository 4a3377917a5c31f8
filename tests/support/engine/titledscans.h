// Pattern files that are told apart by their scan IDs and lengths.
#pragma once

#include "engine/model/recentfiles.h"
#include "engine/patternio/datafolder.h"
#include "engine/services/formats/scanfiles.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "support/engine/gaussianscan.h"
#include "support/sandbox.h"

namespace kelo {

/// `name` lies in the scratch folder, and may begin with subfolders.
inline QString WriteTitledScan(const QString& name, const QString& title, int points = 1500)
{
    Pattern scan = SiliconScan();
    scan.Title = title;
    scan.Counts.resize(std::size_t(points));
    scan.UpdateExtent();
    MakeFolder(FolderPart(Scratch(name)));
    const PatternFormat format = FileExt(name) == "dif" ? PatternFormat::KeloAscii : PatternFormat::QlvAscii;
    return WriteScratch(name, EncodeScanFile(format, std::vector<StoredScan>{{scan, 1.54056F}}));
}

inline void UseScratchAsDataFolder(const QString& subfolder = {}, PatternFormat format = PatternFormat::All)
{
    SelectFolderMask(format, AddSlash(Scratch(subfolder)) + FileTypeMask(format));
}

} // namespace kelo
