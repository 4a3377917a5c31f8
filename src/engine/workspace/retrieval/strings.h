#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText EraseExistingHits{40625, "Erase Existing PDF Hits"};
constexpr ResText NumberListKind{619, "PDF-# Listing"};
constexpr ResText KeloPrefix{831, "KELO: "};
constexpr ResText PartialHits{3012, "List Only Partial Hits = %1"};
constexpr ResText NotInIndex{3103, "PDF %1 not in Index Files"};
constexpr ResText PhaseId{3331, "Phase ID"};
constexpr ResText ChemicalFormula{3332, "Chemical Formula"};
constexpr ResText PdfNumber{3334, "PDF-#"};
constexpr ResText NoSimilarPhase{4307, "No Similar Phase Found!"};
constexpr ResText PrintCurrentList{40964, "Print the Current List?"};

} // namespace kelo::Str
