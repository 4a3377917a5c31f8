#pragma once

// Crystallite size and strain from the widths of the fitted profiles. Without the instrument's width, the sample's
// broadening FW(S) cos θ against sin θ is a line: its intercept gives the size by Scherrer's equation, a quarter of
// its slope the strain. Points far from the line are rejected, and the line fitted again, until none is. When the
// instrument's curve was measured on the same peaks, those that it left out as outliers are not points of the fit.

#include <QString>

#include <vector>

namespace kelo {

struct SizePoint {
    int Profile = 0;     // the number of the fitted profile
    double X = 0;        // sin θ
    double Y = 0;        // FW(S) cos θ, radians
    double Variance = 0; // of Y; 0 for a profile without variances
    bool Used = false;   // a point of the fit: broadened, not rejected, and of a width that the curve in use stands for
};

struct SizeStrainFit {
    int FitPhase = 0;              // the overlay whose profiles were taken; 0 for those of no phase
    std::vector<SizePoint> Points; // every usable profile, in their order
    double XMin = 0;               // the ranges of the plot; XMax 0 when there is nothing to plot
    double XMax = 0;
    double YMin = 0;
    double YMax = 0;
    double Intercept = 0;
    double Slope = 0;
    double InterceptEsd = 0;
    double SlopeEsd = 0;
    double Correlation = 1;
    double FitEsd = 0; // of the used points about the line, radians
    int Fitted = 0;    // points in the weighted sums
    int Terms = 0;     // of the line fitted: 2 for a free line, 1 for one through the origin or a level one

    bool HasPoints() const { return XMax > 0; }
    bool HasLine() const { return Intercept != 0 || Slope != 0; }
    double Size() const; // in the unit of the preferences; 0 without an intercept
    double SizeEsd() const;

    // The five panels of the window's status bar, empty when there is nothing to fit.
    QString SizeText;
    QString StrainText;
    QString EsdText;
    QString CorrelationText;
    QString PhaseText;
    // What makes the result doubtful: no line at all, one line alone or lines at one angle alone for size and strain,
    // no point to spare for the terms of the line, a size below 0, a line whose widths show no size, strong lines that
    // are all left out, points at no line of the phase, points where the instrument's curve gives no width, or a curve
    // of the other measure of width. Empty when there is nothing to say.
    QString Warning;
};

/// The peak is significant and belongs to the phase in analysis.
bool IsUsablePeak(int profile, int fitPhase);

/// The selected reference overlay when any profile is assigned to it, else 0.
int SizeFitPhase();

/// x, y and the variance of y of one profile; y is 0 when it is not broader than the instrument.
SizePoint SizePointOf(int profile);

/// The whole fit, with its rejections and texts.
SizeStrainFit FitSizeStrain();

/// "* Fit Size/Strain: XS(Å) = 500 (1), Strain(%) = 0.100(0.0010), ESD of Fit = 0.00000, LC = 1.000".
QString SizeSummaryText(const SizeStrainFit& fit);

/// The title box's text, or the default title.
QString SizeGraphTitle(const QString& title);

/// The fit models, as the window lists them.
QStringList SizeFitModeNames();

} // namespace kelo
