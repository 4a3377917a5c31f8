/*
 * Converts the lengths of a print layout in place between centimetres and inches.
 */
#include "engine/core/settings/pagelengths.h"

namespace kelo {

void ConvertPageLengths(PrintLayoutRec& layout, PageUnit from, PageUnit to)
{
    if (from == to)
        return;
    constexpr float centimetresPerInch = 2.54F;
    // A margin of 1 inch becomes 2.54, and one of 5.08 cm becomes 2.
    const float factor = to == PageUnit::Centimetre ? centimetresPerInch : 1 / centimetresPerInch;
    PrintLayoutRec& p = layout;
    // Pointers, so that the fields themselves are scaled. A length that is not listed keeps its
    // old number under the new unit.
    for (float* distance :
         {&p.MarginLeft, &p.MarginTop, &p.MarginRight, &p.MarginBottom, &p.PaperWidth, &p.PaperHeight, &p.LineIDOffsetX,
          &p.LineIDOffsetY, &p.ScanIDOffsetX, &p.ScanIDOffsetY, &p.NoteLeft, &p.NoteTop, &p.RibbonHeight, &p.NoteWidth,
          &p.PrinterMarginX, &p.PrinterMarginY, &p.NoteDropDepth})
        *distance *= factor;
    for (float& gap : p.PrintGaps)
        gap *= factor;
}

} // namespace kelo
