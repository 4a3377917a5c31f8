/*
 * Draws whole pages onto a recording surface and checks what ended up where, then follows the same
 * picture to the printer, the clipboard and image files. Most tests load scans and phases, change
 * the shared PrintLayout or PlotState, call Draw and compare the returned geometry with the
 * recorded figures and texts. Drawing can itself change settings, such as label parts that did not
 * fit, so the order of the checks matters. Later tests cover the items a user puts on a page: how
 * they are drawn, measured and picked with the mouse.
 */
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/changes.h"
#include "engine/core/commands/wholefit.h"
#include "engine/core/status.h"
#include "engine/graphics/layers/reflectionmarks.h"
#include "engine/graphics/page/captions.h"
#include "engine/graphics/page/export.h"
#include "engine/graphics/page/hardcopy.h"
#include "engine/graphics/page/itempicking.h"
#include "engine/graphics/page/layouts.h"
#include "engine/graphics/page/pageitems.h"
#include "engine/graphics/page/pagemetrics.h"
#include "engine/graphics/page/printing.h"
#include "engine/graphics/page/stamp.h"
#include "engine/model/calibration.h"
#include "engine/model/macros.h"
#include "engine/model/notes.h"
#include "engine/model/prefs.h"
#include "engine/model/reflections.h"
#include "engine/surface/pdfprinter.h"
#include "engine/wholefit/fitlayers.h"
#include "engine/xmlfiles/document.h"
#include "plotfixture.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScopedValueRollback>
#include <gmock/gmock.h>

namespace kelo {
namespace {

using enum PageLayoutKind;

// Gives each test one flat scan of 500 counts titled Sand and margins of 1 inch, which is 1440
// twips. The paper of 12880 by 11520 less two margins each way leaves the 10000 by 8640 that the
// expected positions are reckoned from.
class Page : public testing::Test {
protected:
    Page()
    {
        LoadFlatScan(500).Title = "Sand";
        PrintLayout.MarginLeft = PrintLayout.MarginTop = PrintLayout.MarginRight = PrintLayout.MarginBottom = 1;
    }
    // The printer is shared state, so it is taken away again; otherwise a later test that expects
    // none would find this one.
    ~Page() override { UsePrinter(nullptr); }

    // Stores the wanted layout, empties the paper and draws the page. The layout actually used can
    // differ from the wanted one and is found in the returned geometry. Clearing first means that
    // texts and figures found afterwards belong to the latest drawing.
    PageGeometry Draw(PageLayoutKind layout)
    {
        PrintLayout.PlotLayout = layout;
        paper.Clear();
        return DrawHardCopy(paper);
    }

