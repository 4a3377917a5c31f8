// Peak files (*.pks): the search parameters, the peaks and the painted areas.
#pragma once

#include "engine/model/peaks.h"

#include <QString>

namespace kelo {

class Codec;

struct PeakFile {
    PeakHeaderRec Header;
    NumberedList<PeakRec> Peaks;
    NumberedList<PaintRec> Paints;
    /// The pattern that the peaks were found on, where they are listed for another; empty for the pattern's own.
    QString KeptFrom = {};
};

/// 100 bytes, with the counts of the lists that follow it.
void XferHeader(Codec& c, PeakHeaderRec& header, int& peakCount, int& paintCount);

void Xfer(Codec& c, PeakRec& peak);   // 52 bytes
void Xfer(Codec& c, PaintRec& paint); // 60 bytes

/// Without the tag, as other files embed them.
void XferPeaks(Codec& c, PeakHeaderRec& header, NumberedList<PeakRec>& peaks, NumberedList<PaintRec>& paints);

void Xfer(Codec& c, PeakFile& file);

} // namespace kelo
