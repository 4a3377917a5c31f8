// One step of the refinement's normal equations: within the bounds of the parameters and of the lines' shapes, and
// damped as the cycle asks.
#pragma once

#include "engine/wholefit/wpfstate.h"

#include <vector>

namespace kelo {

/// A linear limit on the shifts, by the refined index: the sum of coefficient times shift is Change.
struct ShiftLimit {
    std::vector<std::pair<std::size_t, double>> Terms;
    double Change = 0;
    bool OneStep = false; // how far one step goes, not a bound of the values
};

/// A step of normal equations within the bounds of the parameters and of the lines' shapes: a slot whose trial value
/// a bound cuts is held at the shift the bound allows, a term that would take a line's shape beyond its bounds, or a
/// lattice that would move a line by more than its width, moves as far as they allow, and the others are solved
/// again under those limits, so that a cut step does not stop them or drag them off their least-squares shifts. Fills
/// the shifts, the trial values and `Held`.
struct BoundedStep {
    std::vector<double> Shifts;
    /// The least-squares shifts within the bounds alone, before the step was cut to what one step of the equations
    /// reaches: the shift tests judge these.
    std::vector<double> Judged;
    std::vector<double> Inverse; // of the equations without the limits, n by n
    std::vector<unsigned char> Held;
    /// The share of the step that the limits left to which they shortened it where they could not all be met at once;
    /// the shift tests judge the step before that.
    double Share = 1;

    /// False for a singular matrix.
    bool Solve(const WPFState& state, int iteration, const std::vector<double>& matrix, const std::vector<double>& rhs,
               std::vector<double>& trial);

    /// Whether every slot that no bound holds has a shift within `eps` times its ESD, the inverse scaled by the
    /// goodness of fit `g`.
    bool WithinEps(double eps, double g) const;

private:
    void JudgeUnderBounds(const std::vector<double>& matrix, const std::vector<double>& rhs,
                          const std::vector<ShiftLimit>& limits);
};

/// The fall of the weighted sum of squares that the undamped equations foretell for the shifts: 2 b.x - x.A.x.
double ForetoldFall(const NormalSums& sums, const std::vector<double>& shifts);

/// Adds to `curvature` (n by n) the curvature that the sum of squares showed along `shifts` beyond what the equations
/// `sums` foretold: a rank-one term along the step, so that the equations with it foretell the rise `rise` of the sum
/// that the step gave. The Gauss-Newton matrix leaves out the curvature of the calculated counts themselves, which
/// dominates where the fit's residuals are not small and the terms trade against one another. False, and nothing
/// added, when the sum curved no more steeply than foretold.
bool AddStepCurvature(const NormalSums& sums, const std::vector<double>& shifts, double rise,
                      std::vector<double>& curvature);

/// The equations of `from` with their diagonal raised by 10 to the power `level`.
void Damp(const NormalSums& from, int level, std::vector<double>& matrix, std::vector<double>& rhs);

} // namespace kelo
