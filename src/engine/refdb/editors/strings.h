/*
 * Holds the texts of the entry checks and the kinds of line list, each a number paired with its
 * English wording. The callers fill %1 and %2 through ResTextSub or ResTextNum, in the order of
 * the arguments.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText PhaseIdRequired{3710, "Phase ID Required to Add!"};
constexpr ResText UnheldCharacters{88780, "A Userfile Cannot Hold the Characters %1 - Please Replace Them in the Phase ID, Formula or Note!"};
constexpr ResText InvalidUserNumber{41039, "Invalid PDF # for User Database!"};
constexpr ResText ValidSets{41040, "Valid SET #'s are 0, or 90 to 99!"};
constexpr ResText ValidNumbers{41041, "Valid PDF #'s are 1 to %1!"};
// %1 is the set that the file holds, not the typed one: 91 typed for a file of set 90 names 90.
constexpr ResText SetInCurrentFile{41042, "SET %1 Already in Current Userfile!"};
constexpr ResText OneSetOnly{41043, "Only one SET # is allowed in a userfile!"};
// Here %1 is the typed set.
constexpr ResText SetInAnotherFile{41044, "SET %1 Already in Another Userfile!"};
constexpr ResText SelectAnotherSet{41045, "Please select a different SET number!"};
constexpr ResText AlreadyIn{40138, "PDF %1 Already in [%2]"};

constexpr ResText CountOfLines{40941, "%1 Lines"};
constexpr ResText NameInUse{1054, "File Already Exists with Given Name!"};

// The kinds of line list in an XML document.
constexpr ResText DIList{6669, "d-I-List"};
constexpr ResText PeakSearch{6067, "Peak Search"};
constexpr ResText MergedLines{6570, "MergedLines"};
constexpr ResText Reflections{6550, "Reflections"};

} // namespace kelo::Str
