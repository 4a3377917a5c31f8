/*
 * Ties the lines of the settings file to the live global records, and lists the values of the main
 * window's layout file. Small builders wrap one field, or a few, with the accepted range;
 * MakeTable joins them under line keys, and several values that both files hold come from one
 * shared builder. The settings refer to the records instead of copying them, so reading a line
 * changes program state directly. Values are matched by place alone, which makes their order
 * within a line part of the file format. SettingsTable fills the table on first use and again once
 * it has been emptied.
 */
#include "engine/core/settings/settingstable.h"

#include "engine/core/folders.h"
#include "engine/core/settings/databasepaths.h"
#include "engine/core/settings/speciallines.h"
#include "engine/model/background.h"
#include "engine/model/calibration.h"
#include "engine/model/cardfilters.h"
#include "engine/model/cellgraph.h"
#include "engine/model/colortables.h"
#include "engine/model/fits.h"
#include "engine/model/globals.h"
#include "engine/model/indexing.h"
#include "engine/model/instrument.h"
#include "engine/model/latticeset.h"
#include "engine/model/macros.h"
#include "engine/model/mainlayout.h"
#include "engine/model/notes.h"
#include "engine/model/openoptions.h"
#include "engine/model/peaks.h"
#include "engine/model/phasereport.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/quantsetup.h"
#include "engine/model/recentfiles.h"
#include "engine/model/refdatabases.h"
#include "engine/model/reflections.h"
#include "engine/model/searchmatch.h"
#include "engine/model/simsettings.h"
#include "engine/model/smoothing.h"
#include "engine/model/stress.h"
#include "engine/model/structurecolors.h"
#include "platform/convert.h"
#include "platform/files.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace kelo {
namespace {

// Serves places 19 and 20 of the ZOOM line and place 9 of DOCK. The setting works on the variable
// it is given for as long as the table lives, so callers must pass a field of a lasting record,
// not a local.
Setting Fill(FillStyle& style)
{
    return Choice(style, FillStyle::DiagonalCross);
}
Setting Scale(ScaleMode& mode)
{
    return Choice(mode, ScaleMode::Logarithmic);
}
// One bound for two fields in different lines, place 15 of PEAK and place 5 of MISC. Files store a
// unit as its number, so the numbers of existing units have to stay as they are when one is added.
Setting Unit(LengthUnit& unit)
{
    return Choice(unit, LengthUnit::Nanometre);
}
// Simulated profiles (place 1 of SCAN) and newly fitted ones (place 1 of FITP) accept the same
// shapes; a shape fit for just one of the two would need a separate setting.
Setting Shape(ProfileShape& shape)
{
    return Choice(shape, ProfileShape::PseudoVoigt);
}
// Whole percents, so a half is stored as 50, where Share stores it as 0.5. Moving a field from one
// to the other changes what the numbers in existing files mean.
Setting Percent(int& value)
{
    return Int(value).Within(0, 100);
}
// Limits the six display precisions at places 17 to 22 of DOCK and the decimals at place 7 of
// PSI2.
Setting Decimals(int& value)
{
    return Int(value).Within(0, 7);
}
// Both ends are allowed, so 0 and 1 are valid shares. FullPaneFraction has a setting of its own
// because its least value is above 0.
Setting Share(float& value)
{
    return Single(value).Within(0, 1);
}
// A caller can chain its own fallback, as place 3 of the PDF# line does with 8. Page layouts don't
// use this, since their font size has the tighter range of 6 to 14.
Setting PointSize(int& value)
{
    return Int(value).Within(4, 72);
}

/// The Miller indices of a row of the lattice table.
SettingList LatticeIndices(LatticeRowRec& row)
{
    // Three values a row, which is how P6LC runs from place 5 to place 22: six rows of three, with
    // the flag for higher orders next at 23. Another row or index would move that flag and the
    // error window after it.
    return SettingList::Of(Single(row.H), Single(row.K), Single(row.L));
}

/// Any step above 0: the simulation takes a pattern's own step, however fine, to give a new pattern its points.
constexpr double LeastStep = std::numeric_limits<float>::min();

// Data in thousandths of a degree, or in radians; counts scaled by a million either way.
constexpr double MostAngleFactor = 1000;
// With this limit the smallest factor for counts is 0.000001, against 0.001 for angles, so each
// multiplier has to be given its own.
constexpr double MostIntensityFactor = 1e6;

/// A 0 leaves it as it is, and so does one below 0 or far beyond what the data of any file need, which would put no
/// pattern's angles or counts where a pattern has them.
Setting Multiplier(float& value, double most)
{
    // The least is the reciprocal of the most, so a conversion and its inverse are both accepted:
    // a limit of 1000 allows 0.001 to 1000. Zero is first turned into NAN, which lies within no
    // range.
    return Single(value).Through([](double factor) { return factor == 0 ? NAN : factor; }).Within(1 / most, most);
}

// Used for the card panes at places 6, 7 and 12 of PDF# and for the search panes at places 18 and
// 19 of SMVW.
Setting ColumnWidth(int& twips)
{
    // Pulls a width to the nearer limit instead of refusing it: 100 becomes 300 and 9000 becomes
    // 6000. A twip is a twentieth of a point, so a column stays between 15 and 300 points wide.
    return Long(twips).Through([](double width) { return std::clamp(width, 300.0, 6000.0); });
}

// Holds places in a line for numbers that have no field in a record. PDF# uses two at places 4 and
// 5, without which the card pane widths at 6 and 7 would be read from the wrong numbers.
SettingList KeptTimes(int count, double initial)
{
    SettingList list;
    // The count is tested before it is lowered, so 2 adds two settings, and 0 or a negative count
    // leaves the list empty.
    while (count-- > 0)
        list.Add(Kept(initial));
    return list;
}

// Applied by Each to one page layout after another. Together they fill places 24 to 33 of DOCK,
// ten values; one margin more would push the vertical lettering off place 34 and shift everything
// behind it.
SettingList PageLayoutValues(PageLayoutRec& page)
{
    // The font size goes ahead of its own page's margins, so one page's numbers stand together
    // before the next page's begin. The fallback for a size outside 6 to 14 is 9.
    return SettingList::Of(Int(page.FontSize).Within(6, 14).Else(9), Each(page.Margins, Int));
}
/// The working cell's zero offset and its displacement. While the indexing window shows a hit, the cell holds the
/// hit's, with which the hit's reflections are drawn, and keeps its own aside until the window closes: the file keeps
/// the cell's own, and one read from a file takes their place, as a hit's would otherwise be kept as the cell's.
Setting CellError(float& own, float std::pair<float, float>::*aside)
{
    // Chooses the float at each read or write, not when the table is built, because the indexing
    // window may open or close in between. The declared float& is needed: a deduced return type
    // would yield a copy, to which the setter below could not assign.
    const auto place = [&own, aside]() -> float& {
        // The member pointer picks one half of the pair that was set aside. The pair has to be
        // tested before it is dereferenced, as there is none while the cell holds its own values.
        return Indexing.CellErrorsAside ? (*Indexing.CellErrorsAside).*aside : own;
    };
    // The lower end is lowest, not min, which for a float is the smallest positive normal value
    // and would shut out zero and negative errors. Limits of a float also mean that a number in
    // range fits when ToFloat narrows it.
    return {[place] { return Numeric(place()); }, [place](double number) { place() = ToFloat(number); },
            std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max()};
}
// Fills places 14 and 15 of CABC, in the order of the two refinement flags at 12 and 13. First and
// second must agree with the code that fills CellErrorsAside, or the two errors would change
// places in the file while a hit is shown.
SettingList CellErrors()
{
    return SettingList::Of(CellError(Cell.ZeroOffset, &std::pair<float, float>::first),
                           CellError(Cell.Displacement, &std::pair<float, float>::second));
}
// The axis counts from 0. Calls for 0, 1 and 2 fill places 5 to 10 of CABC with a length and its
// angle in turn, not with three lengths followed by three angles.
SettingList CellAxis(int axis)
{
    return SettingList::Of(Single(Cell.Lengths.at(axis)), Single(Cell.Angles.at(axis)));
}
// Width, then height, for four windows in the QRIR line: places 9 and 10, 15 and 16, 21 and 22, 27
// and 28.
SettingList Splitters(QuantSplitters& window)
{
    return SettingList::Of(Long(window.PaneWidth), Long(window.ListHeight));
}
// Leaves out the axis's Lock flag, because its distance from the range varies: in ABCD the X axis
// has the flag at place 5 and the range from 13, while each Y axis has the flag just before its
// range, at 16 and 20.
SettingList AxisRange(CellGraphAxis& axis)
{
    return SettingList::Of(Single(axis.Min), Single(axis.Max), Single(axis.Inc));
}

// Values that the layout file holds too.
Setting SideBarSide()
{
    // Place 10 of G6R1, but fifth in the layout file. The two orders are independent; what must
    // agree is the set of accepted sides, which is why both lists call this.
    return Choice(MainLayout.SideBarSide, SideBarPlace::Right, SideBarPlace::Left);
}
Setting SideBarWidth()
{
    // There is a least width but no greatest one here. A stored 500 is below 900, and 1620 is the
    // fallback for it.
    return Int(MainLayout.SideBarWidth).AtLeast(900).Else(1620);
}
Setting FileListFraction()
{
    // The least is a tenth, not Share's 0, so the file list cannot be stored as having no room at
    // all.
    return Single(MainLayout.FileListFraction).Within(0.1, 1).Else(0.5);
}
// Differs from ColumnWidth, which moves a number to the nearest limit: here the fallback for a
// width under 300 is 1290, and no upper limit is set.
Setting FileColumnWidth()
{
    return Int(MainLayout.FileColumnWidth).AtLeast(300).Else(1290);
}
// Takes the field as a parameter because the pattern list and the other list are sorted
// independently, at places 14 and 15 of G6R1.
Setting FileSort(int& state)
{
    return Int(state).Within(0, 3);
}
// Starts at 0.001, so the pane may become very small while a stored 0 is out of range. Place 15 of
// ZOOM and the layout file both use it.
Setting FullPaneFraction()
{
    return Single(MainLayout.FullPaneFraction).Within(0.001, 1);
}
// Files written before the card box width had its place in the reference-database line kept it at the end of the
// preferences line, where 0 now stands.
Setting EarlierCardBoxWidth()
{
    // Written as 0, which leaves the width as it is.
    return {[] { return 0; },
            [](double width) {
                // The width itself stands at place 29 of PDF#, a line ahead of DOCK, so assigning
                // the 0 stored here would wipe out what was just read. A positive number at place
                // 41 of an earlier file, say 2400, is taken over as the width.
                if (width > 0)
                    MainLayout.CardBoxWidth = ToInt(width);
            },
            0, std::numeric_limits<std::int16_t>::max()};
}
Setting DockPosition()
{
    return Choice(MainLayout.DockPosition, DockPlace::OverlayToolbar);
}
Setting OverlayBarAlign()
{
    // The fallback is given as a number, hence the cast, and it is the bound itself, Bottom,
    // rather than choice 0.
    return Choice(MainLayout.OverlayBarAlign, OverlayBarPlace::Bottom).Else(int(OverlayBarPlace::Bottom));
}
// Shared by place 29 of MISC and the layout file. The option's number is what gets stored, so
// options may be added after 4, with the limit raised, but not renumbered.
Setting DividerOption()
{
    return Int(MainLayout.DividerOption).Within(0, 4);
}
// Belongs to Prefs although the layout file holds it too, so reading a layout also changes the
// preference at place 2 of MISC.
Setting StickWidth()
{
    return Int(Prefs.StickWidth).Within(0, 2);
}

// The test of the HOME line, so that an empty site name isn't accepted; COPY, by contrast, has no
// test and may be empty.
bool IsNotEmpty(const QString& text)
{
    return !text.isEmpty();
}
bool IsPdfSource(const QString& source)
{
    // Either form will do, a reference database's name or an existing file. The name is tried
    // first, and the disk is looked at if it isn't one.
    return IsRDBName(source) || FileExists(source);
}
bool FolderHasFiles(const QString& folder)
{
    // An existing folder without files fails as well, so PDF2 then keeps the index folder it had.
    // The folder is checked first, which spares ListFiles a missing one.
    return FolderExists(folder) && !ListFiles(folder).isEmpty();
}

// A value inserted in the middle of a row would make existing files put each later number into the
// wrong field, so new values belong at the end, where ZOOM (places 32 and 33) and PSI2 (place 17)
// have theirs marked as optional. A place without a field is held by Kept, like the 960 at place 6
// of ABCD. The place numbers in the margin need updating along with a row.
std::vector<SettingsLine> MakeTable()
{
    // These names have to be references: the settings bind to the fields they are given, and a
    // plain auto would tie the table to local copies that are gone when the function returns.
    auto& layout = MainLayout;
    // Place 40 of READ has no field in this record; a kept 0 stands there so that ShowPeakNoise
    // stays at 41.
    auto& open = OpenOptions;
    // Not all of PEAK comes from this record: place 15 belongs to Prefs, 17 to the main layout,
    // and 22 and 23 to the smoothing set. A row follows the file's order, whichever record a value
    // lives in.
    auto& peak = PeakHeader;
    // CardPaneWidths is split in PDF#, with entries 0 and 1 at places 6 and 7 and entry 2 at place
    // 12, so it can't be listed with Each as the search pane widths are.
    auto& db = RefDbOptions;
    // NIST, PDF1, PDF2, PDF9 and ICSD come with a test of what they name, while PDF3 to PDF7 and
    // GCSD are plain text, so code using those must be ready for a file that is no longer there.
    auto& paths = RefDbPaths;
    // Spread over two rows: the locks and the view are at places 7 to 12 of BGFD, the rest in
    // ZOOM.
    auto& plot = PlotState;
    auto& sm = SMParams;
    auto& places = Prefs.DecimalPlaces;
    // Two places of SCAN lie outside this record, the curve index at 5 and the constant width at
    // 16. The step at 17 may be as small as LeastStep, but not 0.
    auto& sim = SimSettings;
    // The lock flags at places 29 to 31 of FITP are picked by named index, so renumbering
    // FixSkewness, FixExponent or FixMixing doesn't alter the order in the file.
    auto& fit = FitSetup;
    // The slice colours close the QPEN row because Each adds a value for every entry: a longer
    // array then shifts nothing else.
    auto& quant = QuantSetup;
    auto& stress = StressSet;
    // Black and white are kept at places 11 and 12 of ABCD, which holds the X axis range at 13 to
    // 15.
    auto& graph = CellGraphSet;
    auto& colors = WindowColors;

    // The number before each row is the place of its first value in the line.
    // clang-format off
    return {
    Numbers("G6R1",
    /*  1 */ Int(MacroIndex).Within(0, LastMacro), Int(open.LastFileType).AtLeast(0), Check(Prefs.SaveWorkOnExit),
    /*  4 */ Flag(layout.VerticalMarker), Int(Prefs.MarkerHeight).Within(1, 50).Else(2),
    /*  6 */ Choice(PrintPage.WatermarkImagePos, WatermarkPlace::BottomRight), Check(layout.Marginless),
    /*  8 */ Flag(layout.ThumbnailShown), Flag(layout.PanToolLeft), SideBarSide(), SideBarWidth(), FileListFraction(),
    /* 13 */ FileColumnWidth(), FileSort(layout.PatternListSort), FileSort(layout.OtherListSort),
    /* 16 */ Flag(layout.PatternListTyped), Share(layout.ListSplit), Long(open.ExplorerPaneWidth),
    /* 19 */ Long(open.ExplorerPaneHeight), Int(Prefs.LargeViewColors).Within(0, 2), Check(Prefs.UseRecycleBin),
    /* 22 */ Check(Prefs.XmlAsciiData), Int(Prefs.XmlPointsPerTag).Within(0, 100), Check(Prefs.PrintZoomView),
    /* 25 */ Int(Prefs.LabelOffset), Int(db.StickLabelCut).Within(0, 50), Flag(layout.EditingToolTips)),
    Text("HOME", Prefs.SiteName, IsNotEmpty),
    FolderLine("PATH", WorkFolder, FolderExists),
    Text("COPY", open.CopyFolder),
    Numbers("READ",
    /*  1 */ Long(open.NameWidth), Long(open.IdWidth), Check(open.ShowTree), Check(open.ShowScanID), Int(open.SortKey),
    /*  6 */ Int(FileListIndex).AtLeast(0), Choice(open.ListTrimMode, ListTrim::DatedSince),
    /*  8 */ Choice(open.ListSinceMode, ListSince::LastYear), Multiplier(open.AngleMultiplier, MostAngleFactor),
    /* 10 */ Multiplier(open.IntensityMultiplier, MostIntensityFactor), Check(open.IncludePath), Check(open.AutoOverlay),
    /* 13 */ Check(open.StepTimeScale), Check(open.ListRawFiles), Check(open.ReadAsCps), Percent(open.OverlayOffset),
    /* 17 */ Int(open.PageIDFlags), Int(open.PageColsIndex).Within(0, 3), Int(open.PageRowsIndex).Within(0, 7),
    /* 20 */ Choice(open.HalfStepMode, HalfStep::Subtract), Int(open.RecentShown).Within(1, MaxRecentFiles),
    /* 22 */ Check(open.SizePanelOn), Int(open.WrapWidth).Within(8, 512), Long(open.CopySplitWidth),
    /* 25 */ Long(open.NoteDivider), Check(open.ShortDate), Check(open.ShowSizeDate), Check(open.ShowScanParams),
    /* 29 */ Check(open.ArrowLoadOption), Check(open.KeepOpen), Check(open.ColorSameType), Check(open.ThumbNotes),
    /* 33 */ Int(open.NotePart).Within(0, 1), Int(open.FindFileType), Int(open.FindTopHits).AtLeast(0),
    /* 36 */ Check(open.FindSaveMisses), Int(open.FindLevel).Within(0, 2), Long(open.TreeWidth),
    /* 39 */ Check(open.FindAllKeyword), Kept(0), Check(open.ShowPeakNoise), Int(open.XYStartLine).Within(1, 99),
    /* 43 */ Check(open.ThumbNameShown)),
    DateFilterLine("XPLR"),
    Text("IAFF", DefinitionFiles.Import),
    Text("OAFF", DefinitionFiles.Export),
    Text("DIFF", DefinitionFiles.LineList),
    Text("MASK", open.ReadMask),
    Text("FILE", layout.FileListMask),
    FindSpecLine("FIND"),
    Numbers("PEAK",
    /*  1 */ Int(peak.Filter).Within(0, 46), Choice(peak.FilterType, PeakFilterShape::Quartic),
    /*  3 */ Single(peak.Sigmas).Within(0, 100), Single(peak.Cutoff).Within(0, 100), Check(peak.EraseExisting),
    /*  6 */ Check(peak.AreaScaling), Choice(peak.PeakLocation, PeakLocator::Parabola), Int(peak.LabelItems),
    /*  9 */ PointSize(peak.LabelFontSize), Check(peak.Ka2Screen), Long(peak.LabelBoxX), Long(peak.LabelBoxY),
    /* 13 */ Single(peak.MarkerScale), Int(peak.OptionBits), Unit(Prefs.DSpacingUnit), Check(peak.AutoFilter),
    /* 17 */ Check(layout.HideStatusBar), Single(peak.HeightOffset), Percent(peak.TickHeight),
    /* 20 */ Int(peak.BGAverage).Within(1, 7), Single(peak.BGRange).Within(0.5, 5),
    /* 22 */ Choice(SmoothSet.SmoothMode, SmoothKind::SecondDerivative), Check(SmoothSet.InvertDerivative),
    /* 24 */ Check(peak.ColorPhases), Check(peak.ColorRows), Check(peak.Scale999), Flag(peak.PaintLabels),
    /* 28 */ Check(peak.CompareFWHM)),
    Numbers("BGFD",
    /*  1 */ Int(BackSet.SamplingWidth).Within(0, 6), Check(BackSet.AutoThreshold), Single(BackSet.ThresholdSigma).Within(0, 99),
    /*  4 */ Single(BackSet.DownShift).Within(0, 9), Check(BackSet.StripKa2),
    /*  6 */ Choice(BackSet.BackFunction, BackgroundFunction::CubicSpline), Check(plot.XLock), Check(plot.YLock),
    /*  9 */ Single(plot.ViewFrom), Single(plot.ViewTo), Long(plot.ViewLo), Long(plot.ViewHi)),
    Numbers("PDF#",
    /*  1 */ Int(db.CurrentRefDB).AtLeast(0), Check(db.VerticalStickLabels), PointSize(db.StickFontSize).Else(8),
    /*  4 */ KeptTimes(2, 0), ColumnWidth(db.CardPaneWidths[0]), ColumnWidth(db.CardPaneWidths[1]),
    /*  8 */ Check(db.CardSqrtScale), PointSize(db.CardFontSize), Check(db.FormulaMineralsOnly),
    /* 11 */ Check(db.PDFNumLegends), ColumnWidth(db.CardPaneWidths[2]),
    /* 13 */ Choice(RangeFilter.LineUnit, TopLineUnit::TwoTheta), Int(ThermalKindFilter).Within(0, 4),
    /* 15 */ Percent(db.FluorThreshold), Int(db.SMMainDb).AtLeast(MainDb::Minerals), Percent(SimilarCellPercent),
    /* 18 */ Choice(db.NameMode, NameSource::CrystalData), Check(db.ListColorKey), Check(db.OwnNames),
    /* 21 */ Check(db.HideSummaryCols), Check(db.PartialList), Int(db.HitProfileMode), Int(db.FluorFileType),
    /* 25 */ Check(db.ListInMain), Check(db.PearsonHydrogens), Bits(db.HitColumnMask), Int(db.RdbPhaseMask),
    /* 29 */ Int(layout.CardBoxWidth)),
    Numbers("PDF0",
    /*  1 */ Check(CardClasses.ColorHits), Choice(CardClasses.HitClassMode, ClassScheme::CrystalSystem),
    /*  3 */ Each(CardClasses.KindColors, Bits), Each(CardClasses.SystemColors, Bits), Flag(layout.FlipBoxOnTop)),
    Numbers("CSDC", Choice(StructColors.ColorBy, StructColoring::Category), Each(StructColors.CategoryColors, Bits),
            Check(StructColors.Apply), KeptTimes(2, 0)),
    TextIf("NIST", paths.CrystalFile, FileExists),
    TextIf("PDF1", paths.PdfSource, IsPdfSource),
    FolderLine("PDF2", paths.IndexFolder, FolderHasFiles),
    Text("PDF3", paths.LastCard),
    Text("PDF4", paths.ChemFilterFile),
    Text("PDF5", paths.HitListName),
    Text("PDF6", paths.SMPresetName),
    Text("PDF7", paths.ListFile),
    TextIf("PDF9", paths.FluorFile, FileExists),
    TextIf("ICSD", paths.IcsdPath, FileExists),
    Text("GCSD", paths.GcsdFile),
    Numbers("ZOOM",
    /*  1 */ Int(plot.AnodeIndex).Within(0, UserAnode), Scale(plot.OverviewScale),
    /*  3 */ Choice(plot.XAxisUnit, XUnit::Wavelength), Scale(plot.IntensityScale), Flag(plot.RelativeIntensity),
    /*  6 */ Int(SmoothSet.SmoothWidth).Within(0, 47), Check(SmoothSet.QuarticFilter), Check(plot.CalcLineLabels),
    /*  9 */ Choice(plot.GridMode, GridKind::Both), Choice(plot.AngleReadout, AngleReadoutKind::PointNumber),
    /* 11 */ Choice(plot.DReadout, DReadoutKind::Wavelength), Int(plot.DeviationZoom), Share(plot.DiffBaseline),
    /* 14 */ Share(plot.ScanSumLevel), FullPaneFraction(), Each(layout.ScanListWidths, Long),
    /* 19 */ Fill(plot.DifferenceFillStyle), Fill(plot.PatternFillStyle), Bits(plot.DifferenceFillColor),
    /* 22 */ Bits(plot.PatternFillColor), Int(Prefs.TraceWidth).Within(0, 2), Check(Prefs.ResultMarkColors),
    /* 25 */ Flag(plot.ReverseDifference), Long(PrintPage.MetaWidth), Long(PrintPage.MetaHeight),
    /* 28 */ Check(PrintPage.MetaFootnoteOn), Choice(layout.LegendPosition, LegendPlace::Right),
    /* 30 */ Int(plot.MagHalfWidth), Int(plot.MagHalfHeight),
    /* 32 */ Check(PrintPage.MetaFrameOn).Optional(), Check(PrintPage.PrintGradient).Optional()),
    Text("MARK", PrintPage.QuickIDText),
    Text("GONI", Prefs.GonioName),
    Text("W2ND", PrintPage.PlotMark),
    Numbers("SM6R",
    /*  1 */ Check(sm.IgnoreOutsideFocus), Check(sm.FocusStrongestLine),
    /*  3 */ Choice(sm.ClassFilterMode, ClassFilter::CommonOnly), Check(sm.SinglePhase), Check(sm.ExcludeDuplicates),
    /*  6 */ Check(sm.ExcludeIsotypes), Check(sm.ApplyExclusions), Check(sm.ClassWeighting), Check(sm.PromoteFrequent),
    /* 10 */ Percent(sm.FrequentPromotion), Check(sm.PromoteFiltered), Percent(sm.FilteredPromotion),
    /* 13 */ Check(sm.UseFluorescence), Int(sm.FOMCutoff).Within(1, 99), Int(sm.ColorFOMLimit).Within(0, 20),
    /* 16 */ Percent(sm.LowAngleAlert), Check(sm.ExcludeMetallic), Check(sm.DemoteExcessLines),
    /* 19 */ Int(sm.IntensityMatching).Within(0, 10), Int(sm.TwoThetaMatching).Within(0, 10),
    /* 21 */ Int(sm.MaxHits).Within(1, MaxSMHits), Int(sm.TwoThetaWindow).Within(0, 8), Check(sm.FilmData),
    /* 24 */ Check(sm.SevereOrientation), Check(sm.AutoMatchLines), Int(sm.MinMatchLines).Within(1, 32),
    /* 27 */ Choice(sm.AnalysisAfterSM, SMAnalysis::RemainingPeaks), Check(sm.UseChemFilter), Check(sm.UseColorFilter),
    /* 30 */ Check(sm.UseCellFilter), Check(sm.UseDataFilter), Check(sm.UseStoichFilter), Check(sm.ExcludeDeleted),
    /* 34 */ Check(sm.ExcludeICSD), Check(sm.ExcludeOrganics)),
    Numbers("SMVW",
    /*  1 */ Flag(SMState.ShowHighPane), Flag(SMState.SMHighFrame), Check(SMState.ShowRibbons),
    /*  4 */ Check(SMState.ShowAxisScaling), Choice(SMState.ToolbarPlace, SMToolbarPlace::Bottom),
    /*  6 */ Check(SMState.SpotlightOn), Check(SMState.ApplyLineScaling), Check(SMState.ShowLineID),
    /*  9 */ Check(SMState.ShowLineHkl), Check(SMState.ShowLineIntensity), Check(SMState.VerticalFont),
    /* 12 */ Check(SMState.ShowMainOverlays), Int(SMState.LegendSide).Within(0, 1), Check(SMState.ToolbarLayout),
    /* 15 */ Check(SMState.SimulateChecked), Choice(SMState.HitListPlace, SMListPlace::Right), Bits(SMState.SMHitColor),
    /* 18 */ Each(SMState.SMPaneWidths, ColumnWidth), Share(SMState.SMPlotShare), Share(SMState.SMHighShare),
    /* 22 */ Share(SMState.SMSetupSplit), Check(SMState.SMAcceptedList), Check(SMState.SMShortColumns),
    /* 25 */ Check(SMState.CardPaneSmall), Int(SMState.HitListWidth), Share(SMState.ListSplit),
    /* 28 */ Check(SMState.SMClassColors), Int(SMState.SpotWidth).Within(0, 4)),
    Numbers("SMUS",
    /*  1 */ Int(SMView.IntensitySense), Int(SMView.TwoThetaSense), Int(SMView.MinMatches), Int(SMView.FomCutoff),
    /*  5 */ Int(SMView.TopHits).AtLeast(1), Int(SMView.ErrorWindow).AtLeast(1), Check(SMView.UseChemistry)),
    Numbers("DOCK",
    /*  1 */ Check(layout.HidePatternPane), Flag(Prefs.LongCrosshair), Check(Prefs.PromptSave), Single(Prefs.NoiseSigma),
    /*  5 */ Choice(Prefs.AutoLoadMode, AutoLoad::MostRecentFile), Check(Prefs.RubberbandToAxis),
    /*  7 */ Choice(Prefs.WaveLine, AnodeLine::KBeta).Else(0), Check(Prefs.TabDelimited), Fill(Prefs.PeakPaintFill),
    /* 10 */ Check(Prefs.KeepOverlays), Choice(Prefs.MergeMode, MergeRule::Summation), Bits(Prefs.PeakPaintColor),
    /* 13 */ Int(Prefs.ZoomPanSpeed).Within(0, 3), Int(Prefs.DefaultKV), Int(Prefs.DefaultMA), DockPosition(),
    /* 17 */ Decimals(places.TwoTheta), Decimals(places.DSpacing), Decimals(places.Intensity), Decimals(places.Percent),
    /* 21 */ Decimals(places.Fwhm), Decimals(places.Rir), Check(Prefs.OverlayVariableSlit),
    /* 24 */ Each(Prefs.PageLayout, PageLayoutValues),
    /* 34 */ Check(Prefs.VerticalLettering).Within(0, 0).Else(0), // needs a double-byte interface font
    /* 35 */ Check(Prefs.FwhmTanAxis), Check(Prefs.PrintWatermark), Int(db.StickLabelChars), Percent(Prefs.PanPercent),
    /* 39 */ Check(Prefs.ListGridLines), Check(Prefs.LeftButtonPan), EarlierCardBoxWidth()),
    Numbers("MISC",
    /*  1 */ Check(Prefs.OpaqueZoomBox), StickWidth(), Check(Prefs.PeaksInFullPane), Check(Prefs.ColorPrint),
    /*  5 */ Unit(Prefs.SizeUnit), Check(Prefs.PrintLines), Check(Prefs.OutputToDataFolder), Check(layout.ShowYAxis),
    /*  9 */ Check(Prefs.CopyNetworkFiles), Choice(Prefs.ImageKind, ImageFormat::Jpeg), Check(Prefs.ReversePan),
    /* 12 */ Check(Prefs.ForceAnode), Int(Prefs.TextOffset), Choice(Prefs.DispersiveMode, Dispersion::Wavelength),
    /* 15 */ Single(Prefs.EdxAngle).Within(LeastEdxAngle, GreatestEdxAngle).Else(20),
    /* 16 */ Single(Prefs.WdxDSpacing).Within(LeastWdxDSpacing, GreatestWdxDSpacing).Else(2.013),
    /* 17 */ Int(Prefs.SpeedLevel).Within(0, 3), Choice(Prefs.ReportOrientation, PageOrientation::Portrait),
    /* 19 */ Check(Prefs.HideCentroidRows), Check(Prefs.HideCountRows), Single(Prefs.ScherrerK).Within(0.5, 2).Else(0.9),
    /* 22 */ Flag(layout.SecondMenus), Check(Prefs.LogDateOnly), Check(Prefs.AutoHideOverlayBar),
    /* 25 */ Flag(layout.HideEditingToolbar).Within(-1, 0).Else(0), Check(layout.HideMainToolbar), OverlayBarAlign(),
    /* 28 */ Check(Prefs.SameOverlayColors), DividerOption(), Single(Prefs.DeadTime), Check(Prefs.KeepAnnotations),
    /* 32 */ Check(Prefs.ConfirmOption), Choice(Prefs.LogMode, LogKind::Yearly), Check(layout.HideLabelBox),
    /* 35 */ Check(layout.PatternPaneBelow), Check(Prefs.AutoDeadTime), Check(Prefs.TackNewOverlays),
    /* 38 */ Int(Prefs.StickScale).Within(1, 100), Check(Prefs.LogNoTimeStamp), PointSize(Prefs.PlotFontSize),
    /* 41 */ Check(Prefs.PrintFootnote), Check(Prefs.PaintHeader), Bits(Prefs.HeaderPaintColor),
    /* 44 */ Bits(Prefs.ReportTitleColor), Check(Prefs.ScaleNewOverlays), Check(Prefs.SaveReportOnPrint),
    /* 47 */ Int(Prefs.SymbolSize).Within(0, 4), Check(Prefs.SaveCompanions), Single(Prefs.GonioRadius),
    /* 50 */ Flag(layout.RangeWindowRolledUp), Check(layout.HideToolbarMacro), Check(Prefs.HklParentheses)),
    Numbers("SCAN",
    /*  1 */ Shape(sim.Shape), Single(sim.Skewness).Within(-0.9, 0.9), Single(sim.Exponent).Within(0.5, 4),
    /*  4 */ Share(sim.Mixing), Int(FwhmCurveIndex).AtLeast(0), Int(sim.CrystalSize), Single(sim.NoiseLevel).Within(0, 9),
    /*  8 */ Choice(sim.Mode, SimulationMode::Curve), Check(sim.AddBackground), Check(sim.AddAmorphous),
    /* 11 */ Percent(sim.AmorphousPercent), Single(sim.AmorphousPeak).Within(0, 180),
    /* 13 */ Single(sim.AmorphousWidth).Within(1, 50), Check(sim.AutoRange), Long(sim.MaxCounts).AtLeast(1),
    /* 16 */ Single(ConstantFWHM).Within(0, GreatestConstantFWHM), Single(sim.StepSize).AtLeast(LeastStep),
    /* 18 */ Single(sim.Strain).Within(0, 25)),
    Numbers("CABC",
    /*  1 */ Choice(Cell.CrystalSystem, CrystalSystem::Unknown), Int(Cell.SpaceGroup).AtLeast(0),
    /*  3 */ Single(Cell.TwoThetaLo), Single(Cell.TwoThetaHi), CellAxis(0), CellAxis(1), CellAxis(2),
    /* 11 */ Int(Cell.Weighting), Check(Cell.RefineZero), Check(Cell.RefineDisplacement), CellErrors(),
    /* 16 */ Each(Cell.SystemOn, Check), Int(Cell.MaxCell),
    /* 23 */ Choice(Cell.Depth, IndexingDepth::Exhaustive), Single(Cell.ErrWindow).Within(0.1, 0.5),
    /* 25 */ Check(Cell.MergeLines),
    /* 26 */ Choice(CalibSet.CorMode, AngleCorrection::Observed), Int(Cell.FomCutoff), Kept(1), Check(Cell.AutoGraft),
    /* 30 */ Choice(CellPrintOption, CellPrintChoice::CellDataOnly)),
    Numbers("CSRM",
    /*  1 */ Check(CalibSet.ApplyReplace), Check(CalibSet.CalibrateOnLoad), Int(CalibSet.SRMIndex).AtLeast(0),
    /*  4 */ Int(CalibSet.CurveSel).AtLeast(-1), Int(CalibSet.PolyOrder).Within(0, 2), Check(CalibSet.UseAllPeaks),
    /*  7 */ Percent(CalibSet.PlotScale), Single(CalibSet.OutlierFactor), Single(CalibSet.ErrorWindow).AtLeast(0.001),
    /* 10 */ Single(SmoothSet.PeakSigma), Single(Prefs.AreaWidthFactor).AtLeast(0.5).Else(0.85)),
    Numbers("FITP",
    /*  1 */ Shape(fit.NewShape), Check(fit.UseInitialWidth), Single(fit.InitialWidth), Check(fit.FitKa2),
    /*  5 */ Check(fit.OverOption), Check(fit.PeakOption), Check(fit.DiffOption), Check(fit.FillOption),
    /*  9 */ Int(fit.BackTerms).Within(0, MaxBackTerms), Int(fit.NewFillPattern).Within(0, 7),
    /* 11 */ Int(fit.NewLineStyle).Within(0, 4), Bits(fit.FitColor), Check(fit.HideEsd),
    /* 14 */ Choice(fit.SizeBasis, SizeBasis::IntegralBreadth), Check(fit.FromOverlays), Check(fit.BackCurveOption),
    /* 17 */ Choice(fit.SizeFitMode, SizeStrainMode::SizeAndStrain), Single(fit.FwhmExponent), Check(fit.ZeroXY),
    /* 20 */ Check(fit.Centroids), Check(fit.LineOption), Single(fit.NoiseFactor), Single(fit.AmorphousWidth),
    /* 24 */ Each(fit.InitialShape, Single), Check(fit.ColorPhases), Check(fit.OptionsHidden),
    /* 29 */ Check(fit.LockFlags[FixSkewness]), Check(fit.LockFlags[FixExponent]), Check(fit.LockFlags[FixMixing])),
    Numbers("NOTE", Each(NotePrint.Entries, Check)),
    FontLines("FONT"),
    Numbers("MENU",
    /*  1 */ Check(ReportOptions.PlotOnPage), Check(ReportOptions.PhasesOnPlot), Check(ReportOptions.PrintCards),
    /*  4 */ Check(ReportOptions.HitListing), Check(ReportOptions.PeakIdExtended), Check(ReportOptions.PeakIdCompact),
    /*  7 */ Flag(SortCatalogue), Long(MacroSplitWidth), Single(MacroLargeFont)),
    PartyLine("FROM", ReportClient),
    PartyLine("HOST", ReportAnalyst),
    Numbers("QRIR",
    /*  1 */ Choice(quant.PeakMeasure, QuantMeasure::Height), Choice(quant.ChartKind, QuantChart::Bars),
    /*  3 */ Check(quant.Chart3D), Check(quant.LabelPies), Check(quant.NamePies), Check(quant.ShortLegends),
    /*  7 */ Check(quant.Brindley), Single(quant.ParticleSize).Within(0, MostParticleSize), Splitters(quant.QuantWindow), Long(quant.QuantColWidth),
    /* 12 */ Check(quant.ShowWtPct), Check(quant.ShowWtNorm), Check(quant.ShowVolPct), Splitters(quant.InternalWindow),
    /* 17 */ Single(quant.ErrorBarSigmas), Check(quant.HideDots), Check(quant.HideCross), Check(quant.ListAbovePlot),
    /* 21 */ Splitters(quant.ExternalWindow), Check(quant.ExtParabolic), Check(quant.ExtZero), Single(quant.PieTilt),
    /* 26 */ Single(quant.Depth3D), Splitters(quant.SpikingWindow), PointSize(quant.TitleSize), Check(quant.PrintGraph),
    /* 31 */ Check(quant.PrintPeaks), Check(quant.PrintLines), Int(quant.ShadeLevel), Check(quant.ShowPalette),
    /* 35 */ Single(quant.ScreenScale), Single(quant.ReportScale), Long(quant.GraphMargin), Check(quant.IntLine)),
    Numbers("QPEN", Bits(quant.TitleColor), Kept(Colors::Black), Kept(Colors::White), Each(quant.SliceColors, Bits)),
    FixedText("QXID", quant.ExtAxisCaption, ExtAxisCaptionLength),
    FixedText("QGID", quant.QuantTitle, QuantTitleLength),
    Numbers("PSI2",
    /*  1 */ Int(stress.PeakIndex).Within(1, ScanFitSlotCount), Flag(stress.ParabolicFit), Long(stress.ListHeight),
    /*  4 */ Single(stress.YoungsModulus), Single(stress.PoissonsRatio),
    /*  6 */ Choice(stress.StressUnit, StressUnitKind::KgPerMm2), Decimals(stress.PosDecimals), Single(stress.PlotMaxPsi),
    /*  9 */ Single(stress.PlotMaxStrain), Flag(stress.InvertY), Choice(stress.FitModel, StressModel::WithIntercept),
    /* 12 */ Flag(stress.ShowPsiLabels), Flag(stress.FixedD0), Single(stress.D0), Int(stress.FitPoints).Within(5, 99),
    /* 16 */ Flag(stress.ZoomPsiLabels), Bits(stress.PlotColor).Optional()),
    FixedText("PSI3", stress.Title, 80),
    Numbers("P6LC",
    /*  1 */ Int(LatticeSet.CellType).Within(0, 5), Check(LatticeSet.UseInternal), Single(LatticeSet.StdD),
    /*  4 */ Check(LatticeSet.HideEsd), Each(LatticeSet.Rows, LatticeIndices),
    /* 23 */ Check(LatticeSet.HigherOrders), Single(LatticeSet.ErrWindow).Within(0.1, 5)),
    Numbers("ABCD",
    /*  1 */ Check(graph.ListAboveGraph), PointSize(graph.TitleFontSize), Int(graph.SymbolSize), Check(graph.DecimalX),
    /*  5 */ Check(graph.X.Lock), Kept(960), Long(graph.NameColumnWidth), Long(graph.ListWidth), Long(graph.ListHeight),
    /* 10 */ Bits(graph.TitleColor), Kept(Colors::Black), Kept(Colors::White), AxisRange(graph.X),
    /* 16 */ Check(graph.Y[0].Lock), AxisRange(graph.Y[0]), Check(graph.Y[1].Lock), AxisRange(graph.Y[1])),
    GraphSeriesLines("ABCE"),
    Text("ABCX", graph.XTitle),
    Text("ABCG", graph.Title),
    Numbers("FADE",
    /*  1 */ Check(colors.PatternFade), Check(colors.TopFade), Check(colors.FadeHorizontal), Bits(colors.FadeColor1),
    /*  5 */ Bits(colors.FadeColor2), Bits(colors.ListLineColor), Bits(colors.GraphLineColor),
    /*  8 */ Bits(colors.GraphAxisColor), Bits(colors.GraphBackColor), Check(colors.GraphFade),
    /* 11 */ Check(colors.GraphFadeHorizontal), Bits(colors.GraphFadeColor1), Bits(colors.GraphFadeColor2),
    /* 14 */ Bits(colors.GraphTextColor)),
    Numbers("CCLR", Check(HitColorOption), Each(CellColors, Bits)),
    SavedRangeLines("LOCK"),
    };
    // clang-format on
}

/// Made anew with the defaults, for the sake of the values that it keeps itself.
std::vector<SettingsLine> table;
// Constructed from the table and therefore placed below it, as objects in one source file are
// initialised in the order of their definitions.
const SettingsData resetTable{table};

} // namespace

