// The refined cells of many patterns, and the settings of their graph. Sizes are twips.
#pragma once

#include "engine/model/colorref.h"
#include "platform/list.h"

#include <QString>
#include <QStringList>

#include <array>

namespace kelo {

/// One point of the graph: the result of one cell refinement. Lengths are angstrom.
struct CellDataRec {
    bool Shown = false; // takes part in the graph, its ranges and its fits
    int CellSystem = 0; // a CrystalSystem code
    float SortKey = 0;  // of the last sort by a column
    float XValue = 0;   // what the analyst gives the point
    float FitY = 0;     // the value of the series being fitted
    float FitVar = 0;   // its variance
    std::array<float, 3> Abc{};
    std::array<float, 3> AbcEsd{}; // 0 for none
    float Volume = 0;              // cubic angstrom
    float Density = 0;             // g/cm^3
    float FitEsd = 0;              // of the refinement
    float Delta2T = 0;             // mean 2-theta residual, degrees
    float DeltaD = 0;              // mean d residual
    float FomN = 0;                // F(N)
    QString FileName;              // the file name without extension, "\" and the title

    bool operator==(const CellDataRec&) const = default;
};

/// Element 0 is the current pattern's cell; 1 and on the collected points.
extern NumberedList<CellDataRec> CellData;
/// The base name of the set in use; empty for none.
extern QString CellDataFile;
/// The point lines of that set whose figures are no numbers: they are not read, and a save writes them back as they
/// stand, for the analyst to mend.
extern QStringList CellDataUnread;

constexpr int MaxCellPoints = 32000;

struct CellGraphAxis {
    bool Lock = false; // the range stays as set
    float Min = 0;
    float Max = 0;
    float Inc = 0; // the step of its ticks
};

enum class CellGraphFit { None, Linear, Parabolic };

/// a, b, c, c/a, volume and density.
constexpr int CellSeriesCount = 6;

struct CellGraphSeries {
    ColorRef Color = Colors::Black;
    bool Plotted = false;
    CellGraphFit FitKind = CellGraphFit::None;
    int Symbol = 1;    // 0..9, a MarkerSymbol
    int LineStyle = 0; // 0 none, else a LineStyle + 1
    int YSide = 0;     // 0 left, 1 right
    bool ErrorBars = false;
    bool Weighted = true;
    std::array<float, 3> Coef{}; // of the fitted curve c0 + c1 x + c2 x^2
    std::array<float, 3> Var{};  // their variances
};

struct CellGraphRec {
    CellGraphRec();

    QString Title;
    QString XTitle;
    int TitleFontSize = 14; // points
    ColorRef TitleColor = Colors::LightBlue;
    int SymbolSize = 3; // pixels
    bool DecimalX = true;
    CellGraphAxis X;
    std::array<CellGraphAxis, 2> Y; // left and right
    std::array<CellGraphSeries, CellSeriesCount> Series{
        {{Colors::Black}, {Colors::Blue}, {Colors::Green}, {Colors::Cyan}, {Colors::Red}, {Colors::Magenta}}};

    bool ListAboveGraph = true;
    int NameColumnWidth = 6000;
    int ListWidth = 1500;
    int ListHeight = 1500;
};

extern CellGraphRec CellGraphSet;

} // namespace kelo
