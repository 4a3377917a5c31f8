#include "../../engine/quant/quantfixture.h"
#include "engine/core/changes.h"
#include "engine/core/commands/cards.h"
#include "engine/core/folders.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/windows.h"
#include "engine/fitting/phasematch.h"
#include "engine/fitting/profiles.h"
#include "engine/fitting/startprofiles.h"
#include "engine/graphics/page/pagemetrics.h"
#include "engine/model/anodes.h"
#include "engine/model/cards.h"
#include "engine/model/colortables.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/quantsetup.h"
#include "engine/quant/march.h"
#include "engine/quant/quantfile.h"
#include "engine/quant/rir.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/indexscans.h"
#include "engine/refdb/overlaystore.h"
#include "engine/reports/quantreport.h"
#include "engine/searchmatch/peakassignment.h"
#include "engine/services/files/companions.h"
#include "engine/services/work/loadedscans.h"
#include "engine/services/workfile/workfile.h"
#include "engine/structures/massabsorption.h"
#include "engine/surface/twips.h"
#include "gui/core/windowfeedback.h"
#include "gui/kit/controls/fields.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/plotpane.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/textfile.h"
#include "quantwindowtest.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/syntheticscan.h"
#include "support/gui/driver.h"
#include "support/sandbox.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>

namespace kelo {
namespace {

void ThreePhases()
{
    SetQuantPhases({{3.4F, 2}, {1, 4}, {0.5F, 5}}, {{1, 3400}, {2, 2000, 100, 40}, {3, 1000, 100, 50}});
    for (const auto& [p, color] : {std::pair{1, Colors::Red}, {2, Colors::Green}, {3, Colors::Blue}})
        RefOverlay[p].Color = color;
}

TEST(xQuant, CalculatesTheWeightsOfThePhasesItLists)
{
    ThreePhases();
    ShowWindow(WindowId::xQuant);
    TableView& phases = Find<TableView>("pList");
    ASSERT_EQ(phases.Shown().RowCount(), 3);
    ASSERT_TRUE(IsEnabled("CalcWTP"));
    // Nothing to print, file or draw before there are weights.
    for (const char* output : {"PrntOK", "FileOK", "CopyOK(0)", "CopyOK(1)"})
        EXPECT_FALSE(IsEnabled(output)) << output;
    Click("CalcWTP");
    for (const char* output : {"PrntOK", "FileOK", "CopyOK(0)", "CopyOK(1)"})
        EXPECT_TRUE(IsEnabled(output)) << output;
    EXPECT_NEAR(RefOverlay[1].WtPct, 0.2, 1e-4);
    const Table shown = Find<TableView>("pList").Shown();
    EXPECT_TRUE(shown.Row(3).Cells.value(8).startsWith("28.")) << shown.Row(3).Cells.value(8); // Vol(n)%
    Shoot("xQuant");

    // The chart instead of the peaks.
    Click("GraphOK");
    EXPECT_EQ(TextOf("GraphOK"), "Hide &Graph");
    Shoot("xQuantGraph");
}

TEST(xQuant, WhatIsSaidAgainstTheWeightsStaysBesideThem)
{
    // Brindley's correction asked for, where the third phase has no density to correct it by.
    ThreePhases();
    const QuantSetupRec kept = QuantSetup;
    QuantSetup.Brindley = true;
    QuantSetup.ParticleSize = 10;
    for (OverlayRec& phase : RefOverlay)
        phase.MAC = 50;
    RefOverlay[3].Density = 0;
    ShowWindow(WindowId::xQuant);
    EXPECT_FALSE(Find("Doubts").isVisible());
    Click("CalcWTP");
    ASSERT_GT(RefOverlay[1].WtPct, 0);
    EXPECT_TRUE(Find("Doubts").isVisible());
    EXPECT_TRUE(TextOf("Doubts").startsWith("Brindley's Correction Not Applied: [Phase 3]"))
        << qPrintable(TextOf("Doubts"));
    Shoot("xQuant-doubts");
    // The weights go with the RIR that they came from, and what was said of them with them.
    Type("txtRIR", "2");
    EXPECT_EQ(RefOverlay[1].WtPct, 0);
    EXPECT_FALSE(Find("Doubts").isVisible());
    // RIRs worked out from known weights are as doubtful, and the line says so beside them.
    for (const auto& [p, weight] : {std::pair{1, 0.2F}, {2, 0.4F}, {3, 0.4F}})
        RefOverlay[p].WtPct = weight;
    Notify(Changed::Overlays);
    Click("CalcRIR");
    EXPECT_NE(RefOverlay[1].RIR, 2);
    EXPECT_TRUE(TextOf("Doubts").startsWith("Brindley's Correction Not Applied: [Phase 3]"))
        << qPrintable(TextOf("Doubts"));
    EXPECT_TRUE(Find("Doubts").isVisible());
    // A particle size of 0 typed repeats the calculation, which says why the correction was left undone; an RIR typed
    // is none that the calculation gave, and the line goes.
    Type("Particle", "0");
    EXPECT_TRUE(TextOf("Doubts").startsWith("Brindley's Correction Not Applied: No Particle Size Given"))
        << qPrintable(TextOf("Doubts"));
    Type("txtRIR", "2");
    EXPECT_FALSE(Find("Doubts").isVisible()) << qPrintable(TextOf("Doubts"));
    QuantSetup = kept;
    DiscardWindows();
}

TEST(xQuant, WeightsWorkedOutByAnotherMeasureOrCorrectionAreNotShownAsThoseOfTheOneChosen)
{
    // Weighed by areas in the window before, where the first phase's peak is twice as high as its area says; the
    // window opened again has not weighed them itself, and weighs them again by heights when the measure changes.
    ThreePhases();
    FitProfile[1].TopCounts = 100 + 2 * 3400 / 5;
    const QuantSetupRec kept = QuantSetup;
    ShowWindow(WindowId::xQuant);
    Click("CalcWTP");
    const float byAreas = RefOverlay[1].WtPct;
    ASSERT_GT(byAreas, 0);
    DiscardWindows();
    ShowWindow(WindowId::xQuant);
    Click("optPeak(1)");
    ASSERT_EQ(QuantSetup.PeakMeasure, QuantMeasure::Height);
    const float shown = RefOverlay[1].WtPct;
    EXPECT_GT(shown, byAreas);
    ASSERT_TRUE(CalculateQuant(QuantMode::Weights));
    EXPECT_FLOAT_EQ(RefOverlay[1].WtPct, shown);
    QuantSetup = kept;
    DiscardWindows();
}

TEST(xQuant, WeightsWorkedOutGoWhenTheLinesAreShownWithAnotherSlitsIntensities)
{
    // Weighed by the lines' fixed-slit intensities; the preference then shows them as a variable slit gives them, at
    // the same angles: the profiles are matched again, to the intensities shown, and the weights of the others go,
    // where they had stayed beside a note that no longer spoke of the slit they came from.
    ThreePhases();
    ShowWindow(WindowId::xQuant);
    Click("CalcWTP");
    ASSERT_GT(RefOverlay[2].WtPct, 0);
    {
        const QScopedValueRollback slit(Prefs.OverlayVariableSlit, true);
        Notify(Changed::Overlays | Changed::Card);
        EXPECT_EQ(RefOverlay[2].WtPct, 0);
        EXPECT_FALSE(RefOverlay[2].WtComputed);
    }
    DiscardWindows();
}

TEST(xQuant, WeightsWorkedOutGoWhenAValueThatTheyCameFromChanges)
{
    ThreePhases();
    ShowWindow(WindowId::xQuant);
    const struct {
        const char* Field;
        const char* Typed; // nullptr: a click
        bool Weighs;
    } edits[] = {
        {"txtDXM", "5", false}, // without Brindley's correction the density weighs nothing
        {"txtRIR", "2", true},
        {"txtInt", "20", true},
        {"Internal", nullptr, true},
    };
    for (const auto& [field, typed, weighs] : edits) {
        Click("CalcWTP");
        ASSERT_GT(RefOverlay[2].WtPct, 0) << field;
        typed ? Type(field, typed) : Click(field);
        EXPECT_EQ(RefOverlay[2].WtPct == 0, weighs) << field;
        EXPECT_EQ(RefOverlay[3].WtPct == 0, weighs) << field;
    }
    // The phase made the standard keeps the weight that it was given as a known one.
    EXPECT_GT(RefOverlay[1].WtPct, 0);
    DiscardWindows();
}

TEST(xQuant, WeightsWorkedOutGoWhenTheOrientationOrUnderBrindleysCorrectionTheAbsorptionChanges)
{
    // The first phase is zincite, whose card gives it a cell, corrected for an orientation along c.
    LoadPDFIndex();
    PhaseIdList.Clear();
    ASSERT_TRUE(FindMineralName("zincite"));
    ThreePhases();
    RefOverlay[1].Id = PhaseIdList[1].Id;
    RefOverlay[1].Db = PhaseIdList[1].Db;
    RefOverlay[1].IsCard = true;
    RefOverlay[1].Formula = "ZnO";
    FitProfile[1].H = 1;
    FitProfile[1].K = 0;
    FitProfile[1].L = 1;
    const struct {
        const char* Field;
        const char* Typed; // nullptr: a click, "": a click of the right button
        bool Brindley;
        bool Weighs;
    } edits[] = {
        {"txtPOC", "0.9", false, true},      // the coefficient of a phase corrected for orientation
        {"Vector(0)", "1", false, true},     // its direction typed
        {"Labels(6)", nullptr, false, true}, // its direction from the selected peak's indices
        {"SeekOK", "", false, true},         // the coefficient back to 1
        {"txtCHM", "Zn O", false, false},    // without Brindley's correction the absorption weighs nothing
        {"txtCHM", "ZnO", true, true},       // the absorption from the formula
        {"txtMAC", "60", true, true},        // the absorption typed
        {"txtDXM", "5", true, true},         // the density typed
        {"CalcDXM", nullptr, true, true},    // the density from the formula and the card's cell
    };
    for (const auto& [field, typed, brindley, weighs] : edits) {
        SCOPED_TRACE(field);
        RefOverlay[1].MarchHKL = {0, 0, 1};
        RefOverlay[1].MarchCoef = 0.8F;
        RefOverlay[1].MAC = 40;
        QuantSetup.Brindley = brindley;
        ShowWindow(WindowId::xQuant);
        ClickRow("sList", 1);
        Click("CalcWTP");
        ASSERT_GT(RefOverlay[2].WtPct, 0);
        const OverlayRec before = RefOverlay[1];
        if (!typed)
            Click(field);
        else if (*typed == 0)
            RightClick(field);
        else
            Type(field, typed);
        // The edit took: the value changed.
        EXPECT_TRUE(RefOverlay[1].MarchCoef != before.MarchCoef || RefOverlay[1].MarchHKL != before.MarchHKL ||
                    RefOverlay[1].MAC != before.MAC || RefOverlay[1].Density != before.Density);
        EXPECT_EQ(RefOverlay[2].WtPct == 0, weighs);
        EXPECT_EQ(RefOverlay[3].WtPct == 0, weighs);
        DiscardWindows();
    }
    QuantSetup.Brindley = false;
}

TEST(xQuant, TheLineCountOfAPhaseCountsOnlyTheProfilesThatTheListsShow)
{
    // The first phase has a second profile, too low to be listed.
    SetQuantPhases({{3.4F, 2}, {1, 4}, {0.5F, 5}},
                   {{1, 3400, 100, 30}, {2, 2000, 100, 40}, {3, 1000, 100, 50}, {1, 5, 100, 60}});
    ASSERT_LE(FitProfile[4].NetHeight(), 1);
    ShowWindow(WindowId::xQuant);
    EXPECT_EQ(Find<TableView>("rList").Shown().RowCount(), 3);
    EXPECT_EQ(Find<TableView>("sList").Shown().RowCount(), 1);
    const auto linesShown = [] { return Find<TableView>("pList").Shown().Row(1).Cells.value(int(QuantColumn::Lines)); };
    EXPECT_EQ(RefOverlay[1].FitLines, 1);
    EXPECT_EQ(linesShown(), "1");

    // Matched again after a profile was refitted elsewhere, and after a move of the zero shift.
    FitProfile[1].TwoTheta += 0.01F;
    Notify(Changed::Fits);
    Settle();
    EXPECT_EQ(RefOverlay[1].FitLines, 1);
    EXPECT_EQ(linesShown(), "1");
    PlotState.ZeroShift = 0.1F;
    Notify(Changed::View);
    Settle();
    EXPECT_EQ(RefOverlay[1].FitLines, 1);
    EXPECT_EQ(linesShown(), "1");
    PlotState.ZeroShift = 0;
}

TEST(xQuant, WeightsWorkedOutGoWhenAPhaseLosesItsProfile)
{
    ThreePhases();
    ShowWindow(WindowId::xQuant);
    Click("CalcWTP");
    ASSERT_GT(RefOverlay[3].WtPct, 0);
    ASSERT_TRUE(IsEnabled("PrntOK"));
    const auto cell = [](int phase, QuantColumn column) {
        return Find<TableView>("pList").Shown().Row(phase).Cells.value(int(column));
    };
    ASSERT_FALSE(cell(3, QuantColumn::WtNorm).isEmpty());

    // The only profile of the third phase unticked: no weight stays that it went into.
    ClickRow("pList", 3);
    TickRow("rList", 3);
    EXPECT_EQ(cell(3, QuantColumn::Lines), "0");
    for (const int phase : {1, 2, 3}) {
        EXPECT_EQ(RefOverlay[phase].WtPct, 0) << phase;
        for (const QuantColumn column : {QuantColumn::WtPct, QuantColumn::WtNorm, QuantColumn::VolNorm})
            EXPECT_FALSE(cell(phase, column).contains(QRegularExpression("[1-9]")))
                << phase << ' ' << qPrintable(cell(phase, column));
    }
    EXPECT_FALSE(IsEnabled("PrntOK"));
    EXPECT_FALSE(IsEnabled("CopyOK(0)"));
    DiscardWindows();
}

TEST(xQuant, APhaseWithoutFittedPeaksLeavesTheOthersToBeWeighedAndIsNamed)
{
    // A fourth phase, checked after the profiles were fitted, has a line but no profile at it.
    InstallPattern(DoubletScan(10, 90, {{30, 3400}, {40, 2000}, {50, 1000}}));
    SetQuantPhases({{3.4F, 2}, {1, 4}, {0.5F, 5}}, {{1, 3400, 100, 30}, {2, 2000, 100, 40}, {3, 1000, 100, 50}});
    RefOverlay.Add({.Name = "Phase 4", .ScaleBase = 100, .RIR = 2, .Density = 3});
    RefOverlay[4].Lines.push_back({.D = TwoThetaToD(60), .Intensity = 100});
    ShowWindow(WindowId::xQuant);
    ASSERT_EQ(Find<TableView>("pList").Shown().RowCount(), 4);
    ASSERT_TRUE(IsEnabled("CalcWTP")) << "three phases can be weighed";
    EXPECT_FALSE(IsEnabled("CalcRIR")) << "RIRs need every phase's weight";
    User().Messages.clear();
    Click("CalcWTP");
    // A refit cannot give the fourth phase profiles: the others are weighed as they were fitted.
    EXPECT_NEAR(RefOverlay[1].WtPct, 0.2, 1e-4);
    EXPECT_NEAR(RefOverlay[3].WtPct, 0.4, 1e-4);
    EXPECT_EQ(RefOverlay[4].WtPct, 0);
    EXPECT_EQ(FitProfile[1].AreaCounts, 3400);
    ASSERT_FALSE(User().Messages.isEmpty());
    EXPECT_TRUE(User().Messages.back().contains("No weight fraction of [Phase 4]"))
        << User().Messages.back().toStdString();
    EXPECT_TRUE(User().Messages.back().contains("The other phases are weighed without it."));
    // Its row does not show a weight of 0, which would read as measured.
    EXPECT_EQ(Find<TableView>("pList").Shown().Row(4).Cells[int(QuantColumn::WtPct)], "?");
    EXPECT_TRUE(IsEnabled("PrntOK")) << "the weights that it gave can be printed";
    DiscardWindows();

    // One phase that can be weighed is no mixture to weigh.
    SetQuantPhases({{1, 2}, {1, 3}}, {{1, 1000}, {1, 500, 50, 40}});
    RefOverlay[2].Lines.push_back({.D = TwoThetaToD(60), .Intensity = 100});
    ShowWindow(WindowId::xQuant);
    EXPECT_FALSE(IsEnabled("CalcWTP"));
    DiscardWindows();
}

/// The picture of the plot that is shown; there should be one.
QImage ShownPlot()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* plot = dynamic_cast<PlotPane*>(widget);
        if (plot && plot->objectName() == "PicBox" && plot->isVisible())
            return plot->Picture();
    }
    ADD_FAILURE() << "no plot shown";
    return {};
}

