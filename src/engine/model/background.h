// The background of the current pattern: its settings, the points that define it and the curve through them.
#pragma once

#include "engine/model/pattern.h"
#include "platform/list.h"

#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace kelo {

constexpr int MaxBackgroundPoints = 180;

enum class BackgroundFunction { Linear, Parabolic, CubicSpline };

/// Whether the background or K-alpha-2 has been taken off the current pattern.
enum class Purge { Undone = -1, None = 0, Done = 1 };

struct BackSetRec {
    int SamplingWidth = 3; // degrees per sampled point, 1..6; 0 = an amorphous background
    bool AutoThreshold = true;
    float ThresholdSigma = 3; // standard deviations of the counting noise
    float DownShift = 0.2f;   // the curve is lowered by this times the root of the largest count
    bool StripKa2 = true;     // together with the removal of the background
    BackgroundFunction BackFunction = BackgroundFunction::CubicSpline;
    float RangeStart = 0; // degrees
    float RangeEnd = 0;

    // Results of the fit.
    std::array<float, 3> PolyCoef{}; // of the polynomial in 2-theta
    int NetArea = 0;                 // counts above the curve in the range
    float AreaRatio = 0;             // their share of all counts there

    Purge PurgeState = Purge::None;
    /// The point under the mouse in the zoom pane, -1 for none; 0 when idle.
    int BackPick = 0;
};

struct BackgroundPoint {
    float TwoTheta = 0; // degrees
    int Counts = 0;
    int FitCounts = 0; // the counts at the last fit; -1 marks an outlier of the polynomial fit
    int MarkerX = 0;   // pane coordinates as last drawn
    int MarkerY = 0;
    float Curvature = 0;     // spline: the second derivative here
    float CurvatureStep = 0; // spline: its change per degree up to the next point
    float Slope = 0;         // spline: the secant to the next point; polynomial: the fitted value

    bool operator==(const BackgroundPoint&) const = default;
};

extern BackSetRec BackSet;
/// Numbered from 1, in ascending 2-theta.
extern NumberedList<BackgroundPoint> BackgroundPoints;
/// One value per point of the current pattern; all 0 without a background.
extern CountArray BackgroundCurve;

/// The background that removals took from the counts of a pattern, and the pattern that it was taken from.
struct RemovedCurveRec {
    CountArray Curve;
    QString Path;
    float StartAngle = 0;
    float StepSize = 0;

    /// Taken from `scan` at its points as they are now.
    static RemovedCurveRec Of(CountArray curve, const Pattern& scan)
    {
        return {std::move(curve), scan.Path(), scan.StartAngle, scan.StepSize};
    }

    /// Whether it was taken from `scan` at its points as they are now.
    bool TakenFrom(const Pattern& scan) const
    {
        return Curve.Count() == scan.NumPoints() && Path == scan.Path() && StartAngle == scan.StartAngle &&
               StepSize == scan.StepSize;
    }
};

/// What was removed from the current pattern's counts while `BackSet.PurgeState` says that they are net of it.
extern RemovedCurveRec RemovedCurve;

/// Whether counts are net of a removed background, and of which.
struct PurgeRec {
    Purge State = Purge::None;
    RemovedCurveRec Removed;
};

/// That of the undo copy's counts, which an undo or a redo exchanges with the current pattern's; empty where unknown.
extern std::optional<PurgeRec> UndoCopyPurge;

/// What the undo copy's counts are to the current pattern's, where an operation took its background or K-alpha-2.
struct UndoCopyKindRec {
    bool Measured = false;       // they are the counts before the removal
    bool BackgroundKept = false; // the removal took K-alpha-2 alone, and left the background
    bool RestoresKa2 = false;    // they hold the K-alpha-2 that the removal took
};

extern UndoCopyKindRec UndoCopyKind;

} // namespace kelo
