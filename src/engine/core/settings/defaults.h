// What the reset buttons of single windows and pages restore. LoadDefaults (engine/model/globals.h) restores all.
// None of these notifies.
#pragma once

namespace kelo {

enum class PrefsPage { All, Display, Instrument, Report, Misc };
void DefaultsPrefs(PrefsPage page);

enum class SearchPages { All, General, Others };
void DefaultsSM6R(SearchPages pages);

enum class PrintPages { All, Page, Margins, Items, Styles };
/// Also empties the page's annotations, with PrintPages::All.
void DefaultsPrintLayout(PrintPages pages);
void DefaultsMetafileSize();

void DefaultsPEAK(); ///< The peak search.
void DefaultsBGFD(); ///< The background.
void DefaultsCSRM(); ///< The 2-theta calibration.
void DefaultsFITP(); ///< Profile fitting.
void DefaultsSCAN(); ///< The simulation.

} // namespace kelo
