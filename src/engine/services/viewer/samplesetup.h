#pragma once

// Filling in a foreign-ASCII definition from what the user has marked in a sample file.

#include "engine/model/asciidefs.h"

#include <QString>

namespace kelo {

/// The caret, or the start of the selection. Lines and columns count from 1.
struct SampleMark {
    int Line = 1;
    int Column = 1;
    QString Selected;

    int Width() const;
};

/// For the viewer's caption: "  @L#=3, C#=1, W#=0".
QString CursorInfo(const SampleMark& mark);

/// A short selection that is no number becomes the item's keyword; for the scan ID, only with Ctrl held. Anything else
/// gives its position.
void SetHeaderItem(AsciiDefRec& definition, AsciiItem item, const SampleMark& mark);
/// By keyword or by line, in the same way.
void SetDataStart(AsciiDefRec& definition, const SampleMark& mark);
void SetFirstDataPoint(AsciiDefRec& definition, const SampleMark& mark);
/// Counts the numbers in the selection.
void SetPointsPerLine(AsciiDefRec& definition, const SampleMark& mark);
void SetThetaField(AsciiDefRec& definition, const SampleMark& mark);

} // namespace kelo
