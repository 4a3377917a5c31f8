// The settings of the graph of refined cells. Sizes are twips.
#pragma once

#include "engine/model/colorref.h"

#include <QString>

#include <array>

namespace kelo {

struct CellGraphAxis {
    bool Lock = false; // the range stays as set
    float Min = 0;
    float Max = 0;
    float Inc = 0; // the step of its ticks
};

enum class CellGraphFit { None, Linear, Parabolic };

struct CellGraphSeries {
    ColorRef Color = Colors::Black;
    bool Plotted = false;
    CellGraphFit FitKind = CellGraphFit::None;
    int Symbol = 1; // 0..9
    int Line = 0;   // 0 none, else a LineStyle + 1
    bool RightSide = false;
    bool ErrorBars = false;
    bool Weighted = true;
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
    /// a, b, c, c/a, volume and density.
    std::array<CellGraphSeries, 6> Series{
        {{Colors::Black}, {Colors::Blue}, {Colors::Green}, {Colors::Cyan}, {Colors::Red}, {Colors::Magenta}}};

    bool ListAboveGraph = true;
    int NameColumnWidth = 6000;
    int ListWidth = 1500;
    int ListHeight = 1500;
};

extern CellGraphRec CellGraphSet;

} // namespace kelo