    RecordingSurface paper{{12880, 11520}, Medium::Paper}; // a graph area of 10000 by 8640
};

} // namespace

TEST_F(Page, EveryLayoutFillsTheGraphAreaWithTextsThatDoNotTouch)
{
    LoadFlatScan(300);
    LoadFlatScan(200);
    LoadQuartz().LabelBits |= StickLabel::HKL;
    LoadQuartz();
    const std::tuple<PageLayoutKind, int, bool> cases[] = {{OnePlot, 1, false},
                                                           {OnePlotRibbons, 1, true},
                                                           {SplitPlot, 2, false},
                                                           {Individual, 3, false},
                                                           {IndividualRibbons, 3, true}};
    for (const auto& [layout, panes, ribbons] : cases) {
        SCOPED_TRACE(static_cast<int>(layout));
        const PageGeometry page = Draw(layout);
        ASSERT_EQ(page.Panes.Count(), panes);
        EXPECT_EQ(page.Panes[1].Box().topLeft(), QPointF(1440, 1440));
        // The graph area ends at 1440 + 8640 = 10080. With ribbons the lowest item is the ribbon
        // of the second phase, otherwise it is the last pane.
        EXPECT_NEAR(ribbons ? page.LegendEntries.at(2).bottom() : page.Panes.Last().Box().bottom(), 10080, 3);
        for (const char* text :
             {"Sand [scan1.xy]", "[scan3.xy]", "46-1045> Quartz - SiO2", "Two-Theta (deg)", "Intensity(Counts)"})
            EXPECT_TRUE(paper.FindText(text)) << text;
        ExpectTextsApartAndInside(paper);
    }
}

TEST_F(Page, ALayoutThatTheDataHasNoUseForBecomesTheSinglePlot)
{
    // One scan, no visible phase and a view of 7.8 degrees, or 390 steps, leave nothing to split,
    // stack or put in ribbons.
    LoadQuartz().Shown = OverlayShown::Hidden;
    PlotState.ViewTo = 17.8F;
    for (const PageLayoutKind layout : {OnePlotRibbons, SplitPlot, Individual, IndividualRibbons}) {
        EXPECT_EQ(Draw(layout).Layout, OnePlot);
        // Drawing falls back without touching the stored choice, but asking for the title then
        // writes the fallback into it. The check of the stored choice therefore has to come before
        // GraphTitle.
        EXPECT_EQ(PrintLayout.PlotLayout, layout);
        EXPECT_EQ(GraphTitle(), "One Plot with Inside d-I Lines");
        EXPECT_EQ(PrintLayout.PlotLayout, OnePlot);
    }
}

// Steps of 0.02 degrees from 10 degrees: 399, 400 and 401 of them.
TEST_F(Page, APrinterOfFineDotsGetsAWiderScanTraceAndLineMarkers)
{
    struct Case {
        int Dpi;
        int Scan, Marker; // before
        int RaisedScan, RaisedMarker;
    };
    // Only printers above 480 dots per inch are affected: 481 raises the widths and 480 does not.
    // A scan width of 1 becomes 2 and a marker width of 1 becomes 3, while wider settings such as
    // 2, 4 or 5 stay as they are.
    for (const Case& c : {Case{1200, 1, 1, 2, 3}, Case{600, 1, 2, 2, 2}, Case{481, 1, 1, 2, 3}, Case{480, 1, 1, 1, 1},
                          Case{300, 1, 1, 1, 1}, Case{1200, 4, 5, 4, 5}}) {
        PrintLayout.PrintLineWidth[PrintPen::Scan] = c.Scan;
        PrintLayout.PrintLineWidth[PrintPen::Marker] = c.Marker;
        RaiseLineWidths(c.Dpi);
        EXPECT_EQ(PrintLayout.PrintLineWidth[PrintPen::Scan], c.RaisedScan) << c.Dpi;
        EXPECT_EQ(PrintLayout.PrintLineWidth[PrintPen::Marker], c.RaisedMarker) << c.Dpi;
        EXPECT_EQ(PrintLayout.PrintLineWidth[PrintPen::Frame], 1) << "the others are left alone";
    }
}

TEST_F(Page, AViewIsSplitFrom400StepsAndTheSplitLayoutIsOfferedAbove)
{
    // The two limits differ by one step. At 18 degrees the view has 400 steps, so a split that was
    // already chosen is drawn, though it is not offered until 401.
    const std::tuple<float, bool, bool> cases[] = {{17.98F, false, false}, {18, true, false}, {18.02F, true, true}};
    for (const auto& [to, split, offered] : cases) {
        PlotState.ViewTo = to;
        EXPECT_EQ(Draw(SplitPlot).Layout == SplitPlot, split) << to;
        EXPECT_EQ(LayoutOffered(SplitPlot), offered) << to;
        EXPECT_TRUE(LayoutOffered(OnePlot)) << to;
    }
}

TEST_F(Page, StripsShareTheViewAndKeepTheHeightsThatTheUserGaveThem)
{
    PrintLayout.SplitCount = 9;
    PlotState.ViewTo = 24;
    // The view from 10 to 24 degrees has 700 steps, which is enough for seven strips of 100 rather
    // than the nine asked for.
    EXPECT_EQ(Draw(SplitPlot).Panes.Count(), 7); // of at least 100 points

    PrintLayout.SplitCount = 2;
    // Storing the geometry fills PlotPanes and gives the strips the shares that are changed below.
    // Two strips over 10 to 24 degrees meet at 17.
    StorePageGeometry(Draw(SplitPlot));
    EXPECT_EQ(PlotPanes[2].From, 17);
    PrintLayout.SplitStrips[1].Share -= 0.25F;
    PrintLayout.SplitStrips[2].Share += 0.25F;
    const PageGeometry dragged = Draw(SplitPlot);
    // The shares went from equal halves to 0.25 and 0.75, a difference of half the 8640.
    EXPECT_NEAR(dragged.Panes[2].Box().height() - dragged.Panes[1].Box().height(), 4320, 1);

    // Now the shares add up to 0.9 + 0.75 = 1.65, more than the page has, and the strips go back
    // to equal heights.
    PrintLayout.SplitStrips[1].Share = 0.9F;
    const PageGeometry overfull = Draw(SplitPlot);
    EXPECT_EQ(overfull.Panes[1].Box().height(), overfull.Panes[2].Box().height());
}

TEST_F(Page, OnlyAsManyPanelsAndRibbonsAreDrawnAsFit)
{
    for (int i = 0; i < 19; ++i)
        LoadFlatScan(100).CountOffset = 5000;
    PrintLayout.AnnotateFlags[PrintItem::AutoYScaling] = true;
    const PageGeometry stack = Draw(Individual);
    // The integer division gives 9, since ten panels of 866 would need 8660 of the 8640 available.
    // The other 11 of the 20 scans are left out.
    EXPECT_EQ(stack.Panes.Count(), 8640 / (266 + 600));
    // Each panel scales itself to its own flat 100 counts; including the offset of 5000 would
    // press the curve against the top.
    EXPECT_EQ(stack.Panes[2].View().ViewHi, 200); // without the offset

    for (int i = 0; i < 4; ++i)
        LoadQuartz();
    EXPECT_EQ(Draw(OnePlotRibbons).LegendEntries.at(4).height(), 720);
    for (int i = 0; i < 95; ++i)
        LoadQuartz();
    const PageGeometry crowded = Draw(OnePlotRibbons);
    EXPECT_EQ(crowded.LegendEntries.size(), 25U);
    // Ribbons give way so that the plot keeps at least 1440. The 25 that are drawn share at most
    // 7200, or 288 each, instead of the 720 they have when there are four.
    EXPECT_GE(crowded.Panes[1].Box().height(), 1440);
}

TEST_F(Page, WhatFindsNoRoomOnThePageIsTold)
{
    LoadFlatScan(300);
    LoadQuartz();
    for (const PageLayoutKind layout : {OnePlot, OnePlotRibbons, Individual, IndividualRibbons})
        EXPECT_EQ(NoRoomText(Draw(layout)), "") << static_cast<int>(layout);

    for (int i = 0; i < 18; ++i)
        LoadFlatScan(100);
    EXPECT_EQ(NoRoomText(Draw(Individual)), "Page Has No Room for 11 of 20 Scans");
    // Above the graph the labels of all the scans that it draws run out of the page.
    const PageGeometry labelled = Draw(OnePlot);
    ASSERT_LT(labelled.ScanLabels.size(), 20U);
    EXPECT_EQ(NoRoomText(labelled), "Page Has No Room for the Labels of " +
                                        QString::number(20 - labelled.ScanLabels.size()) + " of 20 Scans");
    // Labels that are switched off on purpose are not reported as missing.
    PrintLayout.HideOverlayID = true;
    EXPECT_EQ(NoRoomText(Draw(OnePlot)), "");
    PrintLayout.HideOverlayID = false;
    for (int i = 0; i < 98; ++i)
        LoadQuartz();
    // There are 99 phases by now, and hiding one makes the total in the message 98: hidden phases
    // do not count as left out.
    RefOverlay[5].Shown = OverlayShown::Hidden;
    const PageGeometry crowded = Draw(OnePlotRibbons);
    EXPECT_EQ(NoRoomText(crowded), "Page Has No Room for the Labels of " +
                                       QString::number(20 - crowded.ScanLabels.size()) + " of 20 Scans - " +
                                       "Page Has No Room for " + QString::number(98 - crowded.LegendEntries.size()) +
                                       " of 98 Phases");
    const PageGeometry legend = Draw(OnePlot);
    EXPECT_EQ(legend.PhasesLeftOut, 98 - int(legend.LegendEntries.size()));
    EXPECT_GT(legend.PhasesLeftOut, 0);

    // Printing reports the same shortage in the status line. The pattern leaves the numbers open
    // because the printer brings its own page size.
    PrintLayout.PlotLayout = IndividualRibbons;
    UsePrinter(std::make_unique<PdfPrinter>(Scratch("crowded.pdf")));
    ASSERT_TRUE(PrintHardCopy());
    EXPECT_THAT(User().LastStatus().toStdString(), testing::MatchesRegex("Page Has No Room for [0-9]+ of 20 Scans - "
                                                                         "Page Has No Room for [0-9]+ of 98 Phases"));
}

TEST_F(Page, WithoutReferenceOverlaysThePhasesOfTheFitHaveTheRibbons)
{
    int flags = 0; // the fitting window is closed
    // The handler reads flags by reference, so changing the variable later has the effect of
    // opening the window.
    const ScopedHandler open(Command::WPFDisplayFlags, [&flags] { return flags; });
    for (const auto& [name, weight, pen] : {std::tuple{"Corundum", 0.5512F, 1}, {"Zincite", 0.0F, 2}}) {
        WPFPhase& phase = CurrentWPFModel.Phases.emplace_back(NewWPFPhase());
        phase.Model.Name = name;
        phase.Rec.WtFraction = weight;
        // Each phase gets its own red value, 1 or 2, so that its marks can be picked out of the
        // recorded figures by colour. This needs the colour mode set further down.
        phase.Rec.Pen = int(MakeRgb(pen, 8, 9));
    }
    ShownWholeFit = {.Ticks = {{0, {{14, 100, 600}, {20, 100, 350}}}, {1, {{25, 100, 200}}}},
                     .Start = 10,
                     .Step = CurrentScan.StepSize,
                     .Points = CurrentScan.NumPoints(),
                     .Phases = 2};
    EXPECT_EQ(Draw(OnePlotRibbons).Layout, OnePlot) << "nothing for the ribbons";
    PrintLayout.PrintColorMode = PrintColoring::Color;

    flags = WPFDisplay::Default;
    EXPECT_EQ(Draw(OnePlotRibbons).Layout, OnePlotRibbons);
    EXPECT_TRUE(paper.FindText("Corundum Wt%=55.12"));
    EXPECT_TRUE(paper.FindText("Zincite"));
    // Each phase's marks in the pattern and in its ribbon, where the strongest is as high as the pattern's top.
    const auto marks = paper.Figures(Figure::Line, QColor(1, 8, 9));
    ASSERT_EQ(marks.size(), 4U);
    // Mark heights are taken above the second number of each tick: 350 - 100 = 250 against 600 -
    // 100 = 500.
    EXPECT_NEAR(marks[3].Bounds.height() / marks[2].Bounds.height(), 250.0 / 500, 0.02);
    // The second phase has a single tick, drawn once in the pattern and once in its ribbon.
    EXPECT_EQ(paper.Figures(Figure::Line, QColor(2, 8, 9)).size(), 2U);
    ExpectTextsApartAndInside(paper);
}

TEST_F(Page, BlackAndWhiteHasNoColour)
{
    LoadFlatScan(300).CurveFillStyle = FillStyle::Cross;
    LoadQuartz();
    PrintLayout.PrintColorMode = PrintColoring::BlackAndWhite;
    // Both fades are switched on to show that the black and white mode overrules them.
    WindowColors.PatternFade = PrintLayout.PrintFade = true;
    DrawPagePreview(paper);
    EXPECT_TRUE(paper.Figures(Figure::Gradient).empty());
    for (const DrawnFigure& figure : paper.Figures()) {
        for (const QColor& color : {figure.Outline.Color, figure.Inside.Color, figure.Lettering.Color})
            EXPECT_TRUE(color == Qt::black || color == Qt::white) << color.name();
    }
}

TEST_F(Page, AFadedPageSaysSoOnTheLineWhileItIsPrinted)
{
    PrintLayout.PrintColorMode = PrintColoring::Color;
    PrintLayout.PrintFade = PrintPage.PrintGradient = true;
    // The fade puts its own message over this one and has to bring it back afterwards, which is
    // why a known text is set first.
    ClearStatus("Printing [Sand]...");
    QStringList shown;
    const Subscription watch(Changed::Status, [&] { shown << StatusLine().Text; });
    PaintPageBack(paper, PlotInk::Page());
    EXPECT_EQ(paper.Figures(Figure::Gradient).size(), 1U);
    EXPECT_EQ(shown, (QStringList{"Printing Gradient Background...", "Printing [Sand]..."}));

    // The subscription stays active until the test ends, so the list is emptied before the screen
    // is painted.
    shown.clear();
    RecordingSurface screen({1000, 1000});
    PaintPageBack(screen, PlotInk::Page());
    EXPECT_EQ(screen.Figures(Figure::Gradient).size(), 1U);
    EXPECT_TRUE(shown.isEmpty()) << "only paper is slow to fade";

    // Two equal colours make a fade into light blue, and are saved so.
    PrintLayout.FadeColors = {MakeRgb(9, 9, 9), MakeRgb(9, 9, 9)};
    PaintPageBack(screen, PlotInk::Page());
    // Painting writes the second colour back into the settings, while the first stays as chosen.
    EXPECT_EQ(PrintLayout.FadeColors[0], MakeRgb(9, 9, 9));
    EXPECT_EQ(PrintLayout.FadeColors[1], Colors::LightBlue);
}

TEST_F(Page, TheCaptionOfTheDeviationBandStandsInsideTheTopOfThePlot)
{
    CalibSet.ReflKind = ReflContent::CellLines;
    CalibSet.MatchCount = 1;
    // The reflection at 12 degrees lies inside the view, so there is a deviation to show.
    Refl = {{.TwoThetaCalc = 12, .DeltaTwoTheta = 0.15F, .State = ReflState::Used}};
    const QRectF box = Draw(OnePlot).Panes[1].Box();
    const DrawnFigure* caption = paper.FindText(DeviationCaption());
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->Points.front(), box.topLeft() + QPointF(60, 60));