TEST(xQuant, TheChartsAndTheCalibrationPlotsAreDrawnOnTheBackgroundOfGraphs)
{
    ThreePhases();
    const WindowColorSet saved = WindowColors;
    WindowColors.GraphFade = false;
    WindowColors.GraphBackColor = MakeRgb(10, 200, 30);
    ShowWindow(WindowId::xQuant);
    Click("GraphOK");
    EXPECT_EQ(ShownPlot().pixelColor(1, 1), QColor(10, 200, 30));
    DiscardWindows();
    ShowWindow(WindowId::xExternal);
    EXPECT_EQ(ShownPlot().pixelColor(1, 1), QColor(10, 200, 30));
    WindowColors = saved;
}

TEST(xQuant, ThePaletteStripColoursTheSelectedSliceAndTheLabelsMoveWithinTheirSlices)
{
    ThreePhases();
    QuantSetup.ShowPalette = true;
    QuantSetup.ChartKind = QuantChart::Pies;
    QuantSetup.LabelPies = true;
    ShowWindow(WindowId::xQuant);
    Click("CalcWTP");
    Click("GraphOK");
    ClickRow("pList", 2);

    // The first box of the strip, 330 twips from the top and 210 from the right, holds the palette's first colour.
    const QPointF firstBox(-120, 360);
    ClickChart(firstBox);
    EXPECT_EQ(QuantSetup.SliceColors.at(2), ColorPalette.at(0));
    ClickChart(firstBox, Qt::ShiftModifier);
    EXPECT_EQ(QuantSetup.TitleColor, ColorPalette.at(0));

    // The label of the second phase moves out by 2 %, and turns no further than the edge of its slice: 40 % of the
    // pie, 72 degrees from its middle.
    ASSERT_TRUE(IsEnabled("SpinPies"));
    Find<NumberField>("SpinPies").stepBy(1);
    EXPECT_FLOAT_EQ(QuantSetup.PhaseCal.at(2).LabelRadius, 1.25F * 1.02F);
    Find<NumberField>("SpinName").stepBy(1);
    EXPECT_EQ(QuantSetup.PhaseCal.at(2).LabelAngle, 1);
    Type("SpinName", "170");
    EXPECT_EQ(QuantSetup.PhaseCal.at(2).LabelAngle, 72);
    Shoot("xQuantPalette");

    // A calculation puts the labels back.
    Click("CalcWTP");
    EXPECT_EQ(QuantSetup.PhaseCal.at(2).LabelAngle, 0);
    EXPECT_FLOAT_EQ(QuantSetup.PhaseCal.at(2).LabelRadius, 1.25F);

    // The margin of the printed charts is typed in page units, and stays within an inch.
    Type("txtShift", "0.5");
    EXPECT_EQ(QuantSetup.GraphMargin, TwipsPerUnit() / 2);
    Type("txtShift", "3");
    EXPECT_EQ(QuantSetup.GraphMargin, TwipsPerUnit() / 2);

    // Bars have no labels to move.
    Click(Indexed("optPlot", 1));
    EXPECT_FALSE(IsEnabled("SpinPies"));
}

