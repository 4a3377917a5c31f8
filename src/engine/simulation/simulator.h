#pragma once

// Turns lists of lines into a powder pattern, with the profile of SimSettings and the anode in use.

#include "engine/model/pattern.h"
#include "engine/model/reflections.h"
#include "numlib/simulate/lineprofiles.h"

namespace kelo {

/// The points on which a pattern is calculated.
struct SimGrid {
    float Start = 0; ///< degrees
    float Step = 0;
    int Points = 0;
    int FullScale = 0; ///< The counts of a full-scale line at scale 1.

    static SimGrid Of(const Pattern& scan) { return {scan.StartAngle, scan.StepSize, scan.NumPoints(), scan.MaxCount}; }
};

struct SimPhase {
    NumberedList<LineRec> Lines; ///< Element 0 has the angle of the full-scale line.
    int FullScale = 100;         ///< The intensity of that line.
    int CrystalSize = 0;         ///< Angstrom; 0 takes that of SimSettings.
    float Scale = 1;             ///< 0 means unset, and counts as 1.
};

/// The instrument's width, broadened by crystallite size and strain. Degrees.
float LineFWHM(float twoTheta, int crystalSize, float step);

class Simulator {
public:
    /// The pattern's angles are those of the lines less `zeroShift`.
    /// A wavelength without a doublet, as the user anode's or K-beta, has no K-alpha-2 companion to simulate.
    Simulator(SimGrid grid, float zeroShift);

    /// The pattern of a phase at scale 1 over the points from `first` (from 0) on, with its whole tails.
    std::vector<double> Shape(const SimPhase& phase, int first, int count) const;

    // These add to the curve, which starts at one count everywhere.
    void AddPhase(const SimPhase& phase);
    /// The background curve and the amorphous hump, as far as SimSettings asks for them.
    void AddBackgroundAndHump();
    void AddCountingNoise(float sigmas);

    std::vector<float>& Curve() { return m_curve; }
    CountArray Counts() const;

private:
    std::vector<SimulatedLine> BuildProfileLines(const SimPhase& phase) const;
    void Place(SimulatedLine& line) const;
    void AddAmorphousHump();

    SimGrid m_grid;
    float m_zeroShift;
    LineProfileModel m_model;
    std::vector<float> m_curve;
};

} // namespace kelo