    // The preview of the page.
    RecordingSurface screen({12880, 11520});
    const QRectF shown = DrawHardCopy(screen).Panes[1].Box();
    ASSERT_TRUE(screen.FindText(DeviationCaption()));
    // On the screen the caption stands 30 below the top of the plot, on paper 60; the distance
    // from the left is 60 on both.
    EXPECT_EQ(screen.FindText(DeviationCaption())->Points.front(), shown.topLeft() + QPointF(60, 30));
}

TEST_F(Page, ThePercentAxisCanStandAtTheRight)
{
    // A little room above the flat 500 counts, so that the label 500 can appear on the counts
    // axis.
    PlotState.ViewHi = 525;
    PrintLayout.AnnotateFlags[PrintItem::PercentAxis] = true;
    Draw(OnePlot);
    // The graph area begins at 1440, so the percent title stands in the left margin here and takes
    // the place of the counts title.
    EXPECT_LT(paper.FindText("Intensity(%)")->Bounds.right(), 1440);
    EXPECT_FALSE(paper.FindText("Intensity(Counts)"));

    PrintLayout.AnnotateFlags[PrintItem::PercentAxisRight] = true;
    Draw(OnePlot);
    // At the right the title stands outside its own numbers, and the counts return to the left
    // margin.
    EXPECT_GT(paper.FindText("Intensity(%)")->Bounds.left(), paper.FindText("90")->Bounds.right());
    EXPECT_LT(paper.FindText("500")->Bounds.right(), 1440);
}

