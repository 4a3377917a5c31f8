// The options of the quantitative analysis and its charts. Sizes are twips.
#pragma once

#include "engine/model/colorref.h"

#include <QString>

#include <array>

namespace kelo {

enum class QuantMeasure { Area, Height };

enum class QuantChart { Pies, Bars };

/// A window with a list and a plot.
struct QuantSplitters {
    int PaneWidth = 3600;
    int ListHeight = 900;
};

struct QuantSetupRec {
    QuantSetupRec();

    QuantMeasure PeakMeasure = QuantMeasure::Area;
    bool Brindley = false;  // correct for particle absorption
    float ParticleSize = 5; // microns

    // The chart.
    QuantChart ChartKind = QuantChart::Pies;
    bool Chart3D = true;
    bool LabelPies = true;
    bool NamePies = true;
    bool ShortLegends = false;
    bool ShowWtPct = true;
    bool ShowWtNorm = false;
    bool ShowVolPct = false;
    bool ShowPalette = true;
    float PieTilt = 0.7f; // height over width
    float Depth3D = 0.1f;
    int ShadeLevel = 5; // 0..10
    float ScreenScale = 1;
    std::array<ColorRef, 17> SliceColors; // "Others + Amorphous", then the phases; NoColor takes the overlay's

    // The report.
    QString QuantTitle;
    int TitleSize = 15; // points
    ColorRef TitleColor = Colors::LightBlue;
    bool PrintGraph = true;
    bool PrintPeaks = true;
    bool PrintLines = true;
    float ReportScale = 1;
    int GraphMargin = 0;

    // The calibration curves.
    bool IntLine = false;      // the internal-standard line has an intercept
    bool ExtParabolic = false; // the external-standard curve is a parabola
    bool ExtZero = true;       // it goes through the origin
    QString ExtAxisCaption;
    float ErrorBarSigmas = 1;
    bool HideDots = false;
    bool HideCross = false;
    bool ListAbovePlot = true;

    int QuantColWidth = 1500;
    QuantSplitters QuantWindow{1500, 1200};
    QuantSplitters InternalWindow;
    QuantSplitters ExternalWindow;
    QuantSplitters SpikingWindow;
};

extern QuantSetupRec QuantSetup;

} // namespace kelo
