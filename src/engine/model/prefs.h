// The general preferences, grouped as the pages of the preferences dialog group them.
#pragma once

#include "engine/model/anodes.h"
#include "engine/model/colorref.h"
#include "engine/model/printlayout.h"

#include <QString>

#include <array>

namespace kelo {

enum class LengthUnit { Angstrom, Nanometre };

enum class PageUnit { Inch, Centimetre };

enum class Dispersion {
    Energy,     // energies and wavelengths belong to the fixed angle EdxAngle
    Wavelength, // 2-theta is the angle of an analyser crystal of spacing WdxDSpacing
};

/// The fixed angle and the analyser's spacing that the axes and the settings file keep; others stand for the defaults.
constexpr float LeastEdxAngle = 1;        // degrees
constexpr float GreatestEdxAngle = 90;    // degrees
constexpr float LeastWdxDSpacing = 1;     // Angstrom
constexpr float GreatestWdxDSpacing = 10; // Angstrom

enum class AutoLoad { None, LastFile, MostRecentFile };

enum class LogKind { Off, PerUser, PerPattern, Daily, Weekly, Monthly, Yearly };

enum class ImageFormat { Metafile, Xml, Bitmap, Jpeg };

enum class MergeRule { Average, Maximum, Summation };

/// The decimals that lists and reports show.
struct DecimalPlacesRec {
    int TwoTheta = 3;
    int DSpacing = 4;
    int Intensity = 1;
    int Percent = 1;
    int Fwhm = 3;
    int Rir = 2; // also weight percent
};

struct PageLayoutRec {
    int FontSize = 9;                                // points
    std::array<int, 4> Margins{1200, 900, 900, 900}; // twips: left, right, top, bottom
};

struct PrefsRec {
    // Display.
    bool AutoHideOverlayBar = false;
    bool PeaksInFullPane = true;      // the overview pane draws peaks and reference lines too
    bool OverlayVariableSlit = false; // reference lines have their variable-slit intensities
    bool KeepOverlays = true;         // reference overlays survive a new pattern
    bool HklParentheses = true;       // Miller indices in one "(hkl)" column
    bool OpaqueZoomBox = true;
    bool RubberbandToAxis = true;
    bool ReversePan = false;
    bool SameOverlayColors = false; // overlays are printed in their screen colours
    bool ListGridLines = false;
    bool TackNewOverlays = false;
    bool ScaleNewOverlays = true;
    bool LeftButtonPan = false; // exchanges the mouse buttons of the zoom pane
    bool LongCrosshair = false; // with the coordinates beside the pointer
    bool ResultMarkColors = false;
    bool KeepAnnotations = false;
    int ZoomPanSpeed = 1;    // 0 fast..3 slow: the pause of an animation step, in 5 ms
    int SpeedLevel = 2;      // 0..3, of the zoom tool panel
    int PanPercent = 10;     // of the view's width, for one step of the wheel
    int SymbolSize = 1;      // 0..4
    int StickWidth = 0;      // pixels - 1, of reference lines and peak markers
    int TraceWidth = 0;      // pixels - 1, of scan curves
    int StickScale = 2;      // height of short reference lines, percent of the plot
    int LargeViewColors = 0; // colour scheme of the enlarged view, 0..2
    LengthUnit DSpacingUnit = LengthUnit::Angstrom;
    LengthUnit SizeUnit = LengthUnit::Angstrom; // of crystallite sizes

    // Instrument.
    bool ForceAnode = false; // a loaded pattern takes the current anode instead of its own
    AnodeLine WaveLine = AnodeLine::KAlpha1;
    int DefaultKV = 0;
    int DefaultMA = 0;
    Dispersion DispersiveMode = Dispersion::Energy;
    float EdxAngle = 20;        // theta, degrees, 1..90
    float WdxDSpacing = 2.013f; // Angstrom, 1..10
    bool AutoDeadTime = false;
    float DeadTime = 0;    // microseconds
    float GonioRadius = 0; // mm; unknown below 50
    QString GonioName;
    bool FwhmTanAxis = false; // new instrument FWHM curves are polynomials in tan(theta)

    // Reports.
    bool PrintZoomView = true;
    bool ColorPrint = false;
    bool PaintHeader = true;
    bool PrintLines = true;
    bool PrintFootnote = true;
    bool PrintWatermark = false;
    bool TabDelimited = false;
    float AreaWidthFactor = 0.85f; // FWHM over integral breadth
    float ScherrerK = 0.9f;
    DecimalPlacesRec DecimalPlaces;
    int TextOffset = 0;    // printer pixels, vertical
    int LabelOffset = -60; // a further offset for double-byte fonts
    PageOrientation ReportOrientation = PageOrientation::Portrait;
    int PrintCopies = 1;
    PageUnit PageUnits = PageUnit::Inch;
    std::array<PageLayoutRec, 2> PageLayout; // by PageOrientation
    ColorRef ReportTitleColor = Colors::LightBlue;
    ColorRef HeaderPaintColor = MakeRgb(192, 220, 192);
    ColorRef PeakPaintColor = Colors::Magenta;
    FillStyle PeakPaintFill = FillStyle::Solid;
    bool HideCentroidRows = false; // of a painted area's info box
    bool HideCountRows = false;

    // Miscellaneous.
    bool PromptSave = false;
    bool OutputToDataFolder = true; // output files go to the pattern's own folder
    bool XmlAsciiData = false;
    int XmlPointsPerTag = 10; // 0 = all in one
    bool SaveWorkOnExit = false;
    bool ConfirmOption = true; // ask before work is erased
    bool SaveCompanions = true;
    bool CopyNetworkFiles = false;
    bool SaveReportOnPrint = true;
    bool UseRecycleBin = true;
    bool VerticalLettering = false; // turned texts read top-down, in the font's vertical form
    AutoLoad AutoLoadMode = AutoLoad::LastFile;
    LogKind LogMode = LogKind::Off;
    bool LogNoTimeStamp = false;
    bool LogDateOnly = false; // time stamps, also those of reports, have no time of day
    int MarkerHeight = 1;     // tick of the vertical marker, percent of the pane
    int PlotFontSize = 9;     // points
    float NoiseSigma = 2;     // noise of redrawn data, in standard deviations
    ImageFormat ImageKind = ImageFormat::Metafile;
    MergeRule MergeMode = MergeRule::Average;
    QString SiteName;

    PageLayoutRec& CurrentPageLayout() { return PageLayout.at(static_cast<std::size_t>(ReportOrientation)); }
};

extern PrefsRec Prefs;

/// The fixed angle and the analyser's spacing as the axes draw them: the default stands for a value out of range.
float FixedEdxAngle();
float AnalyserDSpacing();

} // namespace kelo