TEST_F(Page, LabelsAndLegendHaveThePartsChosen)
{
    PrintLayout.AnnotateFlags[PrintItem::ScanSerialNumber] = true;
    PrintLayout.AnnotateFlags[PrintItem::LineSerialNumber] = PrintLayout.AnnotateFlags[PrintItem::PhaseContent] = true;
    // The second scan's shift of -0.25 cancels the common 0.25, which is why only the first label
    // is expected to show a zero shift.
    LoadFlatScan(100).ScanShift = -0.25;
    PlotState.ZeroShift = 0.25;
    LoadQuartz();
    Draw(OnePlot);
    for (const char* text :
         {"(1) Sand [scan1.xy] <2T(0)=0.25>", "(2) [scan2.xy]", "(1) 46-1045> Quartz - SiO2(100.0%)"})
        EXPECT_TRUE(paper.FindText(text)) << text;

    // Labels too wide at the smallest size lose the scan data first, then the title, and keep them off.
    PrintLayout.AnnotateFlags[PrintItem::ScanRange] = true;
    // No font size makes room for 900 wide letters, so both the scan data and the title are
    // dropped.
    CurrentScan.Title = QString(900, 'W');
    Draw(OnePlot);
    EXPECT_TRUE(paper.FindText("(1) [scan1.xy] <2T(0)=0.25>"));
    EXPECT_FALSE(PrintLayout.AnnotateFlags[PrintItem::ScanRange]);
    EXPECT_FALSE(PrintLayout.AnnotateFlags[PrintItem::ScanID]);

    // The drawing cleared the flags for good: a short title does not come back until the flag is
    // set again.
    CurrentScan.Title = "Sand";
    Draw(OnePlot);
    EXPECT_TRUE(paper.FindText("(1) [scan1.xy] <2T(0)=0.25>"));

    // A label that fits once the scan data is gone keeps its title.
    PrintLayout.AnnotateFlags[PrintItem::ScanID] = PrintLayout.AnnotateFlags[PrintItem::ScanRange] = true;
    // With 180 letters, dropping the scan data is enough, so the second step is not taken.
    CurrentScan.Title = QString(180, 'W');
    Draw(OnePlot);
    EXPECT_FALSE(PrintLayout.AnnotateFlags[PrintItem::ScanRange]);
    EXPECT_TRUE(PrintLayout.AnnotateFlags[PrintItem::ScanID]);
}