TEST(xQuant, AScaleOrFontSizeTypedOutOfRangeIsIgnoredAndTheStoredValueShownAgain)
{
    ThreePhases();
    QuantSetup.ScreenScale = 1.2F;
    QuantSetup.ReportScale = 0.8F;
    QuantSetup.TitleSize = 14;
    ShowWindow(WindowId::xQuant);
    Click("GraphOK");
    // Each typed key is taken as far as it makes a number in range: these are out of range all the way.
    struct Case {
        const char* Field;
        const char* Typed;
        std::function<double()> Stored;
        double Kept;
    };
    for (const Case& c : std::vector<Case>{
             {"txtGraph", "2", [] { return QuantSetup.ScreenScale; }, 1.2},
             {"txtScale", "0.3", [] { return QuantSetup.ReportScale; }, 0.8},
             {"txtSize", "30", [] { return QuantSetup.TitleSize; }, 14},
         }) {
        Type(c.Field, c.Typed);
        EXPECT_NEAR(c.Stored(), c.Kept, 1e-6) << c.Field;
        Press("txtTitle", "End"); // leaves the field
        EXPECT_NEAR(Find<NumberField>(c.Field).text().toDouble(), c.Kept, 1e-6) << c.Field;
    }
    // In range they are taken.
    Type("txtSize", "18");
    EXPECT_EQ(QuantSetup.TitleSize, 18);
    Type("txtGraph", "0.9");
    EXPECT_FLOAT_EQ(QuantSetup.ScreenScale, 0.9F);
    // Its arrows step by 0.05, and beep at the limits.
    auto& scale = Find<NumberField>("txtGraph");
    scale.stepBy(1);
    EXPECT_FLOAT_EQ(QuantSetup.ScreenScale, 0.95F);
    QuantSetup.ScreenScale = 1.5F;
    const int beeps = User().Beeps;
    scale.stepBy(1);
    EXPECT_FLOAT_EQ(QuantSetup.ScreenScale, 1.5F);
    EXPECT_EQ(User().Beeps, beeps + 1);
}

TEST(xQuant, AFormulaTypedGivesTheAbsorptionOfAPhaseWithLinesAndLeavesThatOfOneWithoutUnknown)
{
    ThreePhases();
    RefOverlay.Add({.Name = "Phase 4", .ScaleBase = 100, .RIR = 1, .Density = 3, .MAC = 12});
    ShowWindow(WindowId::xQuant);
    for (const auto& [row, known] : {std::pair{1, true}, std::pair{4, false}}) {
        ClickRow("pList", row);
        Type("txtCHM", "Si O2");
        EXPECT_EQ(RefOverlay[row].Formula, "Si O2") << row;
        EXPECT_EQ(RefOverlay[row].MAC > 0, known) << row;
    }
    EXPECT_EQ(Find<TableView>("pList").Shown().Row(4).Cells.value(int(QuantColumn::Mac)), "?");
    DiscardWindows();
}

TEST(xQuant, TheAbsorptionOfAFormulaFollowsAnotherAnodeChosenWhileTheWindowIsOpen)
{
    ThreePhases();
    RefOverlay[1].Formula = "Fe2 O3";
    ShowWindow(WindowId::xQuant);
    const auto shown = [] { return Find<TableView>("pList").Shown().Row(1).Cells.value(int(QuantColumn::Mac)); };
    EXPECT_EQ(shown(), Format(FormulaMAC("Fe2 O3"), "#0.00"));
    const int copper = PlotState.AnodeIndex;
    PlotState.AnodeIndex = FindAnode("Co");
    Notify(Changed::Wavelength);
    Settle();
    EXPECT_EQ(shown(), Format(FormulaMAC("Fe2 O3"), "#0.00")) << "cobalt's";
    PlotState.AnodeIndex = copper;
    Notify(Changed::Wavelength);
    DiscardWindows();
}

TEST(xQuant, TheTitleTakesNoMoreCharactersThanTheParameterFileKeeps)
{
    ThreePhases();
    ShowWindow(WindowId::xQuant);
    Click("GraphOK");
    const QString typed = QString("Mixture of three oxides ").repeated(5);
    Type("txtTitle", typed);
    EXPECT_EQ(QuantSetup.QuantTitle, typed.left(80));
    // So the chart shows the title that a saved analysis brings back.
    const QString path = Scratch("title.wt%");
    SaveQuantFile(path);
    QuantSetup.QuantTitle.clear();
    ASSERT_TRUE(ReadQuantFile(path));
    EXPECT_EQ(QuantSetup.QuantTitle.trimmed(), typed.left(80).trimmed());
}

TEST(xQuant, AClickOnTheTitleOpensItsColourAndOneBesideItNothing)
{
    ThreePhases();
    QuantSetup.ChartKind = QuantChart::Pies;
    QuantSetup.Chart3D = false;
    QuantSetup.ShowPalette = false;
    QuantSetup.QuantTitle = "Mixture";
    QuantSetup.TitleColor = Colors::Black;
    ShowWindow(WindowId::xQuant);
    Click("CalcWTP");
    Click("GraphOK");
    const QSizeF size = ShownPlot().deviceIndependentSize();
    const double bottom = ToTwips(size.height()) - 200;
    const double middle = ToTwips(size.width()) / 2;
    // At the bottom but beside the title: nothing to pick.
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            dialog->reject();
        }
    });
    ClickChart({500, bottom});
    Settle();
    EXPECT_FALSE(opened);
    AnswerColor(QColor(10, 20, 30));
    ClickChart({middle, bottom});
    EXPECT_EQ(ToQColor(QuantSetup.TitleColor), QColor(10, 20, 30));
    // A cancelled dialog changes nothing.
    AnswerColor(std::nullopt);
    ClickChart({middle, bottom});
    EXPECT_EQ(ToQColor(QuantSetup.TitleColor), QColor(10, 20, 30));
}

TEST(xQuant, TheArrowsOfTheSolidChartsStepByFactorsAndBeepAtTheirLimits)
{
    ThreePhases();
    QuantSetup.ChartKind = QuantChart::Pies;
    QuantSetup.Chart3D = true;
    QuantSetup.PieTilt = 0.7F;
    QuantSetup.Depth3D = 0.1F;
    QuantSetup.ShadeLevel = 5;
    ShowWindow(WindowId::xQuant);
    Click("GraphOK");
    auto& tilt = Find<NumberField>("SpinTilt");
    auto& depth = Find<NumberField>("SpinThin");
    auto& shade = Find<NumberField>("SpinDark");
    tilt.stepBy(1);
    EXPECT_FLOAT_EQ(QuantSetup.PieTilt, 0.7F * 0.98F);
    tilt.stepBy(-1);
    EXPECT_FLOAT_EQ(QuantSetup.PieTilt, 0.7F * 0.98F * 1.02F);
    depth.stepBy(-1);
    EXPECT_FLOAT_EQ(QuantSetup.Depth3D, 0.11F);
    depth.stepBy(1);
    EXPECT_FLOAT_EQ(QuantSetup.Depth3D, 0.11F * 0.9F);
    shade.stepBy(-1);
    EXPECT_EQ(QuantSetup.ShadeLevel, 6);
    shade.stepBy(1);
    EXPECT_EQ(QuantSetup.ShadeLevel, 5);

    // A step past a limit stops there; one more beeps and changes nothing.
    QuantSetup.PieTilt = 0.89F;
    tilt.stepBy(-1);
    EXPECT_FLOAT_EQ(QuantSetup.PieTilt, 0.9F);
    const int beeps = User().Beeps;
    tilt.stepBy(-1);
    EXPECT_FLOAT_EQ(QuantSetup.PieTilt, 0.9F);
    QuantSetup.ShadeLevel = 0;
    shade.stepBy(1);
    EXPECT_EQ(QuantSetup.ShadeLevel, 0);
    EXPECT_EQ(User().Beeps, beeps + 2);
}

TEST(xQuant, TheCaptionOfTheOrientationVectorTakesTheIndicesOfTheSelectedPeak)
{
    ThreePhases();
    FitProfile[1].H = 1;
    FitProfile[1].K = 0;
    FitProfile[1].L = 4;
    FitProfile[2].Phase = 0;
    ShowWindow(WindowId::xQuant);
    ClickRow("pList", 2);
    Click("Labels(6)"); // the phase has no peak to select
    EXPECT_EQ(RefOverlay[2].MarchHKL, (std::array{0, 0, 0}));
    ClickRow("pList", 1);
    ClickRow("sList", 1);
    Click("Labels(6)");
    EXPECT_EQ(RefOverlay[1].MarchHKL, (std::array{1, 0, 4}));
}

