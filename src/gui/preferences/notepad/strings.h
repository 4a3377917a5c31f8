/*
 * Holds the texts of the notepad window, each pairing a number with its English wording. The two
 * note tips double as placeholders in the empty boxes.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText Notepad{40262, "Notepad"};
constexpr ResText PrivateNoteTip{40263, "Note not to be Included in Printouts"};
constexpr ResText PrintedNoteTip{40264, "Note to be Included in Printouts"};
constexpr ResText Read{40265, "&Read"};
constexpr ResText KindNote{40046, "Auto-Loadable Note"};
constexpr ResText InvalidNoteFile{40266, "Invalid Note File!"};
constexpr ResText SaveCurrentNotes{40267, "Save the Current Notes?"};

// Heads the group of check boxes named by the constants below. Their order on screen comes from
// PrintoutNames in the notepad's source, so moving a line here changes nothing there.
constexpr ResText IncludeNoteIn{40268, "Include Current Note in the Following Printouts:"};
constexpr ResText NotePatternPlot{40269, "XRD Pattern Plot"};
constexpr ResText PeakSearchReport{4950, "Peak Search Report"};
constexpr ResText NotePeakPaint{40031, "Peak Paint Report"};
constexpr ResText NoteCalibration{40270, "Calibration Report"};
constexpr ResText PhaseIdReport{40035, "Phase ID Report"};
constexpr ResText NoteQuantReport{40039, "RIR-Quant Report"};
constexpr ResText NoteQuantPlot{40271, "Quantitative Plot"};
constexpr ResText NoteStress{40042, "Residual Stress Report"};
constexpr ResText KindCellReport{40038, "Cell Refinement Report"};

} // namespace kelo::Str
