// The settings of the smoothing filter.
#pragma once

namespace kelo {

enum class SmoothKind { WholePattern, PreservePeaks, BackgroundOnly, FirstDerivative, SecondDerivative };

struct SmoothSetRec {
    int SmoothWidth = 2; // 0..47: the filter's half-width is SmoothWidth + 2 points
    bool QuarticFilter = false;
    SmoothKind SmoothMode = SmoothKind::WholePattern;
    bool InvertDerivative = false;
    float PeakSigma = 3; // threshold of BackgroundOnly, in standard deviations of the counting noise
};

extern SmoothSetRec SmoothSet;

} // namespace kelo