TEST(xQuant, ThePeakFieldsAreThoseOfTheFirstPeakOfTheSelectedPhaseAndTheCaptionNamesThePattern)
{
    ThreePhases();
    FitProfile[2].RefIntensity = 40;
    FitProfile[2].H = 2;
    RefOverlay[2].ScaleBase = 50; // drawn at half its size: its line intensities are doubled
    ShowWindow(WindowId::xQuant);
    EXPECT_TRUE(FindWindow(WindowId::xQuant)->windowTitle().endsWith(" - " + PatternCaption()));
    EXPECT_TRUE(IsEnabled("txtInt"));
    EXPECT_EQ(TextOf("txtInt").toDouble(), 100);
    ClickRow("pList", 2);
    EXPECT_EQ(TextOf("txtInt").toDouble(), 80);
    EXPECT_EQ(TextOf("txtHKL(0)"), "2");
    EXPECT_EQ(Find<TableView>("sList").currentIndex().row(), 0);

    // What is typed goes to that peak, above 100 % too; a negative intensity is refused.
    for (const auto& [typed, stored] : {std::pair{"150", 75}, {"-10", 75}, {"30", 15}}) {
        Type("txtInt", typed);
        EXPECT_EQ(FitProfile[2].RefIntensity, stored) << typed;
    }
    EXPECT_EQ(Find<TableView>("sList").Shown().Row(1).Cells.value(6).toDouble(), 30);
}

TEST(xQuant, APeakClickedIsShownInTheProfilesAndADoubleClickReleasesItAndPhasesAreRenamedInPlace)
{
    ThreePhases();
    FitProfile[2].Phase = 1; // the first phase has two peaks
    ShowWindow(WindowId::xQuant);
    ClickRow("sList", 2);
    EXPECT_EQ(Find<TableView>("rList").SelectedRow(), 2);
    auto& peaks = Find<TableView>("sList");
    QTest::mouseDClick(peaks.viewport(), Qt::LeftButton, {}, peaks.visualRect(peaks.model()->index(1, 0)).center());
    Settle();
    EXPECT_EQ(FitProfile[2].Phase, 0);
    EXPECT_EQ(RefOverlay[1].FitLines, 1);
    EXPECT_EQ(peaks.Shown().RowCount(), 1);

    ClickRow("pList", 3);
    EXPECT_EQ(OverlayIndex, 3) << "the phase's overlay is the selected one";
    for (const auto& [typed, stored] : {std::pair{"  Quartz ", "Quartz"}, {"   ", "Quartz"}}) {
        EditCell("pList", 3, 0, typed);
        EXPECT_EQ(RefOverlay[3].Name, stored) << typed;
    }
}

TEST(xQuant, ProfilesAndPhasesChangedElsewhereAreMatchedAgainAndOtherChangesKeepTheUsersChoice)
{
    ThreePhases();
    FitProfile.Add(FitProfile[3]).TwoTheta = 60; // a peak of no phase yet
    FitProfile[4].Phase = 0;
    ShowWindow(WindowId::xQuant);
    ClickRow("pList", 2);
    auto& peaks = Find<TableView>("sList");
    QTest::mouseDClick(peaks.viewport(), Qt::LeftButton, {}, peaks.visualRect(peaks.model()->index(0, 0)).center());
    Settle();
    ASSERT_EQ(FitProfile[2].Phase, 0) << "released by the user";

    // Changes that move neither a profile nor a line.
    RefOverlay[1].Color = Colors::Blue;
    Notify(Changed::Overlays);
    Click("CalcWTP");
    Settle();
    EXPECT_EQ(FitProfile[2].Phase, 0);

    // A phase with a line at the peak of none, overlaid in the main window.
    ASSERT_TRUE(AddOverlay({.Name = "Phase 4", .Lines = {{.D = TwoThetaToD(60), .Intensity = 100}}, .ScaleBase = 100}));
    Settle();
    EXPECT_EQ(FitProfile[4].Phase, 4);
    EXPECT_EQ(RefOverlay[4].FitLines, 1);
    EXPECT_EQ(FitProfile[2].Phase, 2) << "all profiles are matched again";

    // A profile refitted elsewhere.
    FitProfile[2].Phase = 0;
    FitProfile[2].TwoTheta += 0.01F;
    Notify(Changed::Fits);
    Settle();
    EXPECT_EQ(FitProfile[2].Phase, 2);
    EXPECT_EQ(Find<TableView>("pList").Shown().RowCount(), 4);
}

TEST(xQuant, TheProfilesAreMatchedAgainAtTheirShownAnglesWhenTheDisplayZeroShiftMovesAndTheWeightsGoWithTheOldMatch)
{
    ThreePhases();
    // Each phase has a weaker line half a degree above the one that its peak was fitted at.
    for (const int phase : {1, 2, 3})
        RefOverlay[phase].Lines.push_back({.D = TwoThetaToD(20 + 10.0F * float(phase) + 0.5F), .Intensity = 50});
    ShowWindow(WindowId::xQuant);
    Click("CalcWTP");
    ASSERT_GT(RefOverlay[1].WtPct, 0);
    const auto cell = [](int phase, QuantColumn column) {
        return Find<TableView>("pList").Shown().Row(phase).Cells.value(int(column));
    };
    // A peak 0.5 degrees below a line of a fourth phase: outside the error window until the zero shift moves it. The
    // new phase matches the profiles again, and leaves each where it was.
    FitProfile.Add(FitProfile[3]).TwoTheta = 59.5F;
    FitProfile[4].Phase = 0;
    RefOverlay.Add({.Name = "Phase 4", .Lines = {{.D = TwoThetaToD(60), .Intensity = 100}}, .ScaleBase = 100});
    Notify(Changed::Overlays);
    Settle();
    ASSERT_EQ(FitProfile[4].Phase, 0);
    ASSERT_EQ(cell(4, QuantColumn::Lines), "0");
    EXPECT_GT(RefOverlay[1].WtPct, 0) << "a match that assigns every profile as before keeps the weights";

    PlotState.ZeroShift = 0.5F; // as the arrows of the view palette move it
    Notify(Changed::View);
    Settle();
    EXPECT_EQ(FitProfile[4].Phase, 4);
    EXPECT_EQ(cell(4, QuantColumn::Lines), "1") << "the list of phases shows the new match";
    for (const int phase : {1, 2, 3}) {
        EXPECT_EQ(FitProfile[phase].Phase, phase);
        EXPECT_EQ(FitProfile[phase].RefIntensity, 50) << "the peak stands for its phase's weaker line now";
        EXPECT_EQ(RefOverlay[phase].WtPct, 0) << phase;
        EXPECT_FALSE(cell(phase, QuantColumn::WtNorm).contains(QRegularExpression("[1-9]")))
            << qPrintable(cell(phase, QuantColumn::WtNorm));
    }

    // A change of the view alone keeps the match; the shift going back undoes it.
    Notify(Changed::View);
    Settle();
    EXPECT_EQ(FitProfile[4].Phase, 4);
    PlotState.ZeroShift = 0;
    Notify(Changed::View);
    Settle();
    EXPECT_EQ(FitProfile[4].Phase, 0);
    EXPECT_EQ(FitProfile[1].RefIntensity, 100);
    DiscardWindows();
}

TEST(xQuant, WeightsGoWhenAProfileIsGivenAnotherLineElsewhereAndStayWhenAMatchElsewhereChangesNothing)
{
    ThreePhases();
    ShowWindow(WindowId::xQuant);
    Click("CalcWTP");
    ASSERT_GT(RefOverlay[1].WtPct, 0);

    // The fitting window's matching gives every profile the line that it had.
    CollectOverlayLines();
    PublishFits();
    Settle();
    EXPECT_GT(RefOverlay[1].WtPct, 0);

    // There the user gives the first profile a weaker line of its phase, which the weights did not come from.
    AssignLine(FitProfile[1], {.Intensity = 50, .H = 2, .Tag = 1});
    PublishFits();
    Settle();
    for (const int phase : {1, 2, 3})
        EXPECT_EQ(RefOverlay[phase].WtPct, 0) << phase;
    DiscardWindows();
}

TEST(xQuant, WeightsLeftFromAnotherMatchWhileTheWindowWasClosedGoWhenItOpensAgainAndMatchingOnesStay)
{
    const struct {
        const char* Change; // made while the window is closed
        std::function<void()> Make;
        bool Stay;
    } changes[] = {
        {"the fitting window's matching gives every profile the line that it had",
         [] {
             CollectOverlayLines();
             PublishFits();
         },
         true},
        {"the fitting window gives the first profile a weaker line of its phase",
         [] {
             AssignLine(FitProfile[1], {.Intensity = 50, .H = 2, .Tag = 1});
             PublishFits();
         },
         false},
        {"the second profile of the first phase is erased",
         [] {
             EraseFit(4);
             PublishFits();
         },
         false},
        // The window opens on the profiles' lines as they were: the weights still come from them.
        {"the display zero shift moves every profile onto its phase's weaker line",
         [] {
             PlotState.ZeroShift = 0.5F;
             Notify(Changed::View);
         },
         true},
        {"a work file saved with the weights is read back after the first profile was given a weaker line",
         [] {
             ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, Scratch("weighed.sav")));
             AssignLine(FitProfile[1], {.Intensity = 50, .H = 2, .Tag = 1});
             PublishFits();
             ASSERT_TRUE(ReadWorkFile(Scratch("weighed.sav")));
         },
         true},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.Change);
        ThreePhases();
        PlotState.ZeroShift = 0;
        // Each phase has a weaker line half a degree above the one that its peak was fitted at, and the first phase
        // a second peak there.
        for (const int phase : {1, 2, 3})
            RefOverlay[phase].Lines.push_back({.D = TwoThetaToD(20 + 10.0F * float(phase) + 0.5F), .Intensity = 50});
        FitProfileRec& second = FitProfile.Add(FitProfile[1]);
        second.TwoTheta = 30.5F;
        second.RefIntensity = 50;
        ++RefOverlay[1].FitLines;
        ShowWindow(WindowId::xQuant);
        Click("CalcWTP");
        const float first = RefOverlay[1].WtPct;
        ASSERT_GT(first, 0);
        CloseWindow(WindowId::xQuant);
        Settle();
        change.Make();
        Settle();
        ASSERT_GT(RefOverlay[1].WtPct, 0) << "the weights stay while the window is closed";

        ShowWindow(WindowId::xQuant);
        Settle();
        const Table shown = Find<TableView>("pList").Shown();
        for (const int phase : {1, 2, 3}) {
            const QString weight = shown.Row(phase).Cells.value(int(QuantColumn::WtNorm));
            EXPECT_EQ(RefOverlay[phase].WtPct > 0, change.Stay) << phase;
            EXPECT_EQ(weight.contains(QRegularExpression("[1-9]")), change.Stay) << phase << " " << qPrintable(weight);
        }
        if (change.Stay) {
            EXPECT_EQ(RefOverlay[1].WtPct, first);
        }
        DiscardWindows();
    }
    PlotState.ZeroShift = 0;
}

