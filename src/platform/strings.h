#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText InDegrees{587, "(deg)"};
constexpr ResText ErrorOverflow{40000, "Overflow"};
constexpr ResText ErrorBadIndex{40001, "Subscript out of range: %1 is not within %2 to %3"};
constexpr ResText ErrorFileNotFound{40002, "File not found [%1]"};
constexpr ResText ErrorPathNotFound{40003, "Path not found [%1]"};
constexpr ResText ErrorPermissionDenied{40004, "Permission denied [%1]"};
constexpr ResText ErrorPastEnd{40005, "The file ends too early"};
constexpr ResText ErrorBadFileFormat{40006, "Invalid file format"};
constexpr ResText ErrorOtherFolder{41989, "Files saved together must lie in one folder [%1]"};
constexpr ResText ErrorNotAPlainFile{41990, "Not a regular file, so a save leaves it as it is [%1]"};

} // namespace kelo::Str