TEST_F(Page, ThePhaseOfAnotherPatternSaysSoInTheLegendAndOnItsRibbon)
{
    LoadQuartz().KeptFrom = "/lab/sand.xy";
    const QString note = " (kept from sand.xy, not identified on this pattern)";
    ASSERT_EQ(KeptOverlayNote(RefOverlay[1]), note);
    // Joins the texts if there is more than one, so that a phase labelled twice fails the
    // comparison instead of passing on its first text.
    const auto quartzText = [this] {
        const QStringList texts = paper.Texts().filter("Quartz");
        return texts.size() == 1 ? texts.front() : texts.join('|');
    };
    for (const PageLayoutKind layout : {OnePlot, OnePlotRibbons}) {
        SCOPED_TRACE(int(layout));
        Draw(layout);
        EXPECT_EQ(quartzText(), "46-1045> Quartz - SiO2" + note);

        // In a font too large for the whole line, the name gives way to the note, which stays whole.
        const QScopedValueRollback large(PrintLayout.PrintFontSize[PrintFont::OverlayID], 16);
        Draw(layout);
        EXPECT_TRUE(quartzText().endsWith(note)) << qPrintable(quartzText());
        // The text is shorter than the full name plus the note, and as the note is whole, the name
        // must have been cut.
        EXPECT_LT(quartzText().size(), OverlayLegendText(1).size() + note.size()) << qPrintable(quartzText());
    }

    RefOverlay[1].KeptFrom.clear();
    Draw(OnePlot);
    EXPECT_EQ(quartzText(), "46-1045> Quartz - SiO2");
}

TEST_F(Page, MarkLabelsKeepClearOfTheNoteAndThePageItems)
{
    LoadQuartz().LabelBits |= StickLabel::HKL;
    Draw(OnePlot);
    ASSERT_TRUE(paper.FindText("(101)"));
    // The place the label takes on an otherwise empty page. Each obstacle below is aimed at it,
    // with positions given as fractions of the page.
    const QRectF free = paper.FindText("(101)")->Bounds;
    const QPointF middle(free.center().x() / paper.SurfaceWidth(), free.bottom() / paper.SurfaceHeight());

    // Each in turn stands where the label stood.
    NotePrint[NotePlace::PatternPlot] = true;
    PrintLayout.NoteWidth = 0;
    // The note is placed from the corner of the graph area, so the margin of 1440 is taken off.
    // The extra 200 and 30 start the note a little to the left of the label and above it.
    const QPointF corner = (free.topLeft() - QPointF(1440 + 200, 1440 + 30)) / TwipsPerUnit();
    PrintLayout.NoteLeft = float(corner.x());
    PrintLayout.NoteTop = float(corner.y());
    const auto covered = [this](Figure kind, const QColor& color = {}) {
        const auto figures = color.isValid() ? paper.Figures(kind, color) : paper.Figures(kind);
        // The newest figure of the kind, or an empty rectangle if there is none, which then fails
        // the overlap check below.
        return figures.empty() ? QRectF() : figures.back().Bounds;
    };
    // Each entry adds one kind of obstacle, draws the page again and returns the area covered.
    // They run as functions because the page must be drawn after the item is added and before its
    // box is read.
    const std::function<QRectF()> items[] = {
        [&] {
            PatternNotes.Printed = "Sieved";
            return Draw(OnePlot).NoteBox;
        },
        [&] {
            PageAnnotations.TextLabels.Add(
                {.X = float(middle.x()), .Y = float(middle.y()), .Size = 12, .Text = "sample holder"});
            Draw(OnePlot);
            return paper.FindText("sample holder") ? paper.FindText("sample holder")->Bounds : QRectF();
        },
        [&] {
            PageAnnotations.NumberTags.Add({.Number = 7, .X = float(middle.x()), .Y = float(middle.y())});
            Draw(OnePlot);
            return covered(Figure::Ellipse);
        },
        [&] {
            PageAnnotations.RectangleItems.Add({.X1 = float(middle.x()) - 0.03F,
                                                .Y1 = float(middle.y()) - 0.03F,
                                                .X2 = float(middle.x()) + 0.03F,
                                                .Y2 = float(middle.y()) + 0.01F,
                                                .Kind = ShapeKind::OpaqueRectangle,
                                                .Color = MakeRgb(9, 9, 9)});
            Draw(OnePlot);
            return covered(Figure::Rect, QColor(9, 9, 9));
        },
    };
    for (std::size_t kind = 0; kind < std::size(items); ++kind) {
        SCOPED_TRACE(kind);
        // Removing the previous obstacle makes sure that the label moves because of the current
        // one alone.
        PatternNotes.Printed.clear();
        PageAnnotations = {};
        const QRectF cover = items[kind]();
        // Without this overlap the label could stay where it was, and the check below would pass
        // without showing anything.
        ASSERT_TRUE(cover.intersects(free));
        const DrawnFigure* label = paper.FindText("(101)");
        ASSERT_TRUE(label);
        EXPECT_FALSE(label->Bounds.intersects(cover));
    }
}

TEST_F(Page, TheNoteIsWrappedIntoItsBox)
{
    NotePrint[NotePlace::PatternPlot] = true;
    PatternNotes.Printed = "Dried overnight at sixty degrees\r\n\r\nGround";
    PrintLayout.NoteWidth = 1;
    const QRectF box = Draw(OnePlot).NoteBox;
    // Three lines of text count fully and the empty one as half: 3.5 times 192, plus 60.
    EXPECT_EQ(box.height(), 3.5 * 192 + 60);
    for (const char* line : {"Dried overnight at", "sixty degrees", "Ground"})
        EXPECT_TRUE(paper.FindText(line) && box.contains(paper.FindText(line)->Bounds)) << line;
}

