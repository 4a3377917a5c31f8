/*
 * Puts the global settings records back to the values that their types give a fresh object, one
 * window or page at a time. Two templates do most of the work: Restore resets the members named,
 * RestoreAllBut resets everything else. Where a record is shared by several pages, each function
 * names its own part and leaves the rest alone. The page functions read Prefs.PageUnits to choose
 * between the record's own lengths and the figures for centimetres, so the unit must be settled
 * before they run.
 */
#include "engine/core/settings/defaults.h"

#include "engine/core/settings/pagelengths.h"
#include "engine/model/annotations.h"
#include "engine/model/background.h"
#include "engine/model/calibration.h"
#include "engine/model/colortables.h"
#include "engine/model/fits.h"
#include "engine/model/installationowner.h"
#include "engine/model/instrument.h"
#include "engine/model/mainlayout.h"
#include "engine/model/openoptions.h"
#include "engine/model/peaks.h"
#include "engine/model/prefs.h"
#include "engine/model/printlayout.h"
#include "engine/model/refdatabases.h"
#include "engine/model/searchmatch.h"
#include "engine/model/simsettings.h"
#include "engine/model/structurecolors.h"

#include <array>
#include <utility>

namespace kelo {
namespace {

/// Gives these members of a record their defaults.
template <class Record, class... Members>
void Restore(Record& record, Members Record::*... members)
{
    // A member added to the record later stays untouched here until a caller names it.
    const Record fresh{};
    ((record.*members = fresh.*members), ...);
}

/// Gives a record its defaults, but for these members.
template <class Record, class... Members>
void RestoreAllBut(Record& record, Members Record::*... members)
{
    // The whole record is reset first and the named members are copied back from the old one. A
    // member added later is therefore reset unless a caller names it, the reverse of Restore.
    const Record old = std::exchange(record, {});
    ((record.*members = old.*members), ...);
}

void DefaultsDisplayPage()
{
    using R = PrefsRec;
    Restore(Prefs, &R::RubberbandToAxis, &R::KeepOverlays, &R::ZoomPanSpeed, &R::OverlayVariableSlit,
            &R::VerticalLettering, &R::ListGridLines, &R::LeftButtonPan, &R::OpaqueZoomBox, &R::PeaksInFullPane,
            &R::ReversePan, &R::AutoHideOverlayBar, &R::SameOverlayColors, &R::KeepAnnotations, &R::TackNewOverlays,
            &R::ScaleNewOverlays, &R::SymbolSize, &R::HklParentheses, &R::TraceWidth, &R::ResultMarkColors);
    Restore(MainLayout, &MainLayoutRec::ShowYAxis);
    using C = WindowColorSet;
    // The fade settings are kept, even with PrefsPage::All, since no other function here touches
    // WindowColors.
    RestoreAllBut(WindowColors, &C::PatternFade, &C::TopFade, &C::FadeHorizontal, &C::FadeColor1, &C::FadeColor2);
}

void DefaultsInstrumentPage()
{
    using R = PrefsRec;
    Restore(Prefs, &R::WaveLine, &R::DefaultKV, &R::DefaultMA, &R::FwhmTanAxis, &R::ForceAnode, &R::DispersiveMode,
            &R::EdxAngle, &R::WdxDSpacing, &R::DeadTime, &R::AutoDeadTime, &R::GonioRadius);
    // These two lie outside Prefs and are shared with DefaultsSCAN: resetting the simulation
    // changes them for the instrument page as well, and the reverse.
    FwhmCurveIndex = 0;
    ConstantFWHM = DefaultConstantFWHM;
}

void DefaultsReportPage()
{
    using R = PrefsRec;
    Restore(Prefs, &R::PrintZoomView, &R::LabelOffset, &R::TabDelimited, &R::PeakPaintFill, &R::PeakPaintColor,
            &R::DecimalPlaces, &R::PageLayout, &R::PrintWatermark, &R::ColorPrint, &R::PrintLines, &R::TextOffset,
            &R::ReportOrientation, &R::HideCentroidRows, &R::HideCountRows, &R::ScherrerK, &R::PrintFootnote,
            &R::PaintHeader, &R::HeaderPaintColor, &R::ReportTitleColor, &R::AreaWidthFactor, &R::PrintCopies);
    // DefaultsPEAK deliberately keeps OptionBits, so this page is where they are reset.
    Restore(PeakHeader, &PeakHeaderRec::OptionBits);
}

void DefaultsMiscPage()
{
    using R = PrefsRec;
    Restore(Prefs, &R::SaveWorkOnExit, &R::MarkerHeight, &R::UseRecycleBin, &R::XmlAsciiData, &R::XmlPointsPerTag,
            &R::OutputToDataFolder, &R::CopyNetworkFiles, &R::LogDateOnly, &R::ConfirmOption, &R::LogMode,
            &R::LogNoTimeStamp, &R::SaveReportOnPrint, &R::SaveCompanions, &R::PromptSave, &R::NoiseSigma,
            &R::AutoLoadMode);
    Restore(RefDbOptions, &RefDbOptionsRec::StickLabelCut, &RefDbOptionsRec::StickLabelChars);
    // Also reset by DefaultsCSRM, as part of the calibration's own settings.
    Restore(CalibSet, &CalibSetRec::ErrorWindow);
    // Output goes beside the patterns by default only for the installation's owner.
    Prefs.OutputToDataFolder = IsInstallationOwner();
}

/// What no page of the preferences shows.
void DefaultsBeyondPages()
{
    // Must come before Prefs is reset, because the unit that the lengths are in now is read from
    // Prefs.PageUnits. PrintLayout itself is not reset here, so its lengths have to follow the
    // change of unit.
    ConvertPageLengths(PrintLayout, Prefs.PageUnits, PrefsRec().PageUnits);
    // The site and goniometer names survive every reset in this file. The two units are left to
    // DefaultsPEAK.
    RestoreAllBut(Prefs, &PrefsRec::SiteName, &PrefsRec::GonioName, &PrefsRec::DSpacingUnit, &PrefsRec::SizeUnit);
    RestoreAllBut(MainLayout, &MainLayoutRec::FullPaneFraction, &MainLayoutRec::ScanListWidths,
                  &MainLayoutRec::RangeWindowRolledUp);
    Restore(OpenOptions, &OpenOptionsRec::ExplorerPaneWidth, &OpenOptionsRec::ExplorerPaneHeight);
    CardClasses = {};
    StructColors = {};
}

/// The switches of the graph page that the Layout page of the set-up shows; the Annotation page has the others.
constexpr std::array LayoutPageItems{PrintItem::XScaleAboveRibbons, PrintItem::LineProfiles, PrintItem::LineLabels};

// Resets the note, the watermark and the metafile size. Of the font sizes only that of the note
// belongs to this page; DefaultsPrintStyles leaves that one out in turn.
void DefaultsPrintPage()
{
    using R = PrintLayoutRec;
    Restore(PrintLayout, &R::PrintCopies, &R::PrintColorMode, &R::NoteBackground, &R::WatermarkOn, &R::HideSizingRuler,
            &R::ShowRulerScales, &R::WatermarkDirection, &R::NoteWidth, &R::NoteLeft, &R::NoteTop, &R::NoteDropDepth);
    PrintLayout.PrintFontSize[PrintFont::Note] = R{}.PrintFontSize[PrintFont::Note];
    PrintPage.PlotMark = DefaultPlotMark();
    Restore(PrintPage, &PrintPageRec::WatermarkImagePos);
    DefaultsMetafileSize();
    // The values just restored are those of the record, whatever the unit. With centimetres chosen
    // they are replaced by figures for that unit, so this has to follow the Restore.
    if (Prefs.PageUnits == PageUnit::Centimetre) {
        PrintLayout.NoteWidth = 15;
        PrintLayout.NoteLeft = PrintLayout.NoteTop = 0.3F;
        PrintLayout.NoteDropDepth = 0.1F;
    }
}

void DefaultsPrintMargins()
{
    using R = PrintLayoutRec;
    Restore(PrintLayout, &R::MarginLeft, &R::MarginTop, &R::MarginRight, &R::MarginBottom, &R::RibbonHeight,
            &R::RibbonScale, &R::HideScanPlot, &R::LineIDOffsetX, &R::LineIDOffsetY, &R::ScanIDOffsetX,
            &R::ScanIDOffsetY, &R::PrinterMarginX, &R::PrinterMarginY, &R::PrintGaps, &R::StampPosition, &R::SplitCount,
            &R::SplitStripsValid);
    // AnnotateFlags is shared by two pages: only the three layout items are reset here, and
    // DefaultsPrintItems resets the others.
    for (const PrintItem item : LayoutPageItems)
        PrintLayout.AnnotateFlags[item] = R{}.AnnotateFlags[item];
    // As in DefaultsPrintPage, centimetres take their own figures after the Restore: for instance
    // 2.5 for the left margin and the ribbon height, 2 for top and bottom.
    if (Prefs.PageUnits == PageUnit::Centimetre) {
        PrintLayout.MarginLeft = PrintLayout.RibbonHeight = 2.5F;
        PrintLayout.MarginTop = PrintLayout.MarginBottom = 2;
        PrintLayout.MarginRight = 1.5F;
        PrintLayout.PrintGaps = {{0.1F, 0.1F, 0}};
    }
}

void DefaultsPrintItems()
{
    using R = PrintLayoutRec;
    // Restore can only reset the array as a whole, so the flags are copied beforehand and the
    // three that belong to the Layout page are put back afterwards.
    const auto flags = PrintLayout.AnnotateFlags;
    Restore(PrintLayout, &R::AnnotateFlags, &R::TickCount, &R::StampLogonID, &R::StampComputer, &R::HideOverlayID);
    for (const PrintItem item : LayoutPageItems)
        PrintLayout.AnnotateFlags[item] = flags[item];
}

void DefaultsPrintStyles()
{
    // The sizes are saved for the same reason as the flags in DefaultsPrintItems. The note's size
    // is reset by DefaultsPrintPage; those of Text and NumberTag return to their defaults only
    // with PrintPages::All.
    const auto sizes = PrintLayout.PrintFontSize;
    Restore(PrintLayout, &PrintLayoutRec::PrintLineWidth, &PrintLayoutRec::PrintFontSize, &PrintLayoutRec::LabelOffset);
    for (const PrintFont other : {PrintFont::Note, PrintFont::Text, PrintFont::NumberTag})
        PrintLayout.PrintFontSize[other] = sizes[other];
}

} // namespace

void DefaultsPrefs(PrefsPage page)
{
    const bool all = page == PrefsPage::All;
    // Has to run before the pages: it resets nearly all of Prefs, and would otherwise overwrite
    // the OutputToDataFolder that DefaultsMiscPage sets by the installation's owner.
    if (all)
        DefaultsBeyondPages();
    if (all || page == PrefsPage::Display)
        DefaultsDisplayPage();
    if (all || page == PrefsPage::Instrument)
        DefaultsInstrumentPage();
    if (all || page == PrefsPage::Report)
        DefaultsReportPage();
    if (all || page == PrefsPage::Misc)
        DefaultsMiscPage();
}

/// The focus of the search has no default: the pattern's zoom and painted peaks choose it.
void DefaultsSM6R(SearchPages pages)
{
    using R = SMParamsRec;
    // Each test excludes only the opposite page, so SearchPages::All passes both and resets the
    // two groups.
    if (pages != SearchPages::Others) {
        Restore(SMParams, &R::IgnoreOutsideFocus, &R::FocusStrongestLine, &R::SinglePhase, &R::ExcludeDuplicates,
                &R::ExcludeIsotypes, &R::PromoteFiltered, &R::FilteredPromotion, &R::UseFluorescence,
                &R::ExcludeMetallic, &R::DemoteExcessLines, &R::FilmData, &R::SevereOrientation, &R::AutoMatchLines,
                &R::MinMatchLines, &R::UseChemFilter, &R::UseColorFilter, &R::UseCellFilter, &R::UseDataFilter,
                &R::UseStoichFilter, &R::ExcludeDeleted, &R::ExcludeICSD, &R::ExcludeOrganics);
        Restore(RefDbOptions, &RefDbOptionsRec::ListInMain);
        Restore(SMState, &SMStateRec::SMEraseHits);
    }
    if (pages != SearchPages::General)
        Restore(SMParams, &R::ClassFilterMode, &R::ApplyExclusions, &R::ClassWeighting, &R::PromoteFrequent,
                &R::FrequentPromotion, &R::FOMCutoff, &R::ColorFOMLimit, &R::LowAngleAlert, &R::IntensityMatching,
                &R::TwoThetaMatching, &R::SolidSolutionRange, &R::MaxHits, &R::TwoThetaWindow, &R::AnalysisAfterSM);
}

void DefaultsPrintLayout(PrintPages pages)
{
    const bool all = pages == PrintPages::All;
    if (all) {
        using R = PrintLayoutRec;
        // The paper size is kept, since this resets the layout and not the choice of paper.
        RestoreAllBut(PrintLayout, &R::PaperWidth, &R::PaperHeight);
        Restore(PrintPage, &PrintPageRec::PrintGradient, &PrintPageRec::FeedPage, &PrintPageRec::PagesPending);
        PageAnnotations = {};
        FontSet = {};
    }
    // Still needed after the full reset above, because these two functions put in the centimetre
    // figures and the plot mark.
    if (all || pages == PrintPages::Page)
        DefaultsPrintPage();
    if (all || pages == PrintPages::Margins)
        DefaultsPrintMargins();
    // Items and Styles are not run for All: they only restore members of PrintLayout, which the
    // full reset has already done.
    if (pages == PrintPages::Items)
        DefaultsPrintItems();
    if (pages == PrintPages::Styles)
        DefaultsPrintStyles();
    PrintPage.LabelsPlaced = false;
}

void DefaultsMetafileSize()
{
    using R = PrintPageRec;
    // Called on its own and as part of DefaultsPrintPage, so the size follows the page unit in
    // both cases.
    Restore(PrintPage, &R::MetaWidth, &R::MetaHeight, &R::MetaFootnoteOn, &R::MetaFrameOn);
    if (Prefs.PageUnits == PageUnit::Centimetre) {
        // There are 567 units to the centimetre: 17 * 567 = 9639 and 11 * 567 = 6237.
        PrintPage.MetaWidth = 9639; // 17 by 11 cm
        PrintPage.MetaHeight = 6237;
    }
}

void DefaultsPEAK()
{
    using R = PeakHeaderRec;
    // The whole header is copied before the reset, because TakeWhatIsKnownOfThePeaks needs the old
    // one beside the new.
    const PeakHeaderRec before = PeakHeader;
    RestoreAllBut(PeakHeader, &R::RangeFrom, &R::RangeTo, &R::PaintLabels, &R::LabelBoxWidth, &R::LabelBoxHeight,
                  &R::OptionBits, &R::Scale999, &R::PeakPick);
    TakeWhatIsKnownOfThePeaks(PeakHeader, before);
    // The reset of the preferences leaves these two units alone, so they return to their defaults
    // here.
    Restore(Prefs, &PrefsRec::DSpacingUnit, &PrefsRec::SizeUnit);
}

void DefaultsBGFD()
{
    using R = BackSetRec;
    Restore(BackSet, &R::SamplingWidth, &R::AutoThreshold, &R::ThresholdSigma, &R::DownShift, &R::StripKa2,
            &R::BackFunction);
}

void DefaultsCSRM()
{
    using R = CalibSetRec;
    // Members not named keep their values, among them CurveSel, the index of the chosen curve in
    // CalibCurves.
    Restore(CalibSet, &R::ApplyReplace, &R::CalibrateOnLoad, &R::PolyOrder, &R::PlotScale, &R::OutlierFactor,
            &R::ErrorWindow);
}

void DefaultsFITP()
{
    using R = FitSetupRec;
    // The fitted range, the background terms and the results such as RValue are kept, so that a
    // reset of the options does not discard a fit.
    RestoreAllBut(FitSetup, &R::FitControl, &R::LockFlags, &R::BackTerms, &R::BackCoef, &R::RangeFrom, &R::RangeTo,
                  &R::FirstPoint, &R::LastPoint, &R::MaxCount, &R::RValue, &R::FitGroups, &R::OptionsHidden);
    // LockFlags as a whole is kept above, but this one lock is released, so it must be cleared
    // after the old flags are copied back.
    FitSetup.LockFlags[FixSkewness] = false;
}

void DefaultsSCAN()
{
    using R = SimSettingsRec;
    // The mode, the range and the residual error stay; every other member of the record is reset.
    RestoreAllBut(SimSettings, &R::Mode, &R::RangeStart, &R::RangeEnd, &R::ResidualError);
    FwhmCurveIndex = 0;
    ConstantFWHM = DefaultConstantFWHM;
}

} // namespace kelo
