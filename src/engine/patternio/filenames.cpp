#include "engine/patternio/filenames.h"

#include "engine/model/openoptions.h"
#include "engine/services/files/thumbnails.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <ranges>

namespace kelo {
namespace {

auto EnabledTypes()
{
    return FileTypes | std::views::drop(1) | std::views::filter(&FileTypeRec::Enabled);
}

std::optional<PatternFormat> FormatInThumbnail(const QString& path)
{
    if (FolderPart(path).isEmpty())
        return std::nullopt;
    // One that cannot be read, such as another user's, is none, so that it does not stop a listing of the folder; one
    // older than the file may name the format of what the file held before.
    const std::optional<ThumbTrailer> trailer = ReadThumbPeaks(path);
    if (!trailer || FileTypeIndex(trailer->FormatCode) == 0 || !MatchesMask(path, ListingMasks(trailer->FormatCode)))
        return std::nullopt;
    return trailer->FormatCode;
}

} // namespace

std::optional<PatternFormat> FileTypeFromExt(const QString& name)
{
    for (const FileTypeRec& type : EnabledTypes()) {
        if (MatchesMask(name, ListingMasks(type.Code)))
            return type.Code > PatternFormat::Xml ? FormatInThumbnail(name).value_or(type.Code) : type.Code;
    }
    return std::nullopt;
}

QString CompanionMask(const QString& patternFile)
{
    const QString ending = StripExt(OpenOptions.ReadMask);
    const QString base = BaseName(patternFile);
    const QString name =
        ending.startsWith('+') ? base + ending.mid(1) : base.chopped(std::min(ending.size(), base.size())) + ending;
    const QString extension = FileExt(OpenOptions.ReadMask);
    return name + '.' + (extension.isEmpty() ? FileExt(patternFile) : extension);
}

QString PatternOfThumb(const QString& thumbnailPath)
{
    for (const FileTypeRec& type : EnabledTypes()) {
        for (const QString& mask : ListingMasks(type.Code).split(';')) {
            const QString path = FindFile(SetFileExt(thumbnailPath, mask));
            if (type.Code != PatternFormat::ForeignAscii && SafeFileLen(path) > 0)
                return path;
        }
    }
    return {};
}

} // namespace kelo
