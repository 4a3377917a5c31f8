/*
 * Transforms the records in place by a radix-2 FFT: the values are copied out in bit-reversed
 * order, combined in passes of doubling length, and written back as floats. The work between is
 * done in double precision.
 */
#include "numlib/signal/fft.h"

#include <bit>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace kelo {

namespace {

using Complex = std::complex<double>;

// Counts upwards with the carry running from the highest bit down, so 8 records go to places 0, 4,
// 2, 6, 1, 5, 3, 7.
std::vector<Complex> InBitReversedOrder(std::span<const FFTRec> records)
{
    std::vector<Complex> values(records.size());
    std::size_t reversed = 0;
    for (const FFTRec& record : records) {
        values[reversed] = {record.Real, record.Imag};
        std::size_t bit = records.size() / 2;
        for (; reversed & bit; bit /= 2)
            reversed ^= bit;
        reversed |= bit;
    }
    return values;
}

// Cooley and Tukey, Math. Comp. 19 (1965) 297.
void Butterflies(std::vector<Complex>& values, double sign)
{
    // Each pass joins pairs of finished transforms of length half into one of twice that length,
    // which relies on the bit-reversed order.
    for (std::size_t half = 1; half < values.size(); half *= 2) {
        for (std::size_t k = 0; k < half; ++k) {
            const Complex twiddle = std::polar(1.0, sign * std::numbers::pi * double(k) / double(half));
            for (std::size_t i = k; i < values.size(); i += 2 * half) {
                const Complex odd = twiddle * values[i + half];
                values[i + half] = values[i] - odd;
                values[i] += odd;
            }
        }
    }
}

} // namespace

void CalcFFT(std::span<FFTRec> records, FFTDirection direction)
{
    // An empty span or a length that is not a power of two leaves the records untouched.
    if (!std::has_single_bit(records.size()))
        return;
    const bool forward = direction == FFTDirection::Forward;
    auto values = InBitReversedOrder(records);
    Butterflies(values, forward ? -1 : 1);
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Only the forward direction divides by the length, so forward and then inverse restores
        // the input up to rounding.
        const Complex value = forward ? values[i] / double(records.size()) : values[i];
        records[i].Real = static_cast<float>(value.real());
        records[i].Imag = static_cast<float>(value.imag());
        // This is the root of the modulus: 3+4i gives sqrt(5), about 2.24. Records in the upper
        // half, and all after an inverse transform, keep their old Magnitude.
        if (forward && i < records.size() / 2)
            records[i].Magnitude = static_cast<float>(std::sqrt(std::abs(value)));
    }
}

} // namespace kelo
