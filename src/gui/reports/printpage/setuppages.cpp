/*
 * Builds the pages of the print setup window from small field makers that bind controls straight
 * to the print layout, the page state and the preferences. A bound field reads its value through a
 * getter and writes it through a setter, where limits are applied, and most then notify
 * Changed::PrintSetup. Layout lengths are held in the current page unit while most limits are
 * given in twips, so limits are converted when a value is stored. Several fields share the same
 * margins, so editing one can change what another shows.
 */
#include "gui/reports/printpage/setuppages.h"

#include "engine/core/prompts.h"
#include "engine/core/windows.h"
#include "engine/graphics/page/pagemetrics.h"
#include "engine/model/notes.h"
#include "engine/model/prefs.h"
#include "engine/reports/printpage/pagesetup.h"
#include "gui/kit/controls.h"
#include "gui/reports/printpage/strings.h"
#include "platform/files.h"

namespace kelo {
namespace {

constexpr Changes Repaint = Changed::PrintSetup;

// The smallest graph, in twips.
constexpr double NarrowestGraph = 2880;
// With 1440 twips to the inch, the two limits are 2 inches across and 0.625 inch down.
constexpr double LowestGraph = 900;

// The result depends on the unit in force at the call: 2880 twips are 2 in inches and 5.08 in
// centimetres. Call it when a value is used, not when a field is built.
double InUnits(double twips)
{
    return twips / TwipsPerUnit();
}

/// Where the limits cross, the lower one holds.
float Limited(double value, double lowest, double highest)
{
    // Limits of 3 and 2 show the order at work: a typed 5 is first cut to 2 and then raised to 3.
    // std::clamp would not do here, as it requires the lower limit not to exceed the higher.
    return float(std::max(std::min(value, highest), lowest));
}

CheckBox& Switch(const QString& name, ResText caption, Bound<bool> value)
{
    return Check(name, caption, std::move(value)).Notifies(Repaint);
}

// The item's number gives both the control's name and its slot in AnnotateFlags, so item 5 is
// "pCheck(5)". Renumbering PrintItem therefore renames the controls as well.
CheckBox& Flag(PrintItem item, ResText caption)
{
    return Switch(Indexed("pCheck", int(item)), caption, PrintLayout.AnnotateFlags[item]);
}

// The bound value is a double even for whole numbers, because that is what a number field works
// with.
NumberField& Whole(const QString& name, Bound<double> value, int lowest, int highest)
{
    return Number(name, std::move(value)).Range(lowest, highest).Spin(1).Width(3).Notifies(Repaint);
}

/// Stores the number without its sign.
Bound<double> Magnitude(int& value)
{
    // Typing -5 stores 5, and the getter then shows 5. The integer is held by reference, so it
    // must outlive the field.
    return {[&value] { return double(value); }, [&value](double typed) { value = std::abs(ToInt(typed)); }};
}

/// A field in the page unit.
NumberField& Length(const QString& name, Bound<double> value)
{
    // The value is stored when the field is left, so typing 12.5 does not send 1 and 12 through
    // the limits on the way.
    return Number(name, std::move(value)).Decimals(2).Width(5).StoreOnLeaving().OnEnter([] {}).Notifies(Repaint);
}

/// The limits are twips.
NumberField& Length(const QString& name, float& value, double lowest, double highest)
{
    // The limits are copied in twips and converted inside the setter, so they stay right after the
    // page unit is switched. With limits of 260 and 2880 in inches, a typed 3 is stored as 2, and
    // 0.1 as about 0.18.
    return Length(name, {[&value] { return double(value); },
                         [=, &value](double typed) { value = Limited(typed, InUnits(lowest), InUnits(highest)); }});
}

/// A distance to either side, which must be less than the paper's.
NumberField& Shift(const QString& name, float& value, const float& paper)
{
    // An entry out of range is refused here, not cut to the limit. On paper 8.5 wide, 8.4 and -8.4
    // pass but 8.5 does not. The paper size is held by reference, so a later change of paper
    // counts.
    return Length(name, value).Accept([&paper](double typed) { return std::abs(typed) < paper; });
}

// A gap runs from 0 to one inch. A change also clears LabelsPlaced, so that labels placed for the
// old gap no longer count as placed.
NumberField& Gap(const QString& name, PrintGap gap)
{
    return Length(name, PrintLayout.PrintGaps[gap], 0, TwipsPerInch).OnChange([] { PrintPage.LabelsPlaced = false; });
}

/// The width or height of the graph; the far margin takes what is left.
NumberField& Extent(int number, const float& paper, const float& near, float& far, double least)
{
    // The extent is not stored anywhere; it is worked out from the paper and both margins. With
    // paper 8.5, a near margin of 1 and a least extent of 2 inches, typing 6 sets the far margin
    // to 1.5, typing 9 is cut to 7.5 and sets it to 0, and typing 1 is raised to 2 and sets it to
    // 5.5. The lambdas keep references to the caller's floats, so these must be lasting fields and
    // not temporaries.
    return Length(Indexed("Layout", number),
                  {[&] { return double(paper - near - far); },
                   [&, least](double typed) { far = paper - near - Limited(typed, InUnits(least), paper - near); }});
}

NumberField& Margin(int number, float& margin, const float& paper, const float& opposite, double least)
{
    // The margin may grow until the smallest graph is left beside the opposite margin: paper 8.5,
    // opposite 0.5 and a least graph of 2 allow up to 6. If that limit falls below 0, the margin
    // becomes 0. The other margin is never moved to make room.
    return Length(Indexed("Layout", number),
                  {[&] { return double(margin); },
                   [&, least](double typed) { margin = Limited(typed, 0, paper - opposite - InUnits(least)); }});
}

/// A side of exported pictures, which is kept in twips.
NumberField& ImageSide(const QString& name, int& twips, double leastInches, double leastCentimetres)
{
    // Here the limits are in the page unit itself, so each unit has its own least value and its
    // own highest, 20 inches or 50 centimetres. With a least of 4 inches, typing 3 stores 4
    // inches, which is 5760 twips.
    const auto store = [=, &twips](double typed) {
        const bool inches = Prefs.PageUnits == PageUnit::Inch;
        twips =
            ToInt(TwipsPerUnit() * (inches ? Limited(typed, leastInches, 20) : Limited(typed, leastCentimetres, 50)));
    };
    return Length(name, {[&twips] { return InUnits(twips); }, store});
}

Item NoteBoxGroup()
{
    PrintLayoutRec& p = PrintLayout;
    // The width has its own binding because its limits mix units: the lower one is an inch in
    // twips and needs converting, while the paper's width is already in the page unit. The common
    // Length would take both as twips.
    const Bound<double> width(
        [] { return double(PrintLayout.NoteWidth); },
        [](double typed) { PrintLayout.NoteWidth = Limited(typed, InUnits(TwipsPerInch), PrintLayout.PaperWidth); });
    const auto editNote = [] {
        ShowWindow(WindowId::xNote);
        Notify(Repaint);
    };
    return Group{
        Str::NoteBoxDisplay,
        Column{Row{Switch("nShow", Str::NoteShownAs, NotePrint[NotePlace::PatternPlot]),
                   Options("nBack", {Str::FillTransparent, Str::NoteOpaque, Str::NoteReversed}, p.NoteBackground)
                       .Across()
                       .Notifies(Repaint),
                   Stretch{}, Button("NoteOK", Str::OpenNotepad, editNote)},
               Row{Str::WidthIs, Length("nWide", width), Str::OffsetIs, Shift("nLeft", p.NoteLeft, p.PaperWidth),
                   Shift("nDown", p.NoteTop, p.PaperHeight), Str::DropShadow, Length("nDrop", p.NoteDropDepth, 0, 144),
                   Str::FontSize, Whole("nFont", p.PrintFontSize[PrintFont::Note], 4, 50), Stretch{}}}};
}

Item RulerGroup()
{
    // The layout's lengths are converted before the notice goes out, so that listeners do not
    // redraw with numbers of the old unit.
    const auto convert = [] {
        ConvertLayoutUnits();
        Notify(Repaint);
    };
    return Group{
        {},
        Row{Switch("rCheck(0)", Str::HideRuler, PrintLayout.HideSizingRuler),
            Switch("rCheck(1)", Str::ShowScales, PrintLayout.ShowRulerScales),
            Options("oRuler", {Str::InchRuler, Str::CentimeterRuler}, Prefs.PageUnits).Across().OnChange(convert),
            Stretch{}}};
}

// One string, PlotMark, holds either the text of the mark or the path of an image. It counts as an
// image when a file of that name exists, so typing such a path has the same effect as choosing the
// file. The direction options are then disabled and the list of places appears.
Item WatermarkGroup()
{
    constexpr int LongestMark = 132;
    const auto isImage = [] { return FileExists(PrintPage.PlotMark); };
    const auto chooseImage = [] {
        if (const auto path = FileDialog({.Extension = "*.*", .Filter = Str::AllFiles, .Title = Str::SelectWatermark}))
            PrintPage.PlotMark = *path;
    };
    // Typed text loses its outer spaces, so a path with a stray blank at its end is still found as
    // a file.
    const Bound<QString> mark([] { return PrintPage.PlotMark; },
                              [](const QString& text) { PrintPage.PlotMark = text.trimmed(); });
    // The order of the places has to agree with the values of WatermarkImagePos, so a new place
    // cannot simply be put in the middle.
    const QStringList places{Str::PlaceCentered,   Str::PlaceTopLeft,      Str::PlaceTopMiddle,  Str::PlaceTopRight,
                             Str::PlaceBottomLeft, Str::PlaceBottomMiddle, Str::PlaceBottomRight};
    return Group{{},
                 Column{Row{Check("wCheck", Str::WithWatermark, PrintLayout.WatermarkOn),
                            Options("optMark", {Str::DiagonalDown, Str::DiagonalUp, Str::HorizontalCenter},
                                    PrintLayout.WatermarkDirection)
                                .Across()
                                .EnabledIf(std::not_fn(isImage)),
                            Stretch{}},
                        Row{Grow(TextBox("txtMark", mark).MaxLength(LongestMark)),
                            Choice("pList", places, PrintPage.WatermarkImagePos).VisibleIf(isImage),
                            IconButton("ImageOk", "open", chooseImage).Tip(Str::SelectWatermark)}}};
}

Item PageLayoutGroup()
{
    PrintLayoutRec& p = PrintLayout;
    // The count goes through SetSplitCount instead of straight into the layout, so keep that path
    // for any other control that changes it.
    const Bound<double> strips([] { return double(PrintLayout.SplitCount); },
                               [](double typed) { SetSplitCount(ToInt(typed)); });
    return Group{Str::PageLayoutGroup,
                 Grid{{Str::WidthByHeight, Extent(0, p.PaperWidth, p.MarginLeft, p.MarginRight, NarrowestGraph),
                       Extent(1, p.PaperHeight, p.MarginTop, p.MarginBottom, LowestGraph)},
                      {Str::SideMargins, Margin(2, p.MarginLeft, p.PaperWidth, p.MarginRight, NarrowestGraph),
                       Margin(3, p.MarginRight, p.PaperWidth, p.MarginLeft, NarrowestGraph)},
                      {Str::EndMargins, Margin(4, p.MarginTop, p.PaperHeight, p.MarginBottom, LowestGraph),
                       Margin(5, p.MarginBottom, p.PaperHeight, p.MarginTop, LowestGraph)},
                      {Str::ScanIdOffset, Shift("Layout(6)", p.ScanIDOffsetX, p.PaperWidth),
                       Shift("Layout(7)", p.ScanIDOffsetY, p.PaperHeight)},
                      {Str::LineIdOffset, Shift("Layout(8)", p.LineIDOffsetX, p.PaperWidth),
                       Shift("Layout(9)", p.LineIDOffsetY, p.PaperHeight)},
                      {Str::PrintMargins, Length("Layout(10)", p.PrinterMarginX, 0, 2880).Decimals(3),
                       Length("Layout(11)", p.PrinterMarginY, 0, 2880).Decimals(3)},
                      {Str::SplitAndGap, Length("pBand", strips).Decimals(0), Gap("pGaps", PrintGap::Strips)}}};
}

// The ribbon height is held between 260 and 2880 twips, about 0.18 to 2 inches. Both gaps are made
// by Gap, so changing them also clears LabelsPlaced, which changing the height does not do.
Item RibbonGroup()
{
    return Group{Str::LineRibbons,
                 Form{Row{Options("OptAxis", {Str::PercentScale, Str::RootOfI}, PrintLayout.RibbonScale)
                              .Across()
                              .Notifies(Repaint),
                          Switch("HideOK", Str::HideScanPlot, PrintLayout.HideScanPlot)},
                      {Str::HeightIs, Length("sHigh", PrintLayout.RibbonHeight, 260, 2880)},
                      {Str::OffsetIs, Gap("rGaps(0)", PrintGap::FirstRibbon)},
                      {Str::RibbonGaps, Gap("rGaps(1)", PrintGap::Ribbons)},
                      Flag(PrintItem::LineProfiles, Str::ProfileOnLines),
                      Flag(PrintItem::LineLabels, Str::LabelsOnLines),
                      Flag(PrintItem::XScaleAboveRibbons, Str::ScaleAboveRibbons)}};
}

/// A group of fields named "name(0)", "name(1)", ..., which `field` makes from their names and numbers.
Item FieldColumn(ResText title, const QString& name, std::initializer_list<ResText> captions,
                 const std::function<Item(const QString&, int)>& field)
{
    // The number names the control and is also the index that callers use into their arrays. The
    // captions must therefore stand in the order of the array and not outnumber its elements. The
    // maker is called at once for each caption, so it need not outlive this call, but whatever the
    // fields it makes refer to must.
    std::vector<FormLine> lines;
    for (int number = 0; const ResText caption : captions) {
        lines.emplace_back(caption, field(Indexed(name, number), number));
        ++number;
    }
    return Group{title, Form(lines)};
}

} // namespace

// The copies, the zoom and the picture sides are limited as they are entered. The picture sides
// have separate least values for inches and centimetres: 4 or 10 for the width, 2 or 5 for the
// height.
Item PrintGeneralPage()
{
    return Column{
        Row{Group{Str::PrinterOptions, Form{{Str::Hardcopies, Whole("nCopy", PrintLayout.PrintCopies, 1, 99)},
                                            {Str::ZoomFactor, Whole("nZoom", PrintLayout.PrintZoom, 0, 100)}}},
            Group{Str::VectorExport,
                  Column{Row{Str::ImageSize, ImageSide("MetaWD", PrintPage.MetaWidth, 4, 10),
                             ImageSide("MetaHT", PrintPage.MetaHeight, 2, 5), Stretch{}},
                         Row{Check("MetaStamp", Str::PrintFootnote, PrintPage.MetaFootnoteOn),
                             Check("MetaFrame", Str::FrameImage, PrintPage.MetaFrameOn), Stretch{}}}}},
        NoteBoxGroup(), RulerGroup(), WatermarkGroup(), Stretch{}};
}

Item PrintLayoutPage()
{
    // The order of the sides has to agree with the values of StampPosition. The control is built
    // first and kept by reference, then placed in its group below.
    auto& sides = Options("wPage", {Str::Bottom, Str::Top, Str::AtRight, Str::AtLeft}, PrintLayout.StampPosition);
    return Column{Row{PageLayoutGroup(), RibbonGroup()}, Group{Str::StampAt, sides.Across().Notifies(Repaint)},
                  Stretch{}};
}

// Most boxes set a slot of AnnotateFlags through Flag. The overlay, computer and logon boxes have
// layout fields of their own and so use Switch, but they notify in the same way.
Item PrintAnnotationPage()
{
    using enum PrintItem;
    const Column plot{Flag(FileAndScanID, Str::FileAndScanId),
                      Switch("HideID", Str::HideOverlayId, PrintLayout.HideOverlayID),
                      Flag(OverlayID, Str::PdfOverlayId),
                      Flag(InstitutionID, Str::InstitutionId),
                      Flag(TimeStamp, Str::TimeStamp),
                      Flag(FolderName, Str::FolderName),
                      Flag(XCaption, Str::XAxisCaption),
                      Flag(GoniometerID, Str::GoniometerId),
                      Switch("Computer", Str::ComputerName, PrintLayout.StampComputer),
                      Switch("LogonID", Str::LogonUserId, PrintLayout.StampLogonID),
                      Stretch{}};
    // Turning the inside scan labels on or off clears LabelsPlaced, as a changed gap does, so
    // positions found under the old setting are not kept.
    const Column inside{Flag(InsideScanID, Str::InsideScanId).OnChange([] { PrintPage.LabelsPlaced = false; }),
                        Flag(FileName, Str::FileName),
                        Flag(ScanID, Str::ScanId),
                        Flag(ScanRange, Str::WithScanRange),
                        Flag(ScanSerialNumber, Str::WithSerialNumber),
                        Flag(RightAligned, Str::RightAligned),
                        Rule(),
                        Flag(InsideLineID, Str::InsideLineId),
                        Flag(LineSerialNumber, Str::WithSerialNumber),
                        Flag(PDFNumber, Str::WithPdfNumber),
                        Flag(PhaseContent, Str::WithPhaseContent),
                        Flag(LeftAligned, Str::LeftAligned)};
    const Column axis{Flag(AutoYScaling, Str::AutoYScaling), Flag(PercentAxis, Str::PercentYAxis),
                      Flag(PercentAxisRight, Str::PercentAtRight), Flag(YCaption, Str::YAxisCaption),
                      Flag(YScales, Str::YAxisScales)};
    // A tick count may be typed from -9 to 9 but is stored without its sign, so -4 is kept as 4.
    // Row 0 is TickCount's intensity entry and row 1 its percent entry.
    const Item ticks = FieldColumn(
        Str::YAxisTicks, "Ticks", {Str::IntensityTicks, Str::PercentTicks},
        [](const QString& name, int i) -> Item { return Whole(name, Magnitude(PrintLayout.TickCount.at(i)), -9, 9); });
    return Row{Group{Str::PlotAnnotationsTitle, plot}, Group{{}, inside},
               Column{Group{Str::YAxisAnnotation, axis}, ticks, Stretch{}}};
}

// Three columns edit three arrays of the layout by row number, so a row can be moved only together
// with its array element. The references go to the global layout, which lets the fields go on
// using them after this function returns.
Item PrintMiscPage()
{
    const Item offsets = FieldColumn(Str::PrintOffsets, "Offset",
                                     {Str::FileIdLabelIs, Str::XAxisLabelIs, Str::YAxisLabelIs, Str::XAxisScaleIs,
                                      Str::YAxisScaleIs, Str::ReservedIs},
                                     [](const QString& name, int i) -> Item {
                                         // The range admits a sign, but Magnitude drops it: typing
                                         // -12 stores 12.
                                         return Whole(name, Magnitude(PrintLayout.LabelOffset.at(i)), -99, 99);
                                     });
    // These sizes run from 4 to 24. The font of the note box lies in the same array but is edited
    // with the note box, where it may reach 50.
    const Item fonts = FieldColumn(
        Str::FontSizeTip, "pFont",
        {Str::AxisScalesIs, Str::AxisCaptionsIs, Str::FileScanIdIs, Str::InstitutionIdIs, Str::OverlayIdIs,
         Str::TimeStampIs},
        [](const QString& name, int i) -> Item { return Whole(name, PrintLayout.PrintFontSize.at(i), 4, 24); });
    // Widths start at 1, so a line cannot be given a width of 0 here.
    const Item widths = FieldColumn(
        Str::LineWidths, "wLine",
        {Str::ScanTraceIs, Str::AxisFrameIs, Str::LineMarkerIs, Str::LineShapeIs, Str::CalibrationIs, Str::ReservedIs},
        [](const QString& name, int i) -> Item { return Whole(name, PrintLayout.PrintLineWidth.at(i), 1, 99); });
    return Column{Row{offsets, fonts, widths}, Check("gCheck", Str::PrintGradient, PrintPage.PrintGradient), Stretch{}};
}

} // namespace kelo