TEST(xQuant, AChangeOfThePeakMeasureRepeatsTheLastCalculationAndNoneBeforeTheFirst)
{
    ThreePhases();
    FitProfile[1].TopCounts += 300; // its height is no longer in proportion to its area
    ShowWindow(WindowId::xQuant);
    Click("optPeak(1)");
    for (const OverlayRec& phase : RefOverlay)
        EXPECT_EQ(phase.WtPct, 0) << "nothing calculated yet";
    Click("optPeak(0)");

    // RIRs from weights that the user knows: a change of the measure gives other RIRs and keeps the weights.
    for (int p = 1; p <= 3; ++p)
        RefOverlay[p].WtPct = p == 1 ? 0.2F : 0.4F;
    Notify(Changed::Overlays);
    Settle();
    Click("CalcRIR");
    const float areaRir = RefOverlay[2].RIR; // the first phase is the reference, of RIR 1
    Click("optPeak(1)");
    EXPECT_GT(std::abs(RefOverlay[2].RIR - areaRir), 0.01F);
    EXPECT_FLOAT_EQ(RefOverlay[1].WtPct, 0.2F);
    EXPECT_FLOAT_EQ(RefOverlay[2].WtPct, 0.4F);
}

/// Opens the window on three phases with its side panel and phase list at the given sizes, and finds a list of it.
TableView& OpenWithThreePhases(QuantSplitters layout, const QString& list)
{
    ThreePhases();
    QuantSetup.QuantWindow = layout;
    ShowWindow(WindowId::xQuant);
    Settle();
    return Find<TableView>(list);
}

TEST(xQuant, ThePhaseListKeepsTheHeightThatItWasDraggedTo)
{
    auto& phases = OpenWithThreePhases({.PaneWidth = 2100, .ListHeight = 3000}, "pList");
    EXPECT_NEAR(phases.height(), ToPixels(3000), 1);
    auto* split = qobject_cast<QSplitter*>(phases.parentWidget());
    ASSERT_NE(split, nullptr);
    // Dragged shorter, which a small screen allows as well as a large one.
    const int dragged = ToPixels(3000) - 30;
    const int whole = split->sizes().value(0) + split->sizes().value(1);
    split->setSizes({dragged, whole - dragged});
    Q_EMIT split->splitterMoved(dragged, 1);
    EXPECT_NEAR(QuantSetup.QuantWindow.ListHeight, ToTwips(dragged), 1);

    DiscardWindows();
    ShowWindow(WindowId::xQuant);
    Settle();
    EXPECT_NEAR(Find<TableView>("pList").height(), dragged, 1);
}

TEST(xQuant, APhaseListOfMorePhasesThanItsRowsShowGrowsToShowThemAllUntilTheUserDragsItsHeight)
{
    // Eight phases, a list at the height it has until the user drags it: once open, every phase is in sight, and the
    // setting keeps that height.
    const int usual = QuantSplitters().ListHeight;
    SetQuantPhases({{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 2}, {1, 3}, {1, 4}, {1, 5}},
                   {{1, 1000}, {2, 1000}, {3, 1000}, {4, 1000}, {5, 1000}, {6, 1000}, {7, 1000}, {8, 1000}});
    QuantSetup.QuantWindow = {.PaneWidth = 1500, .ListHeight = usual};
    ShowWindow(WindowId::xQuant);
    Settle();
    auto& phases = Find<TableView>("pList");
    ASSERT_EQ(phases.model()->rowCount(), 8);
    EXPECT_EQ(phases.verticalScrollBar()->maximum(), 0) << "rows hidden below the list";
    EXPECT_EQ(QuantSetup.QuantWindow.ListHeight, usual);

    // Three more phases once it is open: it grows again, as far as two thirds of its splitter.
    auto* split = qobject_cast<QSplitter*>(phases.parentWidget());
    ASSERT_NE(split, nullptr);
    const auto addPhases = [](int first, int last) {
        for (int p = first; p <= last; ++p)
            RefOverlay.Add({.Name = QString("Phase %1").arg(p), .ScaleBase = 100, .RIR = 1, .Density = 3});
        Notify(Changed::Overlays);
        Settle();
    };
    addPhases(9, 11);
    ASSERT_EQ(phases.model()->rowCount(), 11);
    const int whole = split->sizes().value(0) + split->sizes().value(1);
    EXPECT_TRUE(phases.verticalScrollBar()->maximum() == 0 || split->sizes().value(0) >= whole * 2 / 3 - 1)
        << split->sizes().value(0) << " of " << whole;

    // Dragged shorter: more phases leave it so, and so does the next opening.
    const int dragged = split->sizes().value(0) - 40;
    split->setSizes({dragged, whole - dragged});
    Q_EMIT split->splitterMoved(dragged, 1);
    ASSERT_NE(QuantSetup.QuantWindow.ListHeight, usual);
    addPhases(12, 13);
    EXPECT_NEAR(phases.height(), dragged, 1) << "a phase that came took the height that the user dragged to";
    DiscardWindows();
    ShowWindow(WindowId::xQuant);
    Settle();
    EXPECT_NEAR(Find<TableView>("pList").height(), dragged, 1)
        << "the opening took the height that the user dragged to";
    DiscardWindows();
}

TEST(xQuant, SizesAndScalesOutsideWhatTheWindowOffersGoBackToTheirDefaults)
{
    const QuantSetupRec kept = QuantSetup;
    // Stored and shown: the panes, then the error bars, the scales on screen and on paper, the tilt and the depth.
    const struct {
        QuantSplitters Stored, Shown;
        std::array<float, 5> Values, ShownValues;
    } cases[] = {{{2500, 500}, {1500, 1200}, {0, 3, 0.2F, 0.3F, 0.5F}, {1, 1, 1, 0.9F, 0.1F}},
                 {{899, 40000}, {1500, 1200}, {2, 1.6F, 0.4F, 0.95F, 0.005F}, {2, 1, 1, 0.9F, 0.1F}},
                 {{1800, 2000}, {1800, 2000}, {0.5F, 0.5F, 1.5F, 0.6F, 0.15F}, {0.5F, 0.5F, 1.5F, 0.6F, 0.15F}}};
    const auto values = [] {
        return std::array{QuantSetup.ErrorBarSigmas, QuantSetup.ScreenScale, QuantSetup.ReportScale, QuantSetup.PieTilt,
                          QuantSetup.Depth3D};
    };
    for (const auto& c : cases) {
        std::tie(QuantSetup.ErrorBarSigmas, QuantSetup.ScreenScale, QuantSetup.ReportScale, QuantSetup.PieTilt,
                 QuantSetup.Depth3D) = std::tuple_cat(c.Values);
        OpenWithThreePhases(c.Stored, "pList");
        EXPECT_EQ(QuantSetup.QuantWindow.PaneWidth, c.Shown.PaneWidth) << c.Stored.PaneWidth;
        EXPECT_EQ(QuantSetup.QuantWindow.ListHeight, c.Shown.ListHeight) << c.Stored.ListHeight;
        EXPECT_EQ(values(), c.ShownValues) << c.Stored.PaneWidth;
        DiscardWindows();
    }
    QuantSetup = kept;
}

TEST(xQuant, TheFirstColumnOfThePhaseListIsStoredAtItsWidthWhenTheWindowCloses)
{
    const QuantSetupRec kept = QuantSetup;
    // Widths beyond what the settings allow go back to their limits.
    for (const auto& [stored, checked] : {std::pair{7000, 900}, {0, 90}, {-5, 90}, {2000, 2000}}) {
        QuantSetup.QuantColWidth = stored;
        ShowWindow(WindowId::xQuant);
        EXPECT_EQ(QuantSetup.QuantColWidth, checked) << stored;
        DiscardWindows();
    }
    ThreePhases();
    ShowWindow(WindowId::xQuant);
    Settle();
    auto& phases = Find<TableView>("pList");
    phases.setColumnWidth(0, 150);
    CloseWindow(WindowId::xQuant);
    EXPECT_NEAR(QuantSetup.QuantColWidth, ToTwips(150), 1);
    QuantSetup = kept;
}

TEST(xQuant, TheFittedPeaksShowWholeBesideTheirTickBoxesInTheNarrowestSidePanel)
{
    auto& peaks = OpenWithThreePhases({.PaneWidth = 900, .ListHeight = 3000}, "rList");
    ASSERT_GT(peaks.Shown().RowCount(), 0);
    EXPECT_GE(peaks.viewport()->width(), peaks.columnWidth(0)) << "the column is as wide as its widest row";
    EXPECT_FALSE(peaks.horizontalScrollBar()->isVisible());
}

