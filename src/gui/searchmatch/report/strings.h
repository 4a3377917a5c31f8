/*
 * Holds the texts of the phase report as compile-time constants in one namespace, each pairing a
 * number with its English wording, so that code can name a text instead of spelling it out. The
 * numbers do not rise from line to line, so a number used twice would not show at a glance.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText PhaseIdReport{40035, "Phase ID Report"};
constexpr ResText ClientGroup{40581, "Client Information:"};
constexpr ResText AnalystGroup{40582, "Analyst Information:"};
constexpr ResText PartyName{40583, "Name:"};
constexpr ResText PartyVoice{40584, "Voice:"};
constexpr ResText PartyFax{40585, "Fax:"};
constexpr ResText PartyMail{40586, "E-Mail:"};
constexpr ResText PartySample{40587, "Sample ID:"};
constexpr ResText PlotOnReportPage{40663, "Plot on Report Page"};
constexpr ResText ListPhasesOnPlot{40664, "List Phases on Plot"};
constexpr ResText PrintPdfCards{40665, "Print PDF Cards"};
constexpr ResText SMHitListing{4109, "S/M Hit Listing"};
constexpr ResText ExtendedReport{4973, "Peak ID Extended Report"};
constexpr ResText CompactReport{4974, "Peak ID Compact Report"};
constexpr ResText NoteTip{40666, "Notepad (Ctrl+D for Date, Ctrl+F/R for File/Report Note)"};
constexpr ResText FilterListTip{40641, "Press Delete Key to Remove One from the List"};
constexpr ResText SetupPrinterTip{555, "R>Setup Printer"};
constexpr ResText PhaseId{3331, "Phase ID"};
// %1 is the place of the count, so 3 phases read " (3 Phases on List)"; the leading space parts it
// from a text put before it.
constexpr ResText ReportPhaseCount{40667, " (%1 Phases on List)"};
constexpr ResText PdfNumber{3334, "PDF-#"};
constexpr ResText WeightPercent{1659, "Wt%"};
constexpr ResText Tag{40580, "Tag"};
constexpr ResText SaveCurrentReport{40668, "Save the Current Report?"};

} // namespace kelo::Str
