#pragma once

// The fast Fourier transform.

#include <span>

namespace kelo {

struct FFTRec {
    float Real = 0;
    float Imag = 0;
    float Magnitude = 0; // the square root of the modulus, which is what the spectrum shows
};

enum class FFTDirection { Forward, Inverse };

/// Transforms the records in place; their number must be a power of two, else nothing happens.
/// Forward divides by that number and sets Magnitude in the first half; Inverse undoes it.
void CalcFFT(std::span<FFTRec> records, FFTDirection direction);

} // namespace kelo
