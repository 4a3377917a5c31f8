/*
 * Pairs numbers with English texts, mostly of errors, as constants that any source file may
 * include, since a constexpr at namespace scope is local to each. The marks %1 to %3 are filled in
 * at the point of use, as SetLock does through ResTextSub, so a changed text must keep its marks
 * and their meaning.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText InDegrees{587, "(deg)"};
constexpr ResText ErrorOverflow{40000, "Overflow"};
// The index comes first, then the bounds: 7, 0 and 3 give "7 is not within 0 to 3".
constexpr ResText ErrorBadIndex{40001, "Subscript out of range: %1 is not within %2 to %3"};
constexpr ResText ErrorFileNotFound{40002, "File not found [%1]"};
constexpr ResText ErrorPathNotFound{40003, "Path not found [%1]"};
constexpr ResText ErrorPermissionDenied{40004, "Permission denied [%1]"};
constexpr ResText ErrorPastEnd{40005, "The file ends too early"};
constexpr ResText ErrorBadFileFormat{40006, "Invalid file format"};
constexpr ResText ErrorOtherFolder{41989, "Files saved together must lie in one folder [%1]"};
constexpr ResText ErrorNotAFile{91350, "Not a regular file [%1]"};
constexpr ResText ErrorNotAPlainFile{41990, "Not a regular file, so a save leaves it as it is [%1]"};
// Promises an unchanged disk, so it fits only before any file is in place or after all went back.
constexpr ResText ErrorFolderReplaced{94980, "Folder Moved or Replaced by Another Program While Saved - Nothing Changed [%1]"};
// SetLock fills in the file's name without its folder and throws this under
// ErrorNumber::PermissionDenied, so the number alone does not tell a held lock from a refused
// access.
constexpr ResText ErrorInUse{86158, "In Use by Another Copy of the Program - Please Try Again! [%1]"};
constexpr ResText XmlFileTooLarge{86130, "XML Document Too Large: %1 (Max %2 Allowed)!"};
constexpr ResText XmlTextTooLong{86131, "Text of <%1> Too Long (Max %2 Characters Allowed)!"};
constexpr ResText XmlAttributeRedefined{86132, "Attribute '%1' redefined."};
// Names the line where the field begins, as the missing end has none.
constexpr ResText CifUnendedTextField{41926, "Text Field without End from Line %1"};
constexpr ResText CifUnendedQuote{41927, "Quoted Text without End in Line %1"};
constexpr ResText CifNoDataBlock{41928, "No Data Block in the CIF File"};
constexpr ResText CifItemOutsideBlock{41929, "Data Item before the First Data Block in Line %1"};
constexpr ResText CifItemWithoutValue{41930, "Data Item without Value in Line %1"};
constexpr ResText CifEmptyLoop{41931, "Loop without Data Names in Line %1"};
constexpr ResText CifUnendedList{89480, "List or Table without End from Line %1"};

} // namespace kelo::Str
