// Search/match: its parameters, the hits, and how the results window shows them.
#pragma once

#include "engine/model/cards.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdint>

namespace kelo {

constexpr int MaxSMHits = 500;

enum class ClassFilter { ExcludeNone, ExcludeUncommon, CommonOnly };
enum class SMFocus { MajorPhases, MinorPhases, TracePhases, ZoomWindow, PaintedPeaks };
enum class SMAnalysis { None, FactorAnalyze, AnalyzeAndTrim, RemainingPeaks };

/// In the order of the preset file.
struct SMParamsRec {
    static constexpr float WindowStep = 0.06f; // degrees 2-theta

    bool IgnoreOutsideFocus = false;
    bool FocusStrongestLine = false;
    ClassFilter ClassFilterMode = ClassFilter::ExcludeNone;
    bool SinglePhase = false;
    bool ExcludeDuplicates = true;
    bool ExcludeIsotypes = false;
    bool ApplyExclusions = false;
    bool ClassWeighting = true;
    bool PromoteFrequent = false;
    int FrequentPromotion = 25; // percent
    bool PromoteFiltered = false;
    int FilteredPromotion = 25; // percent
    bool UseFluorescence = false;
    int FOMCutoff = 50;
    int ColorFOMLimit = 10;
    int LowAngleAlert = 20; // percent
    bool ExcludeMetallic = false;
    bool DemoteExcessLines = true;
    int IntensityMatching = 5;  // 0 to 10
    int TwoThetaMatching = 5;   // 0 to 10
    int SolidSolutionRange = 0; // percent
    int MaxHits = 40;
    bool ExcludeDeleted = true;
    bool ExcludeICSD = true;
    bool ExcludeOrganics = true;
    std::array<std::int16_t, 7> Reserved{}; // carried through presets unchanged
    SMFocus SMInputMode = SMFocus::MajorPhases;
    int TwoThetaWindow = 2; // in WindowSteps
    bool FilmData = false;
    bool SevereOrientation = false;
    bool AutoMatchLines = true;
    int MinMatchLines = 3;
    SMAnalysis AnalysisAfterSM = SMAnalysis::None;
    bool UseChemFilter = false;
    bool UseColorFilter = false;
    bool UseCellFilter = false;
    bool UseDataFilter = false;
    bool UseStoichFilter = false;

    bool operator==(const SMParamsRec&) const = default;
};
inline SMParamsRec SMParams;

enum class SMRequest { Search = -1, None = 0, SearchHitList = 1 };
enum class SMToolbarPlace { Top, BetweenPanes, Bottom };
enum class SMListPlace { Bottom, Left, Right };

struct SMStateRec {
    SMRequest SMRunRequest = SMRequest::None;
    bool SMEraseHits = true; // a search starts a new list instead of adding to it
    int SMSortKey = 6;       // negative for the reverse order

    // The results window, in the order of the settings line "SMVW".
    bool ShowHighPane = true;
    bool SMHighFrame = true;
    bool ShowRibbons = true;
    bool ShowAxisScaling = true;
    SMToolbarPlace ToolbarPlace = SMToolbarPlace::BetweenPanes;
    bool SpotlightOn = false;
    bool ApplyLineScaling = true;
    bool ShowLineID = true;
    bool ShowLineHkl = false;
    bool ShowLineIntensity = false;
    bool VerticalFont = false;
    bool ShowMainOverlays = true;
    int LegendSide = 0; // 0 left, 1 right
    bool ToolbarLayout = true;
    bool SimulateChecked = false;
    SMListPlace HitListPlace = SMListPlace::Bottom;
    ColorRef SMHitColor = 0xFF0000;
    std::array<int, 2> SMPaneWidths{2550, 1680}; // twips; name and formula
    float SMPlotShare = 0.76f;
    float SMHighShare = 0.13f;
    float SMSetupSplit = 0;
    bool SMAcceptedList = false;
    bool SMShortColumns = false;
    bool SMClassColors = false;
    int HitListWidth = 3000; // twips
    float ListSplit = 0.5f;
    bool CardPaneSmall = false;
    int SpotWidth = 0; // 0 to 4

    bool ShowResidual = false; // not saved
    bool HitStateKept = false; // the last save of the hit state wrote it, so it can be restored; not saved
    /// Of each hit in the hit state, the pattern that it is kept from (CardEntry::KeptFrom), which the file does not
    /// hold; not saved.
    QStringList HitStateKeptFrom;
};
inline SMStateRec SMState;

/// The line-based search, in the order of the settings line "SMUS".
struct SMViewRec {
    static constexpr float WindowStep = 0.02f; // degrees 2-theta

    int IntensitySense = 5;
    int TwoThetaSense = 5;
    int MinMatches = 3;
    int FomCutoff = 40;
    int TopHits = 40;
    int ErrorWindow = 12; // in WindowSteps
    bool UseChemistry = false;

    int SortKey = 0; // not saved
};
inline SMViewRec SMView;

enum class ClassScheme { DataSource, PatternClass, CrystalSystem };

/// Colouring of card lists by classification, in the order of the settings line "PDF0".
struct CardClassesRec {
    static constexpr ColorRef Blue = 0xFF0000;
    static constexpr ColorRef Text = 0x80000008; // the system's window text

    bool ColorHits = false;
    ClassScheme HitClassMode = ClassScheme::DataSource;
    /// By DataSource; then common, intermediate, uncommon and calculated patterns.
    std::array<ColorRef, 10> KindColors{Blue, Text, Text, Text, Text, Blue, Text, Text, Text, Text};
    /// Cubic, hexagonal and trigonal, tetragonal, orthorhombic, monoclinic, triclinic.
    std::array<ColorRef, 6> SystemColors{Blue, Text, Text, Text, Text, Text};
};
inline CardClassesRec CardClasses;

inline NumberedList<CardEntry> SMHits;
inline int SMHitIndex = 0; // the selected one; 0 none

/// Hits taken out of the list when their similarity group was compacted.
inline NumberedList<CardEntry> HiddenHits;

inline int SMCheckedCount()
{
    return static_cast<int>(std::ranges::count_if(SMHits, &CardEntry::Checked));
}

} // namespace kelo
