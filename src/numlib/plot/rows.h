#pragma once

// From counts to the rows of a plot, and back. Rows are twips and grow downwards.

namespace kelo {

enum class ScaleMode { Linear = 0, SquareRoot = 1, Logarithmic = 2 };

/// A count as the axis measures it. The sign is kept, and the logarithm of a count up to 1 is 0.
double ScaledCount(ScaleMode mode, double count);
double UnscaledCount(ScaleMode mode, double scaled);

/// row = Origin - PerUnit * ScaledCount(count)
struct RowScale {
    ScaleMode Mode = ScaleMode::Linear;
    double PerUnit = 1;
    double Origin = 0;
};

/// The room that is kept free below the base of an intensity axis and above its top.
constexpr double RowMargin = 15;

/// The scale that shows the counts from `base` to `top` in a plot of the given place and height.
RowScale CalcPScale(double plotTop, double plotHeight, ScaleMode mode, double base, double top);

double CalcRows(const RowScale& scale, double count);
double CountAtRow(const RowScale& scale, double row);

} // namespace kelo
