/*
 * Turns a ReadFault into the message for it. Most faults have a fixed text, while others take in
 * the file's name, its size or its format. The fault carries no details, so the size of a file, or
 * what a path names that is no file, is looked up from the path when the message is made.
 */
#include "engine/patternio/readfault.h"

#include "engine/patternio/strings.h"
#include "engine/services/formats/scanfiles.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QFile>

#include <sys/stat.h>

namespace kelo {
namespace {

/// What a path names that is no file: a link is followed to it.
const ResText& NotAFileText(const QString& path)
{
    struct stat status {};
    // A path that stat cannot reach gets the folder text too. The failure is tested first, so the
    // mode is read only when stat has filled it in.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || S_ISDIR(status.st_mode))
        return Str::IsAFolder;
    if (S_ISFIFO(status.st_mode))
        return Str::IsAPipe;
    // What is left after folders, pipes and sockets is called a device.
    return S_ISSOCK(status.st_mode) ? Str::IsASocket : Str::IsADevice;
}

} // namespace

QString ReadErrorMessage(ReadFault fault, const QString& path, PatternFormat format)
{
    switch (fault) {
    case ReadFault::TooLarge:
        // The limit is 256 << 20, which is 268435456 bytes.
        return ResTextSub(Str::PatternFileTooLarge, FileSizeText(SafeFileLen(path)), FileSizeText(LargestPatternFile));
    case ReadFault::StartAngle:
        return Str::InvalidStart;
    case ReadFault::EndAngle:
        return Str::InvalidEnd;
    case ReadFault::StepAngle:
        return Str::InvalidStep;
    case ReadFault::DwellTime:
        return Str::InvalidDwellTime;
    case ReadFault::NoData:
        return Str::NoPatternData;
    case ReadFault::NotAngles:
        return Str::NotAngles;
    case ReadFault::GivenTwice:
        return Str::GivenTwice;
    case ReadFault::PointWithoutNumber:
        return Str::PointWithoutNumber;
    case ReadFault::CountRange:
        return Str::CountsOutOfRange;
    case ReadFault::FractionsOfCounts:
        return ResTextNum(Str::FractionsOfCounts, FewestScaledCounts);
    case ReadFault::Truncated:
        return ResTextSub(Str::FileEndsEarly, FilePart(path));
    case ReadFault::OwnReport:
        return ResTextSub(Str::OwnReportNoPattern, FilePart(path));
    case ReadFault::Missing:
        return ResTextSub(Str::CantFind, FilePart(path));
    case ReadFault::NotAFile:
        return ResTextSub(NotAFileText(path), FilePart(path));
    case ReadFault::NoAccess:
        return GetResText(Str::UnableToAccess) + SpInBrackets(FolderPart(path));
    case ReadFault::Undescribed:
        return ResTextSub(Str::FormatUndescribed, FileTypeDescription(format));
    // These leave the switch for the general message below, as does a number without an
    // enumerator, such as 5.
    case ReadFault::NotThisFormat:
    case ReadFault::None:
        break;
    }
    return ResTextSub(Str::UsingFileType, FileTypeDescription(format));
}

} // namespace kelo
