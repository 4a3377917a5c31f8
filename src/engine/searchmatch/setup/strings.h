/*
 * Texts of the search setup, each with its resource number and English wording. The marks and
 * notes that start with a blank are made to follow a name.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText GroupAllSubfiles{40626, "All Subfiles (No Deleted)"};
constexpr ResText GroupInorganics{40627, "PDF & ICSD Inorganics"};
constexpr ResText GroupMinerals{40628, "PDF & ICSD Minerals"};
constexpr ResText UserfileMark{40130, " (Userfile)"};
constexpr ResText IncompleteMark{40131, " (*Incomplete)"};
constexpr ResText NoteIcddCalc{40629, " (ICDD-Calc)"};
constexpr ResText NoteKeloCalc{40630, " (Kelo-Calc)"};
constexpr ResText PhaseId{3331, "Phase ID"};
constexpr ResText PdfNumber{3334, "PDF-#"};
constexpr ResText SearchTabHits{4053, "&Hits"};
constexpr ResText SMHitListing{4109, "S/M Hit Listing"};
// Also the heading line of the duplicate group files; reading skips that line, so its wording may
// change.
constexpr ResText ExcludeDuplicatePhases{4029, "Exclude Duplicate Phases"};
constexpr ResText TooManyRequired{40631, "Maximum 6 elements can be required!"};
constexpr ResText AllIsNoFilter{40632, "<Possible All> is equivalent to no filter!"};

} // namespace kelo::Str
