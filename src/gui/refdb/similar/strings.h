/*
 * Holds the captions and tips for the similarity searches, for finding patterns by peak positions
 * and for listing pattern files. Each constant pairs a number with its English text. They share
 * the namespace kelo::Str with other string headers, so a name used here must not be defined in
 * another header that the same source includes. Being constexpr, they cost no start-up work and
 * depend on no order of initialisation.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText FindSimilarTitle{41967, "Find Similar Pattern Files with Thumbnails"};
constexpr ResText SimilarityLabel{49187, "Similarity:"};
constexpr ResText CloseMatch{1123, "Close Match"};
constexpr ResText CloserMatch{1124, "Closer Match"};
constexpr ResText ClosestMatch{1125, "Closest Match"};
// The ampersand marks the letter after it as the keyboard mnemonic. This caption and the two after
// it stand together in one menu, so their letters C, E and P have to stay different.
constexpr ResText HitsOfSameChemistry{4347, "Same &Chemistry"};
constexpr ResText SameElements{4348, "Same &Elements"};
constexpr ResText SimilarPearson{4349, "&Pearson Symbol"};
constexpr ResText FindByPeaks{49188, "Find Patterns by Peak Locations"};
constexpr ResText PeakRow1{49189, "Peak-1:"};
constexpr ResText PeakRow2{49190, "Peak-2:"};
constexpr ResText PeakRow3{49191, "Peak-3:"};
constexpr ResText AngleEquals{49192, "Angle ="};
constexpr ResText IntensityAbove{45130, "I% >"};
constexpr ResText Delta2T{6707, "Delta-2T"};
constexpr ResText PeakToNoiseRange{45131, "P/N:"};
constexpr ResText SearchOneFolder{45132, "Search One Folder"};
constexpr ResText SearchOneDrive{45133, "Search One Drive"};
constexpr ResText ListingFileTip{45134, "Listing File (*.sff) to Match Fewer Patterns"};
constexpr ResText SearchAllFiles{45135, "Search All Files"};
constexpr ResText BrowseListing{45136, "Browse the *.sff File"};
constexpr ResText KeywordTip{45137, "Matching Keyword in XRD Listing File"};
constexpr ResText AllKeywordTip{45138, "Check to List All Files with Matching Keyword"};
constexpr ResText TopHitsToList{40662, "Top Hits to List"};
constexpr ResText SaveMissesTip{45139, "Check to Save Mismatched Peaks in *.sfs File"};
constexpr ResText BufferThumbnailsTip{86112, "Check to Buffer Thumbnails from Network Source"};
constexpr ResText OverlayHighlighted{45140, "Overlay Highlighted Pattern in Zoom Window"};
constexpr ResText BrowseListingTip{40725, "Browse the Selected File"};
constexpr ResText Notepad{40262, "Notepad"};
constexpr ResText PhaseIdReport{40035, "Phase ID Report"};
constexpr ResText CopyListingTip{40724, "Copy Hit List to Clipboard"};
constexpr ResText SaveListTip{41030, "Save Hit List to a File"};
// The part after L> tells what a left click does, the part after R> what a right click does, so a
// change to either handler needs a change here.
constexpr ResText PrintHitListTip{45141, "L>Print Hit List | R>Printer Setup"};
constexpr ResText UnmatchedPeaksTip{45142, "List the Unmatched Peaks"};
constexpr ResText FindLegend{45143, "fm = Figure of Merit, n0 = # of Matching Peaks, n1/n2 = # of Mismatches"};
// %1 is a placeholder for text put in at run time, and a translation has to keep it.
constexpr ResText UnableToCreateThumbnail{40755, "Unable to Create Thumbnail - %1"};
constexpr ResText PeakToNoiseTip{40776, "Maximum Peak to Noise Ratio"};
constexpr ResText ShowThumbnailTip{40618, "Show or Hide Thumbnail"};
constexpr ResText MagnifyBrowseTip{45144, "L>Magnify | R>Browse"};
constexpr ResText ChooseFolderTip{45145, "L>Choose Folder | R>Default Folder"};
constexpr ResText PatternFileListing{850, "Pattern File Listing"};
constexpr ResText Overlay{40310, "&Overlay"};
constexpr ResText Browse{40764, "&Browse"};
constexpr ResText ThumbnailButton{45146, "&Thumbnail"};
constexpr ResText FolderButton{45147, "&Folder"};
// The leading space is part of the text: it parts this hint from the caption that it is appended
// to.
constexpr ResText EscToStop{30006, " (ESC to Stop)"};
constexpr ResText Mismatch{41968, "Mismatch"};

} // namespace kelo::Str
