#pragma once

// The crystallite sizes of the phases of a simulation.

#include <QString>

#include <optional>
#include <vector>

namespace kelo {

constexpr int LargestCommonSize = 2000; // Angstrom; of SimSettings
constexpr int LargestPhaseSize = 10000;

/// In Angstrom, of a size typed in the chosen unit. One too small to be real, such as that of ">1000", stands for none.
int TypedCrystalSize(double typed, int largest);

enum class PhaseSource { Overlays, SearchMatch };

/// A phase that takes part. It refers to its hit or overlay, and holds until their lists change.
struct SizedPhase {
    int* CrystalSize;
    QString Label;
    QString Caption;
    std::optional<float> StrongLineAngle;
};

std::vector<SizedPhase> SimulatedPhases(PhaseSource source);

enum class SizeEstimate { None, Common, PerPhase };

/// Gives each phase the size that the width of the peak at its strongest line implies. When no phase has such a peak,
/// SimSettings gets the size of the mean peak width.
SizeEstimate EstimateSizes(PhaseSource source);

/// One step of the common size or strain for `direction` +1 or -1, and back to none for 0. Return whether it changed.
bool StepCrystalSize(int direction);
bool StepStrain(int direction);

} // namespace kelo