TEST(xQuant, AtItsSmallestTheWindowShowsTheNewAnalysisAndAShortFormulaWhole)
{
    OpenWithThreePhases({.PaneWidth = 1500, .ListHeight = 1200}, "pList");
    RefOverlay[1].Formula = "Al2 O3";
    Notify(Changed::Overlays);
    Window* window = FindWindow(WindowId::xQuant);
    ASSERT_NE(window, nullptr);
    window->resize(window->minimumSizeHint());
    Settle();
    EXPECT_TRUE(ShowsItsTextWhole(Find<QComboBox>("fList"))) << TextOf("fList").toStdString();
    auto& formula = Find<QLineEdit>("txtCHM");
    EXPECT_EQ(formula.text(), "Al2 O3");
    EXPECT_GE(formula.contentsRect().width() - formula.textMargins().left() - formula.textMargins().right(),
              formula.fontMetrics().horizontalAdvance(formula.text()));
}

TEST(xQuant, ShowingAValueDoesNotStoreItRounded)
{
    ThreePhases();
    RefOverlay[2].WtPct = 0.123456F;
    RefOverlay[2].IntStd = true;
    ShowWindow(WindowId::xQuant);
    ClickRow("pList", 2);
    ClickRow("pList", 1);
    ClickRow("pList", 2);
    EXPECT_EQ(RefOverlay[2].WtPct, 0.123456F);

    // Typing stores it, and marking another phase as the standard clears the first.
    Type("txtWTP", "20");
    EXPECT_FLOAT_EQ(RefOverlay[2].WtPct, 0.2F);
    ClickRow("pList", 3);
    Click("Internal");
    EXPECT_TRUE(RefOverlay[3].IntStd);
    EXPECT_FALSE(RefOverlay[2].IntStd);

    // A weight that a calculation gave becomes a known one when its phase is made the standard: the list shows it
    // without the deviation that it had.
    Click("Internal");
    Click("CalcWTP");
    ASSERT_GT(RefOverlay[3].WtVar, 0);
    const QString computed = Find<TableView>("pList").Shown().Row(3).Cells.value(int(QuantColumn::WtPct));
    ASSERT_TRUE(computed.contains('(')) << computed.toStdString();
    Click("Internal");
    EXPECT_EQ(RefOverlay[3].WtVar, 0);
    EXPECT_EQ(Find<TableView>("pList").Shown().Row(3).Cells.value(int(QuantColumn::WtPct)),
              FormatPercent(RefOverlay[3].WtPct));
}

