/*
 * Holds the texts of the main window's menus, and a few messages that go with them, as constants
 * that pair a number with an English text. They are grouped by menu, yet some serve in several
 * menus, so a rewording can show in more than one place. The order here has no effect on a menu,
 * where the order of the Add calls decides. In the texts one ampersand marks the mnemonic letter,
 * as Qt reads it, and a doubled one stands for a plain ampersand. Being constexpr at namespace
 * scope, the constants need no definition in a source file.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

// File
constexpr ResText FileMenu{100, "&File"};
constexpr ResText OpenPatterns{101, "&Patterns..."};
constexpr ResText OpenThumbnails{102, "&Thumbnail..."};
constexpr ResText RecallFile{103, "Recall &File..."};
constexpr ResText ReloadFile{104, "Reload &File"};
constexpr ResText Project{108, "&Project..."};
constexpr ResText ReadFile{140, "&Read..."};
constexpr ResText Explorer{107, "&Xplorer..."};
// Serves as the caption of the first second menu too, which shows the items of the submenu
// "LoadSave" and is hidden while RecentWork is empty.
constexpr ResText Load{110, "&Load"};
constexpr ResText SetupAsciiExport{119, "Setup &Ascii Export..."};
// This text and the next three belong to the items made by AddWork. They have no ampersand and so
// no mnemonic letter; their keys, Ctrl+F1 to Ctrl+F4, are given in FillSaveMenu.
constexpr ResText WorkAsSav{120, "Current Work as *.SAV"};
constexpr ResText PeaksAsPks{121, "Peaks/Paints as *.PKS"};
constexpr ResText OverlaysAsPdf{122, "PDF Overlays as *.PDF"};
constexpr ResText ProfilesAsPft{123, "Fitted Profiles as *.PFT"};
// Differs from PrintZoomImage in its number and its closing dots. This one is for saving the image
// and the other for printing it, so the two can't be merged.
constexpr ResText SaveZoomImage{125, "&Zoom Window Image..."};
// The three pattern texts from here on name curves that can be saved only while they are shown, as
// AddShownCurve tests with IsCurveShown.
constexpr ResText AdditionPattern{130, "&Addition Pattern"};
constexpr ResText SubtractionPattern{131, "&Subtraction Pattern"};
constexpr ResText DifferencePattern{132, "&Difference Pattern"};
constexpr ResText ThetaCalibrationCurve{133, "&Theta Calibration Curve"};
constexpr ResText FwhmCurveOfPeaks{134, "&FWHM Curve of Peaks"};
constexpr ResText CopyToFloppy{138, "&Copy Data to Floppy..."};
constexpr ResText ProgramSettings{139, "Program &Settings..."};
// Shares one menu item with WhatsXml. FillXmlMenu picks this text while FrameState.MenuAlone is
// set, and the other when the menu opens in its usual place.
constexpr ResText SaveInXml{6800, "&Save in XML"};
constexpr ResText WhatsXml{877, "What's &XML?"};
// From here to PdfOverlays each text goes with one XmlContent value in FillXmlMenu. They have no
// ampersands, so the entries have no mnemonic letters, and FillXmlMenu gives them no keys either.
constexpr ResText PrimaryPattern{6801, "Primary Pattern"};
constexpr ResText DerivedPattern{702, "Derived Pattern"};
constexpr ResText BackgroundCurve{1921, "Background Curve"};
constexpr ResText PatternOverlays{6804, "Pattern Overlays"};
constexpr ResText FittedProfiles{6805, "Fitted Profiles"};
constexpr ResText FittedPeaks{6806, "Fitted Peaks"};
constexpr ResText MarkedPeaks{6807, "Marked Peaks"};
constexpr ResText PaintedPeaks{6808, "Painted Peaks"};
// Goes with XmlContent::ReferenceOverlays, so a search for either word alone misses the other.
// PdfOverlaysItem, in the Edit group, has the same words but its own number and a mnemonic.
constexpr ResText PdfOverlays{6068, "PDF Overlays"};
constexpr ResText PrintZoomImage{150, "&Zoom Window Image"};
constexpr ResText PrintMainImage{126, "&Main Window Image"};
constexpr ResText PrintSetup{151, "Print Set&up..."};
constexpr ResText NoInstalledPrinter{152, "No Installed Printer"};
constexpr ResText Exit{158, "&Exit"};
constexpr ResText Quit{159, "&Quit"};

// Edit
constexpr ResText EditMenu{160, "&Edit"};
constexpr ResText CopyVector{163, "Copy &Vector Plot"};
constexpr ResText CopyBitmap{164, "Copy &Bitmap Image"};
constexpr ResText CopyData{165, "Copy &Pattern Data"};
constexpr ResText PasteData{166, "Paste Pattern &Data"};
constexpr ResText AsPrimaryPattern{167, "as Primary &Pattern"};
constexpr ResText AsPatternOverlay{168, "as Pattern &Overlay"};
constexpr ResText TrimToZoom{185, "&Trim Range to Zoom"};
constexpr ResText TrimOffZoom{186, "Trim Range off &Zoom"};
constexpr ResText EraseDisplayItem{170, "Erase Display Item"};
constexpr ResText EraseAll{171, "Erase &All..."};
// The texts from here to OverlayProfilesItem carry "Item" in their names, which keeps them apart
// from constants with like words, such as PeakPaintsItem from PaintedPeaks, or DerivedPatternItem
// from DerivedPattern. A change to one of a pair leaves the other alone.
constexpr ResText PeakListItem{172, "Peak &List"};
constexpr ResText PeakPaintsItem{173, "Peak &Paints"};
constexpr ResText BackgroundItem{174, "&Background"};
constexpr ResText DerivedPatternItem{175, "&Derived Pattern"};
constexpr ResText ReflectionPlotItem{176, "&Reflection Plot"};
constexpr ResText PdfOverlaysItem{177, "&PDF Overlays"};
constexpr ResText ScanOverlaysItem{178, "Scan &Overlays"};
constexpr ResText FittedProfilesItem{179, "&Fitted Profiles"};
constexpr ResText OverlayProfilesItem{180, "&Overlay Profiles"};
constexpr ResText MergeSegments{189, "&Merge Segments"};
constexpr ResText MergeOverlays{190, "&Merge Overlays"};
constexpr ResText TakeTheAverage{191, "Take the &Average"};
constexpr ResText TakeTheMaximum{192, "Take the &Maximum"};
constexpr ResText TakeTheSummation{193, "Take the &Summation"};
constexpr ResText LineListEditor{196, "d-I List File &Editor..."};
constexpr ResText LineListImport{197, "d-I List File &Import..."};
constexpr ResText Preferences{199, "&Preferences..."};

// Filters
constexpr ResText FiltersMenu{200, "Fil&ters"};
constexpr ResText SmoothPattern{201, "&Smooth Pattern"};
constexpr ResText RemoveDataSpikes{202, "&Remove Data Spikes"};
constexpr ResText SampleDisplacement{203, "Sample &Displacement"};
constexpr ResText ChangeScanStepsize{204, "&Change Scan Stepsize"};
constexpr ResText VariableToFixedSlit{205, "&Variable -> Fixed Slit"};
constexpr ResText FixedToVariableSlit{206, "&Fixed -> Variable Slit"};
constexpr ResText ApplyLPCorrection{209, "&Apply LP Correction"};
constexpr ResText RescaleMaxCounts{210, "Rescale &Max Counts"};
constexpr ResText DeadTimeCorrection{211, "Dead &Time Correction"};
constexpr ResText SwapDerivedPattern{212, "&Swap Derived Pattern"};
constexpr ResText CloneDerivedPattern{213, "&Clone Derived Pattern"};
constexpr ResText OtherFilters{214, "&Others (FFT, Film...)"};
constexpr ResText FFTInThetaSpace{207, "FFT in Theta Space"};
constexpr ResText FFTInInverseDSpace{208, "FFT in (1/d)^2 Space"};
constexpr ResText CylindricalAbsorption{215, "Cylindrical Absorption"};
constexpr ResText CylindricalTransmission{216, "Cylindrical Transmission"};
constexpr ResText SphericalAbsorption{217, "Spherical Absorption"};
constexpr ResText SphericalTransmission{218, "Spherical Transmission"};
constexpr ResText RevertScan{340, "&Revert Scan Pattern"};
constexpr ResText InvertScan{341, "&Invert Scan Pattern"};
constexpr ResText FocusScan{342, "Focus Scan Pattern..."};

// Analyze
constexpr ResText AnalyzeMenu{220, "&Analyze"};
constexpr ResText FindPeaks{221, "Find &Peaks..."};
constexpr ResText FitPeakProfile{222, "&Fit Peak Profile..."};
constexpr ResText AddProfilesToPeaks{6001, "&Add Profiles to Peaks"};
// Stands with the Analyze texts, but the reports submenu uses it as well, for ViewItem(6).
constexpr ResText FwhmCurvePlot{227, "FWHM &Curve Plot"};
// Shown as "Size & Strain Plot..." with S as the mnemonic: the first ampersand marks the letter
// and the doubled one prints a single sign. With only one ampersand before "Strain", the sign
// would vanish from the caption.
constexpr ResText SizeStrainPlot{228, "&Size && Strain Plot..."};
constexpr ResText FitBackground{223, "Fit &Background..."};
constexpr ResText RemoveBackground{224, "&Remove Background"};
// The numbers follow neither the order of the list nor that of a menu: 1717 stands here between
// 224 and 225.
constexpr ResText StripKa2{1717, "Strip &K-alpha2"};
constexpr ResText ThetaCalibration{225, "&Theta Calibration..."};
constexpr ResText SimulatePattern{226, "&Simulate Pattern..."};
constexpr ResText AutoProcessing{230, "&Auto-Processing"};
constexpr ResText LinkToTalvern{231, "&Link to Talvern"};
constexpr ResText SetupTaskMacros{232, "&Setup Task Macros..."};
constexpr ResText RunTaskMacro{233, "&Run Task Macro"};

// Identify
constexpr ResText IdentifyMenu{240, "&Identify"};
constexpr ResText SearchMatchSetup{241, "Search/Match &Setup..."};
constexpr ResText SearchMatchDisplay{242, "Search/Match &Display..."};
constexpr ResText SearchMatchTagged{243, "Search/Match &Tagged"};
constexpr ResText SearchMatchReport{248, "Search/Match &Report..."};
constexpr ResText LineBasedSearch{244, "&Line-Based Search..."};
constexpr ResText StrongLineMarkers{239, "Strong Line &Markers..."};
constexpr ResText FindSimilarPattern{245, "&Find Similar Pattern..."};
constexpr ResText UpdateThumbnail{238, "Update &Thumbnail"};
constexpr ResText AddToUserfile{246, "Add to d-I &Userfile..."};
constexpr ResText UserfileManager{247, "Userfile &Manager..."};

// PDF
constexpr ResText PdfMenu{40620, "&PDF"};
// The text's number and the item's number are unrelated. Text 251 belongs to PDFItem(0), while
// PdfSetup, with 250, belongs to PDFItem(10).
constexpr ResText Retrieval{251, "&Retrieval..."};
constexpr ResText Chemistry{252, "&Chemistry..."};
constexpr ResText Stoichiometry{253, "&Stoichiometry..."};
constexpr ResText Miscellaneous{254, "&Miscellaneous..."};
constexpr ResText UnitCellData{255, "&Unit Cell Data..."};
// The constant's name and its text differ; the item it labels retrieves cards with
// RetrievalFilter::Color. Its mnemonic is the I, as C already belongs to Chemistry in the same
// menu.
constexpr ResText TrimColor{256, "Color &Information..."};
constexpr ResText LiteratureRef{257, "&Literature Ref..."};
constexpr ResText PdfSetup{250, "Set&up..."};
constexpr ResText IcsdAccess{7055, "FIZ-ICSD &Access..."};

// Options
constexpr ResText OptionsMenu{260, "&Options"};
// Four captions of this menu contain the word "Calculate", so the mnemonic has to tell them apart:
// D here, L for the lattice, S for stress and C for the pattern.
constexpr ResText CalculateD{261, "Calculate &D (hkl)..."};
constexpr ResText CalculateLattice{262, "Calculate &Lattice..."};
constexpr ResText CalculateStress{350, "Calculate &Stress.."};
constexpr ResText CellRefinement{263, "Cell &Refinement..."};
constexpr ResText GraphCellData{264, "&Graph Cell Data..."};
constexpr ResText PatternIndexing{265, "&Pattern Indexing..."};
constexpr ResText RapidAssay{266, "&Rapid Assay Analysis..."};
constexpr ResText CalculatePattern{267, "&Calculate Pattern..."};
constexpr ResText StructureDatabase{268, "&Structure Database..."};
constexpr ResText WpfRefinement{269, "&WPF Refinement..."};
// Shown by PrepareRefinement when EnsurePeakList gives no peaks; a single peak is enough to pass
// that test.
constexpr ResText TooFewPeaksToRefine{5120, "Insufficient Number of Peaks to Refine!"};
// Shown by PrepareIndexing for exactly one peak. With none, that function stops without a message.
constexpr ResText TooFewPeaksToIndex{5221, "Insufficient Number of Peaks to Index!"};

// View
constexpr ResText ViewMenu{270, "&View"};
constexpr ResText CustomizeColors{271, "&Customize Colors..."};
constexpr ResText DataFileNote{276, "&Data-File Note..."};
constexpr ResText HitWindow{4302, "S/M Hit &Window..."};
constexpr ResText OverlaysIn3D{272, "&Overlays in 3D..."};
constexpr ResText ScanOverlayList{273, "&Scan Overlay List"};
constexpr ResText PdfOverlayList{274, "&PDF Overlay List"};
constexpr ResText ChangeAxes{280, "Change &Axes"};
constexpr ResText ZoomCounts{290, "Y(zoom) = &Counts"};
constexpr ResText ZoomSqrt{291, "Y(zoom) = &Sqrt(I)"};
constexpr ResText ZoomLog{292, "Y(zoom) = &Log(I)"};
constexpr ResText FullCounts{295, "Y(full) = Counts"};
constexpr ResText FullSqrt{296, "Y(full) = Sqrt(I)"};
constexpr ResText FullLog{297, "Y(full) = Log(I)"};
constexpr ResText HideToolbars{275, "&Hide Toolbars"};
constexpr ResText MainToolbar{330, "&Main Toolbar"};
constexpr ResText StatusToolbar{331, "&Status Toolbar"};
constexpr ResText EditingToolbar{332, "&Editing Toolbar"};
constexpr ResText AnnotationToolbar{333, "&Annotation Toolbar"};
constexpr ResText OverlayToolbar{334, "Overlay &Toolbar"};
constexpr ResText OverlayPalette{335, "Overlay &Palette"};
constexpr ResText MacroOnToolbar{336, "Macro &on Toolbar"};
constexpr ResText PatternWindow{337, "Pattern &Window"};
constexpr ResText UpPatternWindow{338, "&Up-Pattern Window"};
constexpr ResText MarginlessWindow{339, "&Marginless Window"};
constexpr ResText DockToolbox{460, "Dock Toolbox"};
constexpr ResText AtFullLeft{461, "@ Full: Left"};
constexpr ResText AtFullMiddle{462, "@ Full: Middle"};
constexpr ResText AtFullRight{463, "@ Full: Right"};
constexpr ResText AtZoomLeft{464, "@ Zoom: &Left"};
constexpr ResText AtZoomMiddle{465, "@ Zoom: &Middle"};
constexpr ResText AtZoomRight{466, "@ Zoom: &Right"};
constexpr ResText AtVerticalLeft{467, "@ Vertical: Left"};
constexpr ResText AtVerticalRight{468, "@ Vertical: Right"};
constexpr ResText AtMainToolbar{469, "@ Main &Toolbar"};
constexpr ResText AtOverlayToolbar{470, "@ &Overlay Toolbar"};
constexpr ResText EditingToolTips{472, "&Editing ToolTips"};
constexpr ResText VerticalMarker{473, "&Vertical Marker"};
// The doubled ampersand is needed here as well: the caption reads "Reports & Files", with R as its
// mnemonic.
constexpr ResText ReportsAndFiles{300, "&Reports && Files"};
// The seven texts from here to PeakProfileReport serve twice. The reports submenu uses them as
// they stand, for items that open a window, and the Print menu passes them through MenuTextNoDots,
// for items that print at once.
constexpr ResText PeakSearchReport{301, "Peak &Search Report..."};
constexpr ResText PeakComparison{352, "Peak &Comparison..."};
constexpr ResText PeakIdExtended{302, "Peak ID (&Extended)..."};
constexpr ResText PeakIdCompact{303, "Peak ID (&Compact)..."};
constexpr ResText PeakPaintReport{304, "Peak &Paint Report..."};
constexpr ResText CalibrationReport{305, "Calibration &Report..."};
constexpr ResText PeakProfileReport{306, "&Peak Profile Report..."};
// Belongs to an item that is run through RunIdentifyItem, unlike the reports above it, which
// toggle their windows directly.
constexpr ResText PhaseIdReport{249, "Phase &ID Report..."};
// The item with this caption is greyed while the view and the scan don't overlap, as PatternInView
// tests.
constexpr ResText PatternStatistics{1195, "Pattern Statistics..."};
constexpr ResText BrowseClipboard{169, "Browse &Clipboard..."};
constexpr ResText BrowseRawData{311, "Browse Raw &Data..."};
// This text and BrowseUserFolder label two calls of the same function, BrowseReports, which differ
// only in the folder they name.
constexpr ResText BrowseReportFile{307, "&Browse Report File..."};
constexpr ResText BrowseUserFolder{308, "Browse &User Folder..."};
constexpr ResText BrowseLogFile{309, "Browse &Log File..."};
// Labels the one item of the reports submenu that depends on a printer; it is greyed while
// CurrentPrinter gives null.
constexpr ResText SetReportPrinter{2518, "&Set Report Printer..."};
constexpr ResText ZoomWindow{310, "&Zoom Window"};
constexpr ResText AutoScale{312, "&Auto Scale"};
constexpr ResText FullRange{313, "&Full Range"};
constexpr ResText DisplayRange{314, "&Display Range..."};
constexpr ResText PaintPeaksAuto{316, "Paint Peaks (Auto)"};
constexpr ResText PaintPeaksFull{317, "&Paint Peaks (Full)"};
constexpr ResText PaintInfoBoxes{318, "Paint Info-&Box(s)"};
constexpr ResText ProfileOnSticks{319, "Profile on &Sticks"};
constexpr ResText DataPointsOff{320, "Data Points OFF"};
constexpr ResText DataPointsOn{321, "Data Points ON"};
constexpr ResText DataPointsOnly{322, "Data Points Only"};
constexpr ResText GridOff{325, "Grid OFF"};
constexpr ResText GridX{326, "Grid ON (X)"};
constexpr ResText GridY{327, "Grid ON (Y)"};
constexpr ResText GridXY{328, "Grid ON (X+Y)"};
constexpr ResText ScreenLayout{277, "Screen &Layout"};
constexpr ResText Restore{278, "&Restore"};
// The digit is the mnemonic in this caption and the next. The two texts differ in nothing else, so
// no letter could tell them apart.
constexpr ResText Kelo5Layout{40621, "Kelo &5"};
constexpr ResText Kelo6Layout{40622, "Kelo &6"};

// Help
constexpr ResText HelpMenu{390, "&Help"};
constexpr ResText Contents{391, "&Contents..."};
constexpr ResText HtmlHelp{392, "&HTML Help..."};
constexpr ResText WhatsNew{353, "&What's New..."};
constexpr ResText ResetAll{395, "Reset &All..."};
constexpr ResText InitializeKelo{396, "&Initialize Kelo..."};
constexpr ResText RestoreSetting{397, "&Restore Setting"};
constexpr ResText BrowseErrorLog{398, "&Browse Error Log..."};
constexpr ResText RunPrograms{393, "Run &Programs"};
constexpr ResText AnotherKelo{355, "&Another Kelo..."};
constexpr ResText InternetLinks{394, "Internet &Links"};
constexpr ResText InternetSearch{351, "Internet &Search"};
constexpr ResText AboutKelo{399, "About &Kelo..."};
// This text and the next are whole questions that end in "Proceed?", not captions, so they have no
// mnemonic. An ampersand added to them would need the same care as in a caption.
constexpr ResText ResetAllQuestion{614, "Restore ALL program settings to defaults - Proceed?"};
constexpr ResText InitializeQuestion{590, "Restore Kelo to As-Installed State by Erasing Its Memory - Proceed?"};

// The second menus
constexpr ResText Macro{916, "&Macro"};
// The mnemonic is the x, because A belongs to "&Analyze", which stands on the same bar.
constexpr ResText Axes{910, "A&xes"};
// Labels the second menu over the submenu "ViewFlip", which is left out while the window is
// narrower than WidthForHideMenu.
constexpr ResText Hide{934, "&Hide"};
// Labels the second menu over "ViewZoom", and is a constant apart from ZoomWindow, whose caption
// is longer.
constexpr ResText Zoom{928, "&Zoom"};
constexpr ResText Run{959, "&Run"};
// Labels the last of the second menus, which is hidden while the list of web sites is empty.
constexpr ResText Web{962, "&Web"};

} // namespace kelo::Str
