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

struct WPFData;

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
    /// The pattern of the fit: with it the FWHM graph shows the individual widths of the phases that have them.
    const WPFData* Data = nullptr;
    /// The top left corner of the area that the graph is drawn in, where the legend of the weights begins.
    QPointF Corner = {};
    /// How far the user has moved the pie from its place (twips).
    QPointF PieShift = {};
    /// The legend of the FWHM graph as a line sample and the name, without the note: that of a printed page.
    bool LineLegend = false;
    /// Where the caption under the R graph is centred (twips): on a printed page, under the middle of the R graph's
    /// part of the band, axis margin included. Else under the middle of the frame.
    std::optional<double> CaptionCentre = {};
};

/// The name of a phase in the legends: that of a structure database entry before its first "," or " -"; else the
/// formula when it is shorter than the name or than 32 characters; 25 characters and "..." when that is longer.
QString PhaseShortName(const WPFPhase& phase);

/// The frame of a graph in a pane of that size, with room for lettering of that scale.
QRectF WholeFitGraphBox(QSizeF size, double textScale = 1);

/// The accepted iteration, from 1, whose point of the R graph lies nearest to `x` (twips) in the frame `box` of a
/// graph of `count` iterations; nothing beside the points.
std::optional<int> RHistoryIterationAt(const QRectF& box, int count, Medium medium, double x);

void DrawWholeFitGraph(Surface& surface, const QRectF& box, WholeFitGraph graph, const WholeFitGraphData& data);

/// An entry of the weight-fraction graphs: the text, the fraction and the colour, last phase first, then the
/// amorphous part and the overlaid scans. `Pen` is whose colour it has: a phase from 0, the amorphous part -1,
/// overlaid scan -2 - Pen.
struct WeightEntry {
    QString Text;
    double Fraction = 0;
    QColor Color;
    int Pen = 0;
};
std::vector<WeightEntry> WeightEntries(const WPFModel& model);

/// The pen of the legend row under `at` in a weight graph drawn from `corner`: a click on its colour box.
std::optional<int> WeightLegendPenAt(const WPFModel& model, QPointF corner, double textScale, QPointF at);

/// The pie of the weights in the frame `box` of an area of `size`: its centre, moved by `shift` but kept inside
/// the area (the shift that does so), and its horizontal radius; the vertical one is PieAspect of that.
constexpr double PieAspect = 0.45;
struct PieGeometry {
    QPointF Centre;
    QPointF Shift;
    double Radius = 0;
};
PieGeometry WholeFitPie(const QRectF& box, QSizeF size, QPointF shift);
/// Whether a point lies on the pie's top, where it can be taken and moved.
bool OnPie(const PieGeometry& pie, QPointF at);

/// The FWHM axis of the FWHM graph: its lowest and highest FWHM (degrees); nothing without a range to show.
std::optional<std::pair<double, double>> FwhmGraphRange(const WPFModel& model, const WPFData* data);

} // namespace kelo
