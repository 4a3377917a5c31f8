// Reference overlays: d-I lists drawn as sticks over the pattern.
#pragma once

#include "engine/model/cards.h"

#include <QRect>
#include <QString>

#include <array>
#include <vector>

namespace kelo {

constexpr int MaxOverlays = 99;
constexpr int MaxOverlayLines = 32000; // of all overlays together

enum class OverlayShown {
    Ticked = -1, // drawn with the others
    Hidden = 0,
    Current = 1, // not ticked, but drawn while it is the selected one
};

/// Bits of OverlayRec::LabelBits: what is written at each stick.
namespace StickLabel {
enum : int {
    PhaseID = 1,
    FileID = 2,
    DSpacing = 4,
    TwoTheta = 8,
    Intensity = 16,
    HKL = 32,
    Sequence = 64,
    LineMarker = 128
};
}

/// How much of a phase there is; shown as "?", "Major", "Minor", "Trace" and "Absnt".
enum class AmountTag { Unknown, Major, Minor, Trace, Absent };

struct OverlayRec {
    // Where it comes from: a card, or else a d-I file or a calculation.
    bool IsCard = false;
    CardId Id;
    QString Db;       // base name of the card's database
    QString FileName; // the d-I file, or the label of a calculated list
    QString Folder;   // of the d-I file
    QString Name;
    QString Formula;
    int MineralGroup = 0; // as in CardEntry

    std::vector<LineRec> Lines; // by falling d
    bool HasHKL = false;
    int ScaleBase = 100; // the line intensity that counts as 100 %

    // Corrections that fit the lines to the pattern.
    float Shift2T = 0; // degrees
    float IScale = 1;  // 1 = 100 %
    float DRatio = 1;  // d/d(0)
    CardSystem System = CardSystem::None;
    float CellEdge = 0;         // a, angstrom; tetragonal and higher systems only
    float AxialRatio2 = 0;      // (c/a) squared
    float AxialRatioChange = 1; // factor on AxialRatio2

    OverlayShown Shown = OverlayShown::Ticked;
    int LabelBits = StickLabel::LineMarker;
    ColorRef Color = 0;
    QRect LegendBox;      // as last drawn
    int LinesInRange = 0; // as last listed
    ListedAs Listed;      // its card, as a saved list gives it

    AmountTag Tag = AmountTag::Major;
    int CrystalSize = 0; // angstrom; 0 not determined
    int FitLines = 0;    // fitted profiles assigned to the phase
    bool IntStd = false; // it is the internal standard
    std::array<int, 3> MarchHKL{};
    float MarchCoef = 1;     // 1 = random orientation
    float RIR = 0;           // I/Ic
    float WtPct = 0;         // weight fraction, 0 to 1
    float WtVar = 0;         // its variance
    bool WtComputed = false; // the weight fraction came from a calculation rather than from the user
    float Density = 0;       // g/cm3
    float MAC = 0;           // mass absorption coefficient, cm2/g

    // The path of the pattern that the overlay was put on, once another pattern has been loaded and kept it; empty
    // while it is an overlay of the current pattern.
    QString KeptFrom;

    int LineCount() const { return static_cast<int>(Lines.size()); }
    bool IsShown() const { return Shown != OverlayShown::Hidden; }
    bool IsKept() const { return !KeptFrom.isEmpty(); }
};

inline NumberedList<OverlayRec> RefOverlay;
inline int OverlayIndex = 0; // the selected one; 0 none

inline int OverlayCount()
{
    return RefOverlay.Count();
}

} // namespace kelo
