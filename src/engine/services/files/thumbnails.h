// The thumbnail file (*.gip) beside a pattern file. Each function takes the path of either.
#pragma once

#include "engine/model/pattern.h"
#include "engine/services/formats/thumbfile.h"
#include "platform/safesave.h"

#include <QString>

#include <optional>

class QImage;

namespace kelo {

QString ThumbFile(const QString& path);

/// Whether there is one of a possible size.
bool HasThumbnail(const QString& path);

/// Whether the one there is older than its pattern file, and so may show what the file held before: a measurement
/// saved again under the same name.
bool IsOutdatedThumbnail(const QString& patternPath);

/// Whether there is one of a possible size that is not older than its pattern file, nor made for another file of its
/// name beside it (a.raw beside a.xy): one that LoadThumbnail and ReadThumbPeaks read.
bool HasUpToDateThumbnail(const QString& path);

/// Whether the one there was made for another pattern file of its name beside it, whose format its trailer names.
bool IsAnothersThumbnail(const QString& path);

/// The same of a trailer read from the thumbnail of the pattern file `path`: whether its format is that of another
/// file of the name beside it (a.raw beside a.xy), and not of this one. Reads the program's file types.
bool MadeForAnother(const QString& path, const std::optional<ThumbTrailer>& trailer);

/// After a change of the pattern file that leaves its counts as they were, a thumbnail that was up to date stays so.
void KeepThumbnailCurrent(const QString& patternPath, bool wasCurrent);

/// A null image when there is none, or when it is older than its pattern file (IsOutdatedThumbnail) or another's.
QImage LoadThumbnail(const QString& path);

/// None when there is none, or when it is older than its pattern file or another's, as for LoadThumbnail.
std::optional<ThumbTrailer> ReadThumbPeaks(const QString& path);

/// "P/N=12.5", or "P/N=?" where there is none or it is older than its pattern file.
QString ThumbnailPN(const QString& path);

/// False in the shipped folders, which are read-only.
bool MayHaveThumbnail(const QString& path);

/// Searches the scan's peaks and writes its thumbnail. A failure is only returned: data folders are often read-only.
/// `spelling` is that of the saved file.
bool WriteIconBmp(const QString& path, const Pattern& scan, Spelling spelling = Spelling::AsOnDisk);

enum class ThumbRefresh { IfOutdated, Always };

/// Of the current pattern, beside it; one that is newer than the pattern is kept unless asked Always. Returns whether
/// there is an up-to-date one.
bool WriteThumbnail(ThumbRefresh refresh = ThumbRefresh::IfOutdated);

} // namespace kelo