TEST(xQuant, TypedValuesAreStoredToTheirLastDigitAndTypingBackTheValueStoresNothing)
{
    ThreePhases();
    ShowWindow(WindowId::xQuant);
    ClickRow("pList", 2);
    // As the keys come, 4.1 is stored first; the last digit moves it by no more than the field's least change.
    const struct {
        const char* Field;
        const char* Typed;
        float OverlayRec::*Value;
        float Stored;
    } typed[] = {{"txtRIR", "4.11", &OverlayRec::RIR, 4.11F},
                 {"txtWTP", "19.96", &OverlayRec::WtPct, 0.1996F},
                 {"txtDXM", "5.001", &OverlayRec::Density, 5.001F},
                 {"txtMAC", "31.61", &OverlayRec::MAC, 31.61F},
                 {"txtPOC", "0.851", &OverlayRec::MarchCoef, 0.851F}};
    for (const auto& [field, text, value, stored] : typed) {
        Type(field, text);
        EXPECT_FLOAT_EQ(RefOverlay[2].*value, stored) << field;
    }
    // A value typed within the least change of the one it had stores nothing, however the keys went.
    RefOverlay[2].RIR = 4.113F;
    Notify(Changed::Overlays);
    Type("txtRIR", "4.11");
    EXPECT_EQ(RefOverlay[2].RIR, 4.113F);
}

} // namespace
} // namespace kelo
namespace kelo {
namespace {
TEST(xQuant, WeightsGoWithTheProfilesThatTheyCameFrom)
{
    ThreePhases();
    ShowWindow(WindowId::xQuant);
    Click("CalcWTP");
    ASSERT_NEAR(RefOverlay[1].WtPct, 0.2, 1e-4);
    const QStringList before = Find<TableView>("pList").Shown().Row(1).Cells;
    // Another pattern: its loading erases the profiles of the one before.
    EraseFits();
    Settle();
    EXPECT_EQ(RefOverlay[1].WtPct, 0);
    ShowWindow(WindowId::xQuant);
    const QStringList after = Find<TableView>("pList").Shown().Row(1).Cells;
    EXPECT_NE(after, before);
    EXPECT_FALSE(after.join(' ').contains("20.0")) << after.join('|').toStdString();
}

TEST(xQuant, APresetLoadedFromTheListKeepsTheWindowAndBringsNoWeightsOfThePatternItWasSavedWith)
{
    InstallPattern(DoubletScan(10, 90, {{30, 3400}, {40, 2000}, {50, 1000}}));
    ThreePhases();
    // Profiles of the pattern's shape, which are fitted again where they are made anew.
    for (FitProfileRec& profile : FitProfile) {
        profile.Exponent = 1.5F;
        profile.Fwhm = 0.12F;
    }
    ShowWindow(WindowId::xQuant);
    Click("CalcWTP");
    ASSERT_NEAR(RefOverlay[1].WtPct, 0.2, 1e-3);
    for (const char* name : {"first", "second"}) {
        Pick("fList", "New Quantitative Analysis"); // a new name is asked for
        User().Texts = {name};
        Click("SaveOK");
    }
    Pick("fList", "first");
    EXPECT_TRUE(FormOpen(WindowId::xQuant));
    EXPECT_EQ(FitCount(), 3);
    EXPECT_EQ(RefOverlay[1].WtPct, 0);
    EXPECT_EQ(RefOverlay[1].RIR, 3.4F);
    // The profiles, made anew at the pattern's counts, are fitted, and their areas give them again.
    Click("CalcWTP");
    EXPECT_NEAR(RefOverlay[1].WtPct, 0.2, 0.005);

    // Chosen again, the analysis that is loaded is not read again while it has its phases.
    RefOverlay[1].RIR = 2.5F;
    Pick("fList", "first");
    EXPECT_EQ(RefOverlay[1].RIR, 2.5F);
    EXPECT_NEAR(RefOverlay[1].WtPct, 0.2, 0.005);
    RefOverlay.Clear();
    Notify(Changed::Overlays);
    Pick("fList", "first");
    ASSERT_EQ(OverlayCount(), 3);
    EXPECT_EQ(RefOverlay[1].RIR, 3.4F);
}

TEST(xQuant, AnAnalysisLoadedOnAnotherPatternSelectsItsFirstPhaseAndListsOnlyThePeaksOfAPhase)
{
    InstallPattern(DoubletScan(10, 90, {{30, 3400}, {40, 2000}, {50, 1000}, {60, 1500}}));
    ThreePhases();
    FitProfile.Add(FitProfile[3]).TwoTheta = 60; // a peak of none of the phases
    FitProfile[4].Phase = 0;
    ShowWindow(WindowId::xQuant);
    User().Texts = {"another"};
    Click("SaveOK");
    CloseWindow(WindowId::xQuant);

    // The next pattern, with the phases that were accepted on it, and the analysis picked in the list.
    InstallPattern(DoubletScan(10, 90, {{30.04, 1700}, {40.02, 3000}, {50.02, 1500}, {60, 1500}}, 7));
    EraseFits();
    ThreePhases();
    FitProfile.Clear();
    Notify(Changed::Fits);
    ShowWindow(WindowId::xQuant);
    Pick("fList", "another");
    ASSERT_EQ(FitCount(), 4);
    EXPECT_EQ(TextOf("txtRIR").toDouble(), 3.4);
    EXPECT_EQ(TextOf("txtInt").toDouble(), 100);
    const Table peaks = Find<TableView>("sList").Shown();
    ASSERT_EQ(peaks.RowCount(), 1);
    EXPECT_TRUE(peaks.Row(1).Cells.value(0).startsWith("30.0")) << peaks.Row(1).Cells.join('|').toStdString();

    // Without phases there are no peaks of a phase to list.
    RefOverlay.Clear();
    Notify(Changed::Overlays);
    Settle();
    EXPECT_EQ(Find<TableView>("sList").Shown().RowCount(), 0);
    DiscardWindows();
}

// An analysis picked in the window brings its phases in place of the pattern's overlays, as a macro's assay by the
// same file does: where the pattern had others, it says so, and the phases that the pattern lacked are weighed as
// kept from another pattern. Phases of the pattern, or none, are its own.
TEST(xQuant, AnAnalysisPickedInPlaceOfOtherOverlaysWeighsItsPhasesAsKept)
{
    InstallPattern(DoubletScan(10, 90, {{30, 3400}, {40, 2000}, {50, 1000}}));
    ThreePhases();
    const QString path = DataFileName("plant.wt%", QuantFileExtension);
    SaveQuantFile(path);
    struct Case {
        const char* Name;
        QStringList Own;
        QStringList Kept;
    };
    for (const Case& c : {Case{"OtherPhases", {"Hatrurite", "Phase 2"}, {"Phase 1", "Phase 3"}},
                          Case{"TheSamePhases", {"phase 3", "Phase 1", "Phase 2"}, {}}, Case{"NoOverlays", {}, {}}}) {
        SCOPED_TRACE(c.Name);
        InstallPattern(DoubletScan(10, 90, {{30.02, 1700}, {40.02, 3000}, {50.02, 1500}}, 7));
        EraseFits();
        RefOverlay.Clear();
        for (const QString& name : c.Own)
            RefOverlay.Add({.Name = name, .ScaleBase = 100, .RIR = 1, .Density = 3});
        User().Messages.clear();
        ShowWindow(WindowId::xQuant);
        Pick("fList", "plant");
        ASSERT_EQ(OverlayCount(), 3);
        QStringList kept;
        for (const OverlayRec& phase : RefOverlay)
            if (phase.IsKept())
                kept << phase.Name.trimmed();
        EXPECT_EQ(kept, c.Kept);
        const QString said = User().Messages.join('\n');
        EXPECT_EQ(
            said.contains("The Assay [plant] Weighs the Phases Saved with It, Phase 1, Phase 2, Phase 3, in Place "
                          "of the Pattern's Overlays, Hatrurite, Phase 2: Those Not Among Them Are Not Weighed!"),
            !c.Kept.isEmpty())
            << said.toStdString();
        EXPECT_EQ(said.contains("Weighs the Phases Saved"), !c.Kept.isEmpty()) << said.toStdString();
        DiscardWindows();
    }
    QFile::remove(path);
}

/// Saves the analysis in the window under a new name, and reads it on the next pattern without its fits or phases.
void SaveAndReadOn(const QString& name, const Pattern& next)
{
    ShowWindow(WindowId::xQuant);
    Pick("fList", "New Quantitative Analysis");
    User().Texts = {name};
    Click("SaveOK");
    CloseWindow(WindowId::xQuant);
    InstallPattern(next);
    EraseFits();
    RefOverlay.Clear();
    ShowWindow(WindowId::xQuant);
    Pick("fList", name);
}

TEST(xQuant, AnAnalysisLoadedOnAnotherPatternPutsProfilesWhereThatHasPeaksHoweverSmallAndNoneElsewhere)
{
    InstallPattern(DoubletScan(10, 90, {{30, 3400}, {40, 2000}, {50, 1000}, {60, 1500}}));
    ThreePhases();
    ASSERT_TRUE(AddFitProfileAt(60));
    FitProfile[4].Phase = 3;
    // The next pattern has the peaks of the phases, but none at 60 degrees, nor anything else there.
    SaveAndReadOn("four", DoubletScan(10, 90, {{30.04, 1700}, {40.02, 3000}, {50.02, 1500}}, 7));
    ASSERT_EQ(FitCount(), 3);
    for (const FitProfileRec& profile : FitProfile)
        EXPECT_LT(profile.TwoTheta, 55);
    Click("PFitOK");
    for (const FitProfileRec& profile : FitProfile)
        EXPECT_LT(profile.TwoTheta, 55);
    DiscardWindows();

    // Saved where the peaks stand as high as fitted, and read on a sample that holds a tenth as much of each phase:
    // the smaller peaks there keep their profiles.
    InstallPattern(DoubletScan(10, 90, {{30, 3400}, {40, 2000}, {50, 1000}}));
    ThreePhases();
    for (FitProfileRec& profile : FitProfile)
        profile.TopCounts = WorkCounts[CurrentScan.PointAt(profile.TwoTheta)];
    SaveAndReadOn("tall", DoubletScan(10, 90, {{30, 340}, {40, 200}, {50, 100}}, 5));
    EXPECT_EQ(FitCount(), 3);
    DiscardWindows();
}

TEST(xQuant, AnAnalysisIsSavedOnlyWithProfilesAndPhases)
{
    for (const bool profiles : {false, true}) {
        for (const bool phases : {false, true}) {
            ThreePhases();
            if (!profiles)
                FitProfile.Clear();
            if (!phases)
                RefOverlay.Clear();
            ShowWindow(WindowId::xQuant);
            EXPECT_EQ(IsEnabled("SaveOK"), profiles && phases) << profiles << phases;
            EXPECT_EQ(IsEnabled("PFitOK"), profiles) << profiles << phases;
            DiscardWindows();
        }
    }
}

TEST(xQuant, TheReportNamesTheAnalysisThatWasSaved)
{
    ThreePhases();
    ShowWindow(WindowId::xQuant);
    Click("CalcWTP");
    User().Texts = {"mixture"};
    Click("SaveOK");
    const QString report = DataFileName("mixture", "rir");
    ASSERT_TRUE(SaveQuantReport(report));
    EXPECT_TRUE(ReadLines(report).contains("PROC: mixture")) << ReadLines(report).join('\n').toStdString();
    DiscardWindows();
}

TEST(xQuant, TheReportIsFiledAsTextOrIntoADocument)
{
    ThreePhases();
    ShowWindow(WindowId::xQuant);
    Click("CalcWTP");
    const QString text = Scratch("assay.rir");
    const QString document = Scratch("assay.xml");
    QFile::remove(document);
    User().FileRequests.clear();
    for (const QString& path : {text, document}) {
        User().Files = {path};
        Click("FileOK");
    }
    ASSERT_EQ(User().FileRequests.size(), 2u);
    EXPECT_TRUE(User().FileRequests[0].Filters.join(' ').contains("(*.xml)"))
        << User().FileRequests[0].Filters.join(" | ").toStdString();
    EXPECT_TRUE(ReadLines(text).join('\n').contains("Phase 1"));
    EXPECT_TRUE(QString::fromUtf8(ReadBytes(document)).contains("<RapidAssay"));
    DiscardWindows();
}

TEST(xQuant, OpenedOnNeitherProfilesNorPhasesItTakesUpTheAnalysisSavedLast)
{
    InstallPattern(DoubletScan(10, 90, {{30, 3400}, {40, 2000}, {50, 1000}}));
    ThreePhases();
    ShowWindow(WindowId::xQuant);
    User().Texts = {"mixture"};
    Click("SaveOK");
    CloseWindow(WindowId::xQuant);

    EraseFits();
    RefOverlay.Clear();
    ShowWindow(WindowId::xQuant);
    EXPECT_EQ(TextOf("fList"), "mixture");
    EXPECT_EQ(OverlayCount(), 3);
    EXPECT_EQ(FitCount(), 3);
    CloseWindow(WindowId::xQuant);

    // With profiles or phases there it starts as a new analysis, and its reports say so.
    ShowWindow(WindowId::xQuant);
    EXPECT_EQ(TextOf("fList"), "New Quantitative Analysis");
    EXPECT_TRUE(QuantFileName.isEmpty());
    DiscardWindows();
}

TEST(xQuant, ANewAnalysisStartsWithoutTheMixturesOfTheOneBefore)
{
    Pattern standard = DoubletScan(10, 90, {{30, 3400}, {40, 2000}, {50, 1000}});
    standard.FileName = "standard.xy";
    InstallPattern(standard);
    ThreePhases();
    ShowWindow(WindowId::xQuant);
    User().Texts = {"standards"};
    Click("SaveOK");
    ASSERT_EQ(LastMixture(), 1);
    CloseWindow(WindowId::xQuant);

    // Another pattern with its own phases: the window opens on a new analysis, whose first save holds that pattern
    // alone.
    Pattern sample = DoubletScan(10, 90, {{30, 1700}, {40, 3000}, {50, 1500}}, 7);
    sample.FileName = "sample.xy";
    InstallPattern(sample);
    EraseFits();
    ThreePhases();
    ShowWindow(WindowId::xQuant);
    ASSERT_EQ(TextOf("fList"), "New Quantitative Analysis");
    EXPECT_EQ(LastMixture(), 0);
    User().Texts = {"unrelated"};
    Click("SaveOK");
    ASSERT_EQ(LastMixture(), 1);
    EXPECT_EQ(QuantSamples[1].PatternFile, "sample.xy");
    DiscardWindows();
    ASSERT_TRUE(ReadQuantFile(DataFileName("unrelated", QuantFileExtension)));
    ASSERT_EQ(LastMixture(), 1);
    EXPECT_EQ(QuantSamples[1].PatternFile, "sample.xy");
}

TEST(xQuant, ADensityFromTheCardMovesTheLabelsBackAndSeekWithoutAPeakChangesNothing)
{
    LoadPDFIndex();
    PhaseIdList.Clear();
    ASSERT_TRUE(FindMineralName("silicon"));
    RefOverlay.Clear();
    FitProfile.Clear();
    ASSERT_TRUE(LoadOverlayCard(PhaseIdList[1]));
    RefOverlay[1].Density = 0;
    ShowWindow(WindowId::xQuant);
    QuantSetup.PhaseCal[1].LabelAngle = 10;
    Click("CalcDXM");
    EXPECT_NEAR(RefOverlay[1].Density, 2.553, 0.001); // as the card gives it, of the first silicon found
    // As after a density typed: the labels go back to the middle of their slices.
    EXPECT_EQ(QuantSetup.PhaseCal[1].LabelAngle, 0);
    // Of the cell as the overlay's lines are drawn: spacings 1 % larger, a cell 3 % larger.
    RefOverlay[1].DRatio = 1.01F;
    Click("CalcDXM");
    EXPECT_NEAR(RefOverlay[1].Density, 2.553 / (1.01 * 1.01 * 1.01), 0.001);
    RefOverlay[1].DRatio = 1;

    // Without a peak there is nothing to seek the orientation coefficient by.
    RefOverlay[1].MarchHKL = {1, 1, 1};
    RefOverlay[1].MarchCoef = 0.857F;
    Click("SeekOK");
    EXPECT_FLOAT_EQ(RefOverlay[1].MarchCoef, 0.857F);
    DiscardWindows();
}

TEST(xQuant, SeekFindsTheOrientationCoefficientThatThePeaksFollow)
{
    LoadPDFIndex();
    PhaseIdList.Clear();
    ASSERT_TRUE(FindMineralName("zincite"));
    // From 1 the search goes as far as the deviation falls; where it is least at 1 the phase keeps its coefficient, to
    // two decimals.
    for (const auto& [truth, before, sought] :
         {std::tuple{0.8F, 1.0F, 0.8F}, {1.25F, 1.0F, 1.25F}, {1.0F, 0.857F, 0.86F}}) {
        SCOPED_TRACE(truth);
        RefOverlay.Clear();
        FitProfile.Clear();
        ASSERT_TRUE(LoadOverlayCard(PhaseIdList[1]));
        RefOverlay[1].MarchHKL = {0, 0, 1};
        RefOverlay[1].MarchCoef = truth;
        const PhaseOrientation oriented = PhaseMarch(1);
        ASSERT_TRUE(truth == 1 || oriented.Active);
        // Peaks whose areas are those of the card's lines in a powder oriented along c as the true coefficient says.
        for (const LineRec& line : RefOverlay[1].Lines) {
            if (line.TwoTheta < 20 || line.TwoTheta > 90 || line.Intensity <= 0)
                continue;
            FitProfileRec& profile = FitProfile.Add({});
            profile.TwoTheta = line.TwoTheta;
            profile.Phase = 1;
            profile.RefIntensity = line.Intensity;
            profile.H = line.H;
            profile.K = line.K;
            profile.L = line.L;
            const float factor =
                oriented.Active ? MarchCorrection(oriented.Cell, oriented.Direction, {}, line.Hkl()) : 1;
            profile.AreaCounts = int(std::lround(100.0 * line.Intensity * factor));
            profile.BackCounts = 100;
            profile.TopCounts = 100 + profile.AreaCounts / 10;
            profile.Fwhm = 0.1F;
        }
        ASSERT_GE(FitCount(), 4);
        RefOverlay[1].MarchCoef = before;
        ShowWindow(WindowId::xQuant);
        Click("SeekOK");
        EXPECT_NEAR(RefOverlay[1].MarchCoef, sought, 1e-4F);
        DiscardWindows();
    }
}

TEST(xQuant, TheListsGiveTheirNumbersWithTheDecimalsOfThePreferences)
{
    ThreePhases();
    const DecimalPlacesRec decimals = std::exchange(Prefs.DecimalPlaces, {.TwoTheta = 2, .Intensity = 0, .Rir = 1});
    ShowWindow(WindowId::xQuant);
    const Table profiles = Find<TableView>("rList").Shown();
    const Table phases = Find<TableView>("pList").Shown();
    const QString rir = TextOf("txtRIR");
    const QString intensity = TextOf("txtInt"); // of the selected peak's line, as its row shows it
    Type("txtWTP", "19.96");
    const QString weight = TextOf("txtWTP"); // stored as typed, shown with the decimals of per cents
    Prefs.DecimalPlaces = decimals;
    ASSERT_EQ(profiles.RowCount(), 3);
    EXPECT_TRUE(profiles.Row(1).Cells.value(0).startsWith("30.00@")) << profiles.Row(1).Cells.value(0);
    ASSERT_EQ(phases.RowCount(), 3);
    EXPECT_EQ(phases.Row(1).Cells.value(int(QuantColumn::Rir)), "3.4"); // the weight-percent decimals
    EXPECT_EQ(rir, "3.4");
    EXPECT_FLOAT_EQ(RefOverlay[1].WtPct, 0.1996F);
    EXPECT_EQ(weight, "20.0");
    EXPECT_EQ(intensity, "100");
    DiscardWindows();
}

TEST(xQuant, TheListsFollowTheDecimalsChosenWhileTheWindowIsOpen)
{
    ThreePhases();
    ShowWindow(WindowId::xQuant);
    const auto firstProfile = [] { return Find<TableView>("rList").Shown().Row(1).Cells.value(0); };
    const int usual = Prefs.DecimalPlaces.TwoTheta;
    ASSERT_TRUE(firstProfile().startsWith(FormatFixed(30, usual) + '@')) << firstProfile();
    Prefs.DecimalPlaces.TwoTheta = usual + 1;
    Notify(Changed::Wavelength); // as the preferences tell the result lists
    Settle();
    EXPECT_TRUE(firstProfile().startsWith(FormatFixed(30, usual + 1) + '@')) << firstProfile();
    Prefs.DecimalPlaces.TwoTheta = usual;
    DiscardWindows();
}

TEST(xQuant, WithoutPhasesOrAPeakTheirFieldsAreEmpty)
{
    ThreePhases();
    RefOverlay.Clear();
    ShowWindow(WindowId::xQuant);
    for (const char* field :
         {"txtCHM", "txtRIR", "txtDXM", "txtMAC", "txtWTP", "txtPOC", "Vector(0)", "txtInt", "txtHKL(0)"}) {
        EXPECT_EQ(TextOf(field), "") << field;
        EXPECT_FALSE(IsEnabled(field)) << field;
    }
    DiscardWindows();

    // With phases, the selected one's values and those of its first peak.
    ThreePhases();
    ShowWindow(WindowId::xQuant);
    EXPECT_EQ(TextOf("txtRIR"), "3.40");
    EXPECT_EQ(TextOf("txtInt"), "100.0");
    DiscardWindows();
}

TEST(xQuant, ADoubleClickOnAPhaseShowsItsCardAndTheNameIsEditedAsALabel)
{
    ThreePhases();
    ShowWindow(WindowId::xQuant);
    int card = 0;
    const ScopedHandler shown(Command::ShowCardOfOverlay, [&](int overlay) { card = overlay; });
    ClickRow("pList", 2);
    auto& phases = Find<TableView>("pList");
    const QPoint name = phases.visualRect(phases.model()->index(1, 0)).center();
    const auto editing = [&] {
        const auto* editor = phases.viewport()->findChild<QLineEdit*>();
        return editor && editor->isVisible();
    };
    // As the mouse does it: a press and a release, then the second press as a double click.
    QTest::mouseClick(phases.viewport(), Qt::LeftButton, {}, name);
    QTest::mouseDClick(phases.viewport(), Qt::LeftButton, {}, name);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    EXPECT_EQ(card, 2);
    EXPECT_FALSE(editing());
    // F2 edits the name of the selected phase.
    QTest::keyClick(&phases, Qt::Key_F2);
    EXPECT_TRUE(editing());
    DiscardWindows();
}

TEST(xQuant, TheAnalysisChosenInTheListIsSavedOverAndTakesInTheNextPatternAsAMixture)
{
    ThreePhases();
    ShowWindow(WindowId::xQuant);
    User().Texts = {"mixtures"};
    Click("SaveOK");
    ASSERT_EQ(TextOf("fList"), "mixtures");
    const QString path = DataFileName("mixtures", QuantFileExtension);
    const qint64 before = QFileInfo(path).size();
    ASSERT_EQ(QuantSamples.size(), 2U);

    // The next pattern of the calibration: saved into the chosen file without a name or a question.
    QuantSamples.front().PatternFile = "/data/next.xy";
    User().TextRequests.clear();
    User().Asked.clear();
    Click("SaveOK");
    EXPECT_TRUE(User().TextRequests.empty());
    EXPECT_TRUE(User().Asked.empty());
    EXPECT_EQ(QuantSamples.size(), 3U);
    // Its record, and at the end its step, time, wavelength, range and the shares of the lines that it sums.
    constexpr int MixtureBytes = 480 + 8 + 12 + 2 * 16 * 4;
    EXPECT_EQ(QFileInfo(path).size(), before + MixtureBytes); // one mixture more
    EXPECT_EQ(User().LastStatus(), "Output File [" + path + "]");
    EXPECT_EQ(TextOf("fList"), "mixtures");

    // A pattern on which a phase has no fitted area is saved with the analysis but kept out of the mixtures, and the
    // user is told which phase kept it out.
    QuantSamples.front().PatternFile = "/data/third.xy";
    QuantSamples.front().Meas[0][2] = 0;
    User().Messages.clear();
    Click("SaveOK");
    EXPECT_EQ(QuantSamples.size(), 3U);
    EXPECT_EQ(QFileInfo(path).size(), before + MixtureBytes);
    EXPECT_TRUE(User().LastMessage().startsWith("Pattern Not Kept as a Calibration Mixture: [Phase 3] "))
        << qPrintable(User().Messages.join('\n'));
    DiscardWindows();
}

TEST(xQuant, SavingUnderAnExistingNameOverwritesTheFileWhenTheUserSaysYes)
{
    ThreePhases();
    ShowWindow(WindowId::xQuant);
    const QString path = DataFileName("mixture", QuantFileExtension);
    SaveLines(path, {"old"});
    const qint64 before = QFileInfo(path).size();
    User().Texts = {"mixture"};
    User().Answers = {Answer::Yes};
    User().Asked.clear();
    Click("SaveOK");
    EXPECT_TRUE(User().Texts.empty());
    EXPECT_EQ(User().TextRequests.size(), 1);
    EXPECT_NE(QFileInfo(path).size(), before);
}

TEST(xQuant, TheOverwriteQuestionAnsweredYesInItsWindowSavesTheFile)
{
    // The boxes themselves: the name typed and Enter pressed, then Yes clicked in the question.
    WindowFeedback windows;
    const FeedbackScope installed{windows};
    ThreePhases();
    ShowWindow(WindowId::xQuant);
    const QString path = DataFileName("mixture", QuantFileExtension);
    SaveLines(path, {"old"});
    const qint64 before = QFileInfo(path).size();
    int asked = 0;
    InNextDialog([&] {
        ++asked;
        Find<QLineEdit>("txtInput").selectAll();
        QTest::keyClicks(&Find<QLineEdit>("txtInput"), "mixture");
        InNextDialog([] {
            EXPECT_EQ(TextOf("Message"),
                      "Overwrite Existing File [" + DataFileName("mixture", QuantFileExtension) + "]");
            Click("cButton(6)");
        });
        QTest::keyClick(&Find<QLineEdit>("txtInput"), Qt::Key_Return);
    });
    Click("SaveOK");
    Settle();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(FindWindow(WindowId::xInput), nullptr) << "the name is not asked again";
    EXPECT_NE(QFileInfo(path).size(), before);
}

} // namespace
} // namespace kelo