TEST_F(Page, ZoomsMagnifyTheirRangesInTheLayoutsTheyWereMadeFor)
{
    // From 10 to 30 degrees in steps of 0.02 makes 1001 points.
    WorkCounts.assign(1001, 50);
    LoadQuartz();
    VipZooms.Add({.Pane = 1, .HeightFraction = 0.5, .Magnification = 5.5, .From = 12, .To = 14});
    PipZooms.Add({.Pane = 7, .Width = 0.3F, .Height = 0.3F, .CountsHigh = 100, .From = 20, .To = 22}); // no such pane
    const PageGeometry page = Draw(OnePlotRibbons);
    const auto curves = paper.Figures(Figure::Polyline);
    // One polyline is the pattern and the other the magnified range; the zoom for pane 7 adds
    // none.
    ASSERT_EQ(curves.size(), 2U);
    const double base = page.Panes[1].YOf(0);
    // Heights are measured up from the zero line. The zoom was set to 5.5 but is drawn at 5, and
    // the text beside it states the drawn value.
    EXPECT_NEAR((base - curves[1].Bounds.top()) / (base - curves[0].Bounds.top()), 5, 0.05);
    // The magnified curve is clipped at its own range: 12 degrees lies 2/20 of the 10000 to the
    // right of 1440, at 2440.
    EXPECT_NEAR(curves[1].Clip.left(), 2440, 1e-3);
    EXPECT_TRUE(paper.FindText("5.0x"));

    Draw(SplitPlot);
    EXPECT_FALSE(paper.FindText("5.0x"));
}

TEST_F(Page, TheStampHasOnlyThePartsThatAreChosen)
{
    PrintLayout.StampComputer = PrintLayout.StampLogonID = PrintLayout.AnnotateFlags[PrintItem::TimeStamp] = false;
    // With no part to show, the fixed ending in round brackets is left out as well.
    EXPECT_EQ(StampText({}), "");
    Prefs.GonioName = "D1";
    EXPECT_EQ(StampText("/data"), "[D1]</data> (QLV/KELO6)");

    Prefs.SiteName = "Mineralogical Institute";
    // A folder of 496 characters, to show that even such a stamp stays on the page and clear of
    // the site line along all four edges.
    CurrentScan.Folder = QString("/long").repeated(99) + '/';
    for (const StampSide side : {StampSide::Bottom, StampSide::Top, StampSide::Right, StampSide::Left}) {
        paper.Clear();
        DrawPlotStamp(paper, PlotInk::Page(), {.Side = side});
        EXPECT_EQ(paper.Texts().size(), 2);
        ExpectTextsApartAndInside(paper);
    }

    // The site line starts 60 twips from the left end of the edge, the stamp line ends 30 twips before its right end.
    for (const StampSide side : {StampSide::Bottom, StampSide::Top}) {
        paper.Clear();
        DrawPlotStamp(paper, PlotInk::Page(), {.Side = side, .Folder = false});
        const QRectF area = ReachableArea(paper);
        EXPECT_NEAR(paper.FindText("Mineralogical Institute")->Bounds.left(), area.left() + 60, 1);
        EXPECT_NEAR(paper.FindText("[D1] (QLV/KELO6)")->Bounds.right(), area.right() - 30, 1);
    }
}

TEST_F(Page, GraphsCollectOnASheetUntilItIsFedOrTurned)
{
    EXPECT_FALSE(PrintHardCopy());
    EXPECT_EQ(User().LastMessage(), "No Installed Printer");

    UsePrinter(std::make_unique<PdfPrinter>(Scratch("sheet.pdf")));
    // Without the page feed each print is added to the sheet in hand, and nothing is written to
    // the file yet.
    PrintPage.FeedPage = false;
    EXPECT_TRUE(PrintHardCopy());
    EXPECT_TRUE(PrintHardCopy());
    EXPECT_EQ(PrintPage.PagesPending, 2);
    DrawPagePreview(paper);
    // The preview shows the waiting graphs too, labelled with how many there are.
    EXPECT_TRUE(paper.FindText("<2-scan1.xy>"));
    EXPECT_TRUE(BytesOf(Scratch("sheet.pdf")).isEmpty());

    SetPrinterOrientation(PageOrientation::Portrait);
    // Turning the paper ends the sheet. The finished PDF counts one page although two graphs were
    // printed.
    EXPECT_TRUE(BytesOf(Scratch("sheet.pdf")).contains("/Count 1"));
    EXPECT_EQ(PrintPage.PagesPending, 0);
}

TEST_F(Page, APrintThatCannotBeDeliveredIsAFailure)
{
    // The folder does not exist, so the failure only comes when the file is to be written.
    UsePrinter(std::make_unique<PdfPrinter>(Scratch("missing/sheet.pdf")));
    EXPECT_FALSE(PrintHardCopy());
    EXPECT_FALSE(User().Messages.isEmpty());
}

TEST_F(Page, AnImageIsReportedOnlyWhenItWasDelivered)
{
    QString title;
    // Three ways to fail: the drawing throws, the folder is missing, and the question for a title
    // gets no answer. None of them may leave a message of success in the status line.
    EXPECT_FALSE(CopyGraph([](Surface&) { throw Error(ErrorNumber::Overflow, "Overflow"); }));
    EXPECT_FALSE(SaveGraph(Scratch("missing/graph.wmf"), HardCopyPicture(), title));
    EXPECT_FALSE(SaveGraph(Scratch("graph.xml"), HardCopyPicture(), title)); // no title is given
    EXPECT_FALSE(User().Statuses.join(' ').contains("Copied") || User().Statuses.join(' ').contains("Output"));

    EXPECT_TRUE(CopyGraph(HardCopyPicture()));
    EXPECT_EQ(User().LastStatus(), "Image Copied to Clipboard");
    // The clipboard owns this object, so the reference is good only until something else is
    // copied.
    const QMimeData& copied = *QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(copied.hasImage());
    EXPECT_TRUE(copied.data("image/svg+xml").contains("Two-Theta"));

    EXPECT_TRUE(SaveGraph(Scratch("graph.wmf"), HardCopyPicture(), title));
    EXPECT_TRUE(BytesOf(Scratch("graph.wmf")).startsWith("\xD7\xCD\xC6\x9A"));
    // Saving and copying go through the same picture and give identical bytes.
    EXPECT_EQ(BytesOf(Scratch("graph.wmf")), copied.data("image/x-wmf"));
}

