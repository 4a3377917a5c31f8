/*
 * Pairs resource numbers with the English texts of a reference card's labels, tabs and button
 * tips. A single ampersand marks the letter that Qt underlines as the shortcut.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText CopyToClipboard{161, "Copy to Clipboard"};
constexpr ResText RootOfI{634, "SQR(I)"};
constexpr ResText PhaseId{3331, "Phase ID"};
constexpr ResText ChemicalFormula{3332, "Chemical Formula"};
constexpr ResText PdfNumber{3334, "PDF-#"};
// The ampersand stands before the f, so this tab answers to F, while the Lines and PDF2 tabs
// answer to L and P. A new tab text needs a letter that none of these uses.
constexpr ResText ReferenceTab{40947, "Re&ference"};
constexpr ResText LinesTab{40948, "&Lines"};
constexpr ResText NoLinesTab{40949, "No Lines"};
constexpr ResText RecordsTab{40950, "&PDF2"};
constexpr ResText Cloned{40951, "Cloned"};
constexpr ResText CopyOrCloneTip{40952, "Copy to Clipboard (Ctrl=Clone View)"};
constexpr ResText SaveCardTip{40953, "Save Card as Text or XML"};
constexpr ResText PrintCardTip{40954, "L>Print Card | R>Setup Printer"};
constexpr ResText CardFontTip{40955, "Font Size to Print Card"};
constexpr ResText CardAnodeTip{40956, "Anode for the Angles of This Card"};
constexpr ResText CalcSpacingsTip{40957, "L>Calculate d-Spacings from PDF Cell | R>Replace in PDF Overlay"};
constexpr ResText StickPictureTip{40958, "Show or Hide the Stick Pattern"};
constexpr ResText FitWidthTip{40959, "Fit the Width to the Page"};
constexpr ResText RollOrHitsTip{40960, "L>Roll Up or Down | R>Show or Hide the Hit List"};

} // namespace kelo::Str