const std::vector<SettingsLine>& SettingsTable()
{
    // Filling on first use avoids start-up, when records defined in other source files might not
    // be initialised yet, since C++ fixes no order between files. The same test refills the table
    // after a reset has emptied it.
    if (table.empty())
        table = MakeTable();
    // Callers get the one shared table, not a copy, so a reference to one of its rows must not be
    // held across a reset.
    return table;
}

// Makes a new list at each call, but its settings work on the same fields as the settings file's,
// so whichever file is read last decides the value. The order is the layout file's own: the
// vertical marker is first here and fourth in G6R1.
SettingList LayoutSettings()
{
    auto& layout = MainLayout;
    return SettingList::Of(
        Flag(layout.VerticalMarker), Flag(layout.ThumbnailShown), Check(layout.Marginless), Flag(layout.PanToolLeft),
        SideBarSide(), Flag(layout.PatternListTyped), FileSort(layout.PatternListSort), FileSort(layout.OtherListSort),
        SideBarWidth(), FileColumnWidth(), FileListFraction(), Check(layout.ShowYAxis), Check(layout.HideStatusBar),
        Check(layout.HideMainToolbar), Check(layout.HideLabelBox), DividerOption(), Check(layout.HidePatternPane),
        Check(layout.PatternPaneBelow), StickWidth(), Flag(layout.HideEditingToolbar), DockPosition(),
        OverlayBarAlign(), Check(layout.HideToolbarMacro), Flag(layout.SecondMenus), FullPaneFraction(),
        Share(layout.ListSplit), Flag(layout.EditingToolTips));
}

bool KeepsDataMultiplier(int index, double factor)
{
    // Index 0 selects the angle limit, and any other index the count limit. A factor of 0.0005 is
    // thus refused for angles, whose least is 0.001, and kept for counts, whose least is 0.000001.
    const double most = index == 0 ? MostAngleFactor : MostIntensityFactor;
    // Both ends count as kept. Zero, negative numbers and infinity lie outside, and NAN gives
    // false too, because it fails the comparison.
    return factor >= 1 / most && factor <= most;
}

} // namespace kelo
