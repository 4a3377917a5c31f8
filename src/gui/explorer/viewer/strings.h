/*
 * Holds the viewer's captions, tips and messages, each as a number paired with its English text. A
 * %1 marks the place where a value is put in, and a single & stands before the letter that becomes
 * the access key.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// The buttons
constexpr ResText PrintViewTip{40230, "L>Print (Ctrl=1st Page Only) | R>Setup Printer"};
constexpr ResText HexView{40231, "Hex View"};
constexpr ResText LineWrap{40232, "Line Wrap ="};
constexpr ResText SetupMenuTip{40233, "Click Here for Setup Menu"};
constexpr ResText Clear{40234, "&Clear"};
constexpr ResText EmailLog{40235, "&Email..."};
constexpr ResText OtherEndTip{40236, "Begin/End-Of-File (Ctrl+PageUp/Dn: Prior/Next 32K Block)"};

// Finding and replacing
constexpr ResText FindTip{40237, "Find (F3=Next)"};
constexpr ResText CaseSensitive{40238, "Case Sensitive"};
constexpr ResText EndOfFileSearch{40239, "End of File Search!"};
constexpr ResText ReplaceAllTip{40240, "Replace All"};
constexpr ResText ReplaceBytes{40241, "Replace:"};
constexpr ResText WithBytes{40242, "With:"};

// Loading and saving
constexpr ResText CopyToClipboard{161, "Copy to Clipboard"};
// One of three texts here whose numbers lie outside the run from 40230 to 40261. Apart from these
// three, the numbers rise by one from each text to the next.
constexpr ResText UnableToSave{30133, "Unable to Save - %1"};
constexpr ResText ErrorLogSubject{31017, "Error Log"};
constexpr ResText BrowseClipboard{40243, "Browse &Clipboard..."};
constexpr ResText AbnormalLineBreaks{40244, "File Contains Abnormal Line Break Characters!"};
constexpr ResText OriginalData{40245, "Original Data"};
constexpr ResText AlterFileContent{40246, "Alter File Content [%1]"};
constexpr ResText DiscardChanges{40247, "Close without Saving the Changes?"};
constexpr ResText ClearTheFile{40248, "Clear the File - Proceed?"};

// The set-up menu
constexpr ResText SetScanId{40249, "Set Scan &ID"};
// The access keys of the set-up menu all differ, so a new caption needs a letter that is still
// free.
constexpr ResText SetStartAngle{40250, "Set Start &Angle"};
constexpr ResText SetFinalAngle{40251, "Set &Final Angle"};
constexpr ResText SetStepAngle{40252, "Set &Step Angle"};
constexpr ResText SetDwellTime{40253, "Set Dwell &Time"};
constexpr ResText SetAnode{40254, "Set &X-ray Anode"};
constexpr ResText SetWavelength{40255, "Set &Wavelength"};
constexpr ResText SetDataCount{40256, "Set Data &Count"};
// The doubled && shows as one plain ampersand, while the & before Date marks the access key.
constexpr ResText SetDateTime{40257, "Set &Date && Time"};
constexpr ResText SetDataStart{40258, "Set Data Starting"};
constexpr ResText SetFirstPoint{40259, "Set &1st Data Point"};
constexpr ResText SetPointsPerLine{40260, "Set Data Points/&Line"};
constexpr ResText SetThetaField{40261, "Set Theta Field"};

} // namespace kelo::Str
