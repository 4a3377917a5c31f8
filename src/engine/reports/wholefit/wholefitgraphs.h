// The result graphs of a whole pattern refinement: the R of its iterations, the weight fractions as a pie or as bars,
// and the FWHM of the phases against 2-theta. They draw through a Surface, so that the screen, the printer and the
// graphics files get the same picture.
#pragma once

#include "engine/model/wholefit.h"
#include "engine/surface/surface.h"

#include <optional>
#include <utility>
#include <vector>

namespace kelo {

enum class WholeFitGraph { RHistory = 0, Pies = 1, Bars = 2, Fwhm = 3 };

/// What the graphs show: the model with its weight fractions, and the round and R of every accepted iteration.
struct WholeFitGraphData {
    const WPFModel& Model;
    const std::vector<std::pair<int, double>>& RHistory;
    double ExpectedR = 0; // fraction
    /// How the last refinement ended; nothing while none has ended.
    std::optional<bool> Converged;
    /// The size of the lettering against its usual 9 points: that of the screen's text in a window.
    double TextScale = 1;
    /// By phase: a note after its name in the legend of the FWHM graph, such as its crystallite size.
    std::vector<QString> LegendNotes = {};
};

/// The frame of a graph in a pane of that size, with room for lettering of that scale.
QRectF WholeFitGraphBox(QSizeF size, double textScale = 1);

/// The accepted iteration, from 1, whose point of the R graph lies nearest to `x` (twips) in the frame `box` of a
/// graph of `count` iterations; nothing beside the points.
std::optional<int> RHistoryIterationAt(const QRectF& box, int count, Medium medium, double x);

void DrawWholeFitGraph(Surface& surface, const QRectF& box, WholeFitGraph graph, const WholeFitGraphData& data);

/// An entry of the weight-fraction graphs: the text, the fraction and the colour, last phase first, then the
/// amorphous part and the overlaid scans.
struct WeightEntry {
    QString Text;
    double Fraction = 0;
    QColor Color;
};
std::vector<WeightEntry> WeightEntries(const WPFModel& model);

} // namespace kelo
