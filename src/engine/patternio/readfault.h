#pragma once

#include "engine/model/filetypes.h"

namespace kelo {

/// Why a pattern file could not be read.
enum class ReadFault {
    NotAFile = -9, ///< A folder, a pipe, a device or a socket: nothing that holds a pattern.
    NoAccess = -8,
    Undescribed = -3, ///< A format that is known by name only.
    Missing = -2,
    NotThisFormat = -1,
    None = 0,
    StartAngle = 1,
    EndAngle = 2,
    StepAngle = 3,
    DwellTime = 4,
    NoData = 6,
    NotAngles = 8,           ///< A spectrum, or time-of-flight data.
    OwnReport = 9,           ///< A report or d-I list that the program wrote, whose numbers are no pattern.
    CountRange = 10,         ///< A count beyond what a pattern holds.
    Truncated = 11,          ///< A file of a format with a signature that ends before its data do.
    TooLarge = 12,           ///< Larger than any pattern file is; it is not read.
    FractionsOfCounts = 13,  ///< Intensities scaled so far down that whole counts would lose the pattern.
    GivenTwice = 14,         ///< A value of the scan that the file gives twice, with two values.
    PointWithoutNumber = 15, ///< A point among evenly stepped ones that gives no count, which would move the rest.
};

/// The largest pattern file that is read, in bytes.
constexpr qint64 LargestPatternFile = qint64(256) << 20;

QString ReadErrorMessage(ReadFault fault, const QString& path, PatternFormat format);

} // namespace kelo
