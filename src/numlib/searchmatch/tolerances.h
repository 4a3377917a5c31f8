#pragma once

// How far a real specimen may differ from its card: the user's options as the priors of the statistical model.

#include "numlib/searchmatch/options.h"
#include "numlib/searchmatch/statistics.h"

namespace kelo::Sm {

struct Tolerances {
    explicit Tolerances(const Options& options);

    Prior Offset; // degrees 2-theta
    double MostOffset;
    Prior Strain; // ln(d / d(0)), the same in all directions
    double MostStrain;
    Prior Distortion; // the part of the strain that depends on the direction
    double Scatter;   // of single lines about the fitted cell, in ln d

    Prior Falloff;  // the power of sin(theta) by which slits, absorption and vibration tilt the intensities
    Prior Contrast; // of all weak lines together, in ln intensity
    Prior Texture;  // in ln intensity
    Prior FaceGain; // the gain of the one direction in which plates or needles lie, in ln intensity
    double Misfit;  // of single lines about all that, in ln intensity
    double LeastMisfit;
};

} // namespace kelo::Sm
