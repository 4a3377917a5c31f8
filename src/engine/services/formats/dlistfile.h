// d-I lists as text: the program's own listing (*.dsp), and the DUZO listing (*.aid).
#pragma once

#include "engine/model/overlays.h"

#include <QStringList>

#include <span>

namespace kelo {

/// The lines with the name, formula, RIR and intensity scale of `list`, at the current wavelength.
QStringList EncodeDList(const OverlayRec& list, std::span<const LineRec> lines);

/// The lines of a list that its reading left out.
struct DListLeftOut {
    int UnreadIntensities = 0; ///< whose intensity is no number
    int Beyond = 0;            ///< after the MaxCardLines lines that a list holds
};

/// Name, HasHKL, RIR and Lines: by falling d, at the current wavelength, with 100% as 10000. A line whose
/// intensity is no number is left out, and so are the lines after the first MaxCardLines; `leftOut` counts them.
/// Throws Error when the text holds no line.
OverlayRec DecodeDList(const QStringList& text, DListLeftOut& leftOut);

/// Whether the text begins as a list of either kind: by its second line.
bool IsDList(const QString& secondLine);

/// The strongest line gets the intensity `fullScale`, 100 or 999.
QStringList EncodeAidList(const QString& title, std::span<const LineRec> lines, int fullScale);

} // namespace kelo
