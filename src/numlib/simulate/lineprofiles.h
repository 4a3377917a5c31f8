#pragma once

// The sum of line profiles that makes a simulated pattern. Points are counted from 1.

#include "numlib/fit/peakshape.h"

#include <span>

namespace kelo {

struct SimulatedLine {
    int Phase = 0;      // overlay number, minus a hit number, or 0 when no phase scales it
    int PointIndex = 0; // the point nearest to the K-alpha-1 line
    int Ka2PointIndex = 0;
    float Height = 0;    // counts, before the phase's scale
    float TwoTheta = 0;  // degrees
    float WidthCoef = 0; // see WidthCoefficient
    float Offset = 0;    // point p lies p * step + Offset degrees from the K-alpha-1 line
    float Ka2Offset = 0;
    float Ka2WidthRatio = 1; // width of K-alpha-2 over that of K-alpha-1
};

/// What all lines of a simulation have in common.
struct LineProfileModel {
    PeakShape Shape;
    double StepSize = 0; // degrees
    bool Ka2 = false;
    double Ratio = 2; // intensity of K-alpha-1 over that of K-alpha-2
};

/// The sum of the lines of one phase at one point.
double CalcKPC(const LineProfileModel& model, std::span<const SimulatedLine> lines, int phase, int point);

/// Adds a line of the given height to a curve that starts with point 1, as far to each side as it adds a count.
void CalcLPC(const LineProfileModel& model, const SimulatedLine& line, double height, std::span<float> curve);

} // namespace kelo