TEST_F(Page, AGraphGoesIntoAnXmlDocumentUnderItsTitle)
{
    QString title;
    // The scripted answer to the question for a title, which SaveGraph also hands back through its
    // last argument.
    User().Texts = {"As received"};
    ASSERT_TRUE(SaveGraph(Scratch("graph.xml"), HardCopyPicture(), title));
    EXPECT_EQ(title, "As received");

    const XmlNode root = OpenXmlDocument(Scratch("graph.xml")).value();
    const XmlNode& graph = *root.Descendants("Graph").at(0);
    EXPECT_EQ(graph.Attr("id"), title);
    EXPECT_EQ(QByteArray::fromBase64(graph.TextOf("Data").toLatin1()), MetafileOf(HardCopyPicture()));

    // A macro saves without asking, and a graph without a title has no id at all.
    title.clear();
    MacroRunning = 1;
    const bool saved = SaveGraph(Scratch("untitled.xml"), HardCopyPicture(), title);
    // Reset before the assertion, because a failing ASSERT leaves the test at once and would keep
    // the macro state on for later tests.
    MacroRunning = 0;
    ASSERT_TRUE(saved);
    const XmlNode untitled = OpenXmlDocument(Scratch("untitled.xml")).value();
    const XmlNode& bare = *untitled.Descendants("Graph").at(0);
    EXPECT_FALSE(bare.Attr("id"));
    EXPECT_FALSE(bare.TextOf("Date").isEmpty());
}

TEST(PageItems, OnlyAnOpaqueShapeCoversWhatIsUnderIt)
{
    RecordingSurface surface({1000, 1000});
    PageAnnotationsRec items;
    items.RectangleItems = {{.X2 = 0.5, .Y2 = 0.5, .Kind = ShapeKind::Rectangle},
                            {.X1 = 1, .Y1 = 1, .Kind = ShapeKind::OpaqueRectangle}};
    // The head of an arrow is 180 long here. The first arrow measures 0.179 of 1000 = 179 and is
    // too short for one; the second ends at 500, with its head from 320 to 500.
    items.LineItems = {{.X2 = 0.179F, .Kind = ShapeKind::Arrow}, {.X2 = 0.5, .Kind = ShapeKind::Arrow}};
    DrawPageItems(surface, PlotInk::Page(), items, surface.Bounds());

    EXPECT_FALSE(surface.Figures(Figure::Rect).at(0).Inside.Visible());
    EXPECT_EQ(surface.Figures(Figure::Rect).at(1).Inside, Fill{Qt::white});
    ASSERT_EQ(surface.Figures(Figure::Polygon).size(), 1U); // the short arrow has no head
    EXPECT_EQ(surface.Figures(Figure::Polygon)[0].Bounds, QRectF(320, -30, 180, 60));
}

TEST(PageItems, LinesArePickedWithinSixtyTwips)
{
    // At y = 2000 the first line is at x = 1015, so 1055 is 40 away and hits, while 1095 is 80
    // away and misses. A point 100 past the end misses too. On the diagonal the distance counts at
    // right angles: 100 to the side is about 71 and misses.
    const std::tuple<QLine, QPoint, bool> cases[] = {
        {{1000, 1000, 1030, 3000}, {1055, 2000}, true},  {{1000, 1000, 1030, 3000}, {1095, 2000}, false},
        {{1000, 1000, 1030, 3000}, {1030, 3100}, false}, {{1000, 2000, 4000, 2040}, {2500, 2059}, true},
        {{1000, 2000, 4000, 2040}, {2500, 2101}, false}, {{0, 0, 3000, 3000}, {1540, 1500}, true},
        {{0, 0, 3000, 3000}, {1600, 1500}, false},
    };
    for (const auto& [line, point, hit] : cases) {
        const auto fraction = [](int twips) { return float(twips) / 10000; };
        const ShapeItem item{fraction(line.x1()), fraction(line.y1()), fraction(line.x2()), fraction(line.y2())};
        EXPECT_EQ(HitTestAnnotation(item, {10000, 10000}, point), hit) << point.x() << ' ' << point.y();
    }
}

TEST(PageItems, ATurnedTextIsPickedWhereItIsDrawn)
{
    PrintLayout.VerticalText = true;
    for (const bool downwards : {false, true}) {
        Prefs.VerticalLettering = downwards;
        RecordingSurface surface({5000, 5000});
        const TextLabel label = SetAnnotation("Quartz", 0, surface.Size(), {2000, 2000});
        DrawPageText(surface, PlotInk::Page(), label, surface.Bounds());
        const QPointF middle = surface.FindText("Quartz")->Bounds.center();
        EXPECT_TRUE(PointInAnnotation(label, surface.Size(), middle));
        // This point mirrors the middle of the text through the anchor at 2000, 2000. It is where
        // the text would be if it were turned the other way.
        EXPECT_FALSE(PointInAnnotation(label, surface.Size(), QPointF(4000, 4000) - middle));
    }
}

