/*
 * Holds the texts of the userfile manager: its column headings, its buttons with their tips, and
 * the dialog that imports older userfiles. An ampersand marks the mnemonic letter of a button. The
 * names share kelo::Str with other string headers and must not repeat one of theirs within the
 * same source.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText UserfileName{2900, "USERFILE"};
constexpr ResText ChemicalFormula{3332, "Chemical Formula"};
constexpr ResText PdfNumber{3334, "PDF-#"};
constexpr ResText Density{3340, "Density"};
constexpr ResText SpaceGroup{3342, "Space Group"};
constexpr ResText LineCount{3531, "#d/I"};
constexpr ResText UserfileManager{3800, "Userfile Manager for S/M"};
constexpr ResText ImportTitle{3820, "Import Userfiles Created before Kelo 6"};
// The import dialog offers these three in this order and works out the version from the position
// chosen, so first means 3 and last means 5.
constexpr ResText Kelo3Userfile{3821, "Kelo 3 Userfile"};
constexpr ResText Kelo4Userfile{3822, "Kelo 4 Userfile"};
constexpr ResText Kelo5Userfile{3823, "Kelo 5 Userfile"};
constexpr ResText CurrentUserfile{40211, "Current Userfile"};
constexpr ResText DeleteUserfile{40212, "&X"};
constexpr ResText AddOneTip{40213, "Add One PDF - Type PDF-# and Press Enter"};
constexpr ResText RenameTip{40214, "Rename Current Userfile"};
constexpr ResText Retrieve{40215, "&PDF..."};
constexpr ResText RetrieveTip{40216, "PDF Retrieval Dialog"};
constexpr ResText EditEntry{40217, "&Edit..."};
constexpr ResText EditTip{40218, "Edit Highlighted Phase"};
constexpr ResText SearchMatch{40219, "&S/M"};
constexpr ResText Card{40220, "&Card"};
constexpr ResText CardTip{40221, "Browse Highlighted Phase in Card View"};
constexpr ResText EraseTip{40222, "L>Erase Highlighted Phases | R>Clear List"};
constexpr ResText SaveTip{40223, "Save Current Phase List"};
constexpr ResText Import{40224, "&Import..."};

} // namespace kelo::Str
