/*
 * Pairs of a number and an English text for the similar-file search: its summaries, the notes on
 * what was left out, and the status while thumbnails are made, with %1 to %3 standing for values
 * put in at run time.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText SimilarFilesChecked{41964, "%1 Similar Files (%2 Files and %3 Folders Checked)"};
constexpr ResText SimilarFilesAmong{41965, "%1 Similar Files among %2 Files in [%3]"};
constexpr ResText MakingThumbnail{40754, "Thumbnail - "};
constexpr ResText InvalidThumbnail{41966, "Invalid Thumbnail!"};
constexpr ResText FilesUncompared{88530, "%1 of Them Not Compared: No Thumbnail Could Be Read or Made"};
constexpr ResText FoldersBrokenOff{88531, "%1 Folder(s) Not Searched Whole: %2"};
constexpr ResText HitsFull{94930, "Stopped at %1 Similar Files: the Files and Folders After Them Were Not Checked"};
constexpr ResText HitsOfOtherAnode{94601, "%1 Hit(s) Scanned in Another Anode, Compared at the Angles of Their Peaks"};

} // namespace kelo::Str