TEST_F(Page, TheZoomViewOnAReportPageKeepsItsCurveInsideItsBox)
{
    CurrentScan.Counts[500] = 3000; // a peak three times as high as the zoom pane shows
    // The counts were edited directly, so the stored maximum has to be set to match.
    MaxCounts = 3000;
    const QRectF box(1000, 6000, 10000, 4000);
    const auto highestAndLowest = [&](int shownTop) {
        PlotState.View() = {10, 30, 0, shownTop};
        paper.Clear();
        SetGraphPage(paper, box);
        // The page's y grows downwards, so the highest point has the smallest y. Starting from the
        // opposite edges lets the first point replace both values.
        double high = box.bottom(), low = box.top();
        for (const DrawnFigure& line : paper.Figures(Figure::Polyline))
            for (const QPointF& p : line.Points) {
                high = std::min(high, p.y());
                low = std::max(low, p.y());
            }
        return std::pair{high, low};
    };
    const auto [peak, level] = highestAndLowest(1000);
    EXPECT_GE(peak, box.top() + 0.01 * box.height()) << "the peak stays below the top of the box";
    EXPECT_LE(peak, box.top() + 0.1 * box.height()) << "and the curve fills the box";
    // The flat part has 500 counts and the peak 3000, so with one scale it stands at a sixth of
    // the height.
    EXPECT_NEAR(box.bottom() - level, (box.bottom() - peak) / 6, 0.01 * box.height()) << "one scale for all counts";
    // A view that shows more than the highest counts is kept.
    const auto [lowPeak, lowLevel] = highestAndLowest(6000);
    // With 6000 at the top, 3000 counts reach half the box and 500 a twelfth.
    EXPECT_NEAR(box.bottom() - lowPeak, box.height() / 2, 0.01 * box.height());
    EXPECT_NEAR(box.bottom() - lowLevel, box.height() / 12, 0.01 * box.height());
}

TEST(PageItems, ATagCircleGoesByItsPlaceInTheListAndIsWiderOnPaper)
{
    PageAnnotationsRec items;
    // The number and the place are made to disagree at the second and tenth tags, which shows
    // which of the two decides the width.
    for (int place = 1; place <= 10; ++place)
        items.NumberTags.Add({.Number = place == 2 ? 12 : place == 10 ? 3 : place, .X = 0.5F, .Y = 0.5F});
    const Font font = PlotInk::Page().FontOf(PrintLayout.PrintFontSize[PrintFont::NumberTag]);
    const auto diameter = [&](const QString& number) {
        return std::max(22 * font.Points, PlotTextWidth(number, font));
    };
    const double twelve = diameter("12"), three = diameter("3");

    const auto radii = [&](Medium medium) {
        RecordingSurface surface({10000, 10000}, medium);
        DrawPageItems(surface, PlotInk::Page(), items, surface.Bounds());
        std::vector<double> found;
        for (const DrawnFigure& circle : surface.Figures(Figure::Ellipse))
            found.push_back(circle.Bounds.width() / 2);
        return found;
    };
    const std::vector<double> screen = radii(Medium::Screen);
    const std::vector<double> paper = radii(Medium::Paper);
    ASSERT_EQ(screen.size(), 10U);
    ASSERT_EQ(paper.size(), 10U);
    // The second, numbered 12, has the narrow circle; the tenth, numbered 3, the wide one.
    EXPECT_NEAR(screen[1], 0.5 * twelve, 1e-6);
    // The factor is 0.5 up to the ninth place and 0.6 from the tenth, with 0.1 more on paper. The
    // vectors count from 0, so index 9 is the tenth tag.
    EXPECT_NEAR(screen[9], 0.6 * three, 1e-6);
    EXPECT_NEAR(paper[1], 0.6 * twelve, 1e-6);
    EXPECT_NEAR(paper[9], 0.7 * three, 1e-6);

    // What the preview draws is what the mouse picks.
    MeasurePageItems(items);
    // The stored radius uses the screen factors, rounded to whole units, and the list counts from
    // 1.
    EXPECT_EQ(items.NumberTags[2].Radius, qRound(0.5 * twelve));
    EXPECT_EQ(items.NumberTags[10].Radius, qRound(0.6 * three));
}

TEST(PageItems, NumberTagsTakeTheLowestFreeNumberOrRepeatTheLast)
{
    PageAnnotationsRec items;
    const auto add = [&](TagNumber number) {
        SetAnnotationText(items.NumberTags, number, {1000, 1000}, {500, 500});
        return items.NumberTags.Last().Number;
    };
    // With no tag to repeat, the numbering starts at 1.
    EXPECT_EQ(add(TagNumber::SameAsLast), 1);
    EXPECT_EQ(add(TagNumber::LowestFree), 2);
    EXPECT_EQ(add(TagNumber::LowestFree), 3);
    // Taking out the second of 1, 2, 3 leaves a gap, which the next tag fills before any higher
    // number is used.
    items.NumberTags.Remove(2);
    EXPECT_EQ(add(TagNumber::LowestFree), 2);
    EXPECT_EQ(add(TagNumber::SameAsLast), 2);

    // Picking needs the radii, so the items are measured first.
    MeasurePageItems(items);
    // All four tags lie on the same spot and the last one wins. The result is its place in the
    // list, 4, although it bears the number 2; 0 means that nothing was hit.
    EXPECT_EQ(AnnotationToPage(items.NumberTags, {1000, 1000}, {580, 420}), 4);
    EXPECT_EQ(AnnotationToPage(items.NumberTags, {1000, 1000}, {700, 500}), 0);
}

} // namespace kelo
