#pragma once
// The work files of versions 3, 4 and 5. They hold no counts that can be used: their scans are read again from the
// files that they name.

#include "engine/model/annotations.h"
#include "engine/model/cards.h"
#include "engine/model/colortables.h"
#include "engine/model/fits.h"
#include "engine/model/notes.h"
#include "engine/model/peaks.h"
#include "engine/services/workfile/workfile.h"

#include <QStringList>

#include <optional>

namespace kelo {

struct OldWork {
    QStringList ScanFiles; // one for each scan, in the order of the peaks' tags; empty where the file names none
    float Wavelength = 0;  // angstrom, of the user anode; 0 when the file has none
    std::vector<CardId> Cards;
    NumberedList<PeakRec> Peaks;
    NumberedList<PaintRec> Paints;
    NumberedList<FitProfileRec> Profiles;
    PageAnnotationsRec Annotations;
    std::optional<PatternNotesRec> Notes;
    std::optional<DisplayColorSet> Colors;
};

/// `version` is K3, Z4 or G5. Throws Error.
OldWork DecodeOldWork(WorkVersion version, const QByteArray& bytes);

} // namespace kelo
