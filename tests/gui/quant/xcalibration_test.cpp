#include "../../engine/quant/quantfixture.h"
#include "engine/core/changes.h"
#include "engine/core/windows.h"
#include "engine/fitting/profiles.h"
#include "engine/graphics/quant/calibrationplot.h"
#include "engine/model/anodes.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/quantsetup.h"
#include "engine/surface/style.h"
#include "engine/surface/twips.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/plotpane.h"
#include "quantwindowtest.h"
#include "support/gui/driver.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace kelo {
namespace {

/// The external standard's window with one phase in four mixtures, its line through the origin.
void ShowExternalStandardOfFourMixtures()
{
    RefOverlay.Clear();
    RefOverlay.Add({.Name = "Phase"});
    QuantSamples.clear();
    AddMixtures({{0, 3000}, {0.1F, 1000}, {0.2F, 2000}, {0.4F, 4000}});
    QuantSetup.ExtZero = true;
    ShowWindow(WindowId::xExternal);
}

TEST(xCalibration, AFallingCalibrationSaysSo)
{
    ShowExternalStandardOfFourMixtures();
    EXPECT_FALSE(Find<QWidget>("Doubts").isVisible());
    // The mixtures' intensities the other way round: more of the phase, less intensity.
    QuantSetup.ExtZero = false;
    QuantSamples[1].Meas[0][0] = 4000;
    QuantSamples[3].Meas[0][0] = 1000;
    Notify(Changed::Settings);
    Settle();
    EXPECT_TRUE(Find<QWidget>("Doubts").isVisible());
    // Its slope as the coefficients' panel gives it.
    EXPECT_TRUE(TextOf("Doubts").startsWith("[Phase] Calibration Falls: Slope -10769 (232) "))
        << TextOf("Doubts").toStdString();
    Shoot("xExternal-doubts");
}

TEST(xCalibration, TheExternalStandardReadsTheSampleOffItsLine)
{
    ShowExternalStandardOfFourMixtures();
    EXPECT_EQ(TextOf("HelloBar"), "A=0  B=10000 (120)  C=0");
    EXPECT_EQ(CalibrationLegend(QuantSource::External, 1), "Phase <X=30.0 (0.655)>");
    EXPECT_EQ(Find<TableView>("rList").Shown().RowCount(), 4);
    EXPECT_EQ(QuantSetup.ResultSource, QuantSource::External);
    Shoot("xExternal");

    // The right button copies the list, headed by the title of the analysis and where it comes from.
    RightClick("CopyOK");
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains("m2000.xy"));
    EXPECT_TRUE(copied.startsWith(QuantSetup.QuantTitle.trimmed())) << qPrintable(copied);
    EXPECT_TRUE(copied.contains("External Standard Calibration Plot")) << qPrintable(copied);

    // The mouse reads the values off the axes.
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* plot = dynamic_cast<PlotPane*>(widget);
        if (!plot || plot->objectName() != "PicBox" || !plot->isVisible())
            continue;
        plot->Picture(); // drawn, so that it knows its axes
        const QPointF middle(plot->width() / 2.0, plot->height() / 2.0);
        QMouseEvent move(QEvent::MouseMove, middle, plot->mapToGlobal(middle), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(plot, &move);
    }
    Settle();
    EXPECT_TRUE(TextOf("Readout").startsWith("X=")) << TextOf("Readout").toStdString();
    EXPECT_FALSE(TextOf("Readout").contains(u'?')) << qPrintable(TextOf("Readout"));

    // The weight of a mixture can be typed over its row's label; an empty one, or one without a number, changes
    // nothing.
    EditCell("rList", 3, 0, "25");
    EXPECT_FLOAT_EQ(QuantSamples[2].WtFrac[0], 0.25F);
    for (const char* typed : {" ", "x"}) {
        EditCell("rList", 3, 0, typed);
        EXPECT_FLOAT_EQ(QuantSamples[2].WtFrac[0], 0.25F) << typed;
    }
    EditCell("rList", 3, 0, "20");

    // The caption of the axis of weights takes what its files keep, and blanks leave the one there was.
    Type("AxisID", "   ");
    EXPECT_EQ(QuantSetup.ExtAxisCaption, "Wt%");
    EXPECT_EQ(Find<QWidget>("txtWTP").toolTip(), "Wt%");
    const QString longCaption(40, u'w');
    Type("AxisID", longCaption);
    EXPECT_EQ(QuantSetup.ExtAxisCaption, longCaption.left(32));
    Type("AxisID", "Wt%");

    // The list goes beside the plot and back above it.
    auto* split = Find<TableView>("rList").parentWidget();
    ASSERT_TRUE(split && split->inherits("QSplitter"));
    const bool above = QuantSetup.ListAbovePlot;
    Click("HelloBar(1)");
    EXPECT_NE(QuantSetup.ListAbovePlot, above);
    EXPECT_EQ(split->property("orientation").value<Qt::Orientation>(), above ? Qt::Horizontal : Qt::Vertical);
    Shoot("xExternalBeside");
    Click("HelloBar(1)");
    EXPECT_EQ(QuantSetup.ListAbovePlot, above);

    // Opened anew, the list has the length that it was left at.
    QuantSetup.ListAbovePlot = false;
    QuantSetup.ExternalWindow.PaneWidth = 3000;
    DiscardWindows();
    ShowWindow(WindowId::xExternal);
    Settle();
    auto* beside = qobject_cast<QSplitter*>(Find<TableView>("rList").parentWidget());
    ASSERT_NE(beside, nullptr);
    EXPECT_NEAR(beside->sizes().value(0), ToPixels(3000), 1);
    // A list dragged wider than the window offers is kept at the widest.
    FindWindow(WindowId::xExternal)->resize(1600, 600);
    Settle();
    beside->setSizes({beside->width() - 40, 40});
    ASSERT_GT(ToTwips(beside->sizes().value(0)), 9000);
    Q_EMIT beside->splitterMoved(beside->sizes().value(0), 1);
    EXPECT_EQ(QuantSetup.ExternalWindow.PaneWidth, 9000);
    QuantSetup.ListAbovePlot = above;

    // Leaving out a mixture refits the line.
    ClickRow("rList", 4);
    Type("txtWTP", "20");
    EXPECT_FLOAT_EQ(QuantSamples[3].WtFrac[0], 0.2F);
    EXPECT_NE(TextOf("HelloBar"), "A=0  B=10000 (120)  C=0");

    // A mixture deleted leaves the next one selected, with its weight in the field and the next weight typed there.
    ClickRow("rList", 3);
    Press("rList", "Delete");
    ASSERT_EQ(LastMixture(), 2);
    EXPECT_EQ(Find<TableView>("rList").SelectedRow(), 3);
    EXPECT_EQ(TextOf("txtWTP"), "20.0");
    Type("txtWTP", "30");
    EXPECT_FLOAT_EQ(QuantSamples[2].WtFrac[0], 0.3F);
    EXPECT_FLOAT_EQ(QuantSamples[0].WtFrac[0], 0);

    // The quantification window opens one calibration window at a time.
    ShowWindow(WindowId::xQuant);
    Click("IntCurve");
    EXPECT_FALSE(FormOpen(WindowId::xExternal));
    EXPECT_TRUE(FormOpen(WindowId::xInternal));
}

TEST(xCalibration, EachCalibrationWindowClosesWithTheFitsOfItsSample)
{
    // Their sample's intensities are those of the profiles: without them it would stand at another pattern's.
    for (const WindowId window : {WindowId::xInternal, WindowId::xExternal, WindowId::xSpiking}) {
        ShowExternalStandardOfFourMixtures();
        ShowWindow(window);
        ASSERT_TRUE(FormOpen(window));
        EraseFits();
        EXPECT_FALSE(FormOpen(window)) << int(window);
    }
}

TEST(xCalibration, AnOpenCalibrationFollowsThePeakMeasureChosenInTheQuantification)
{
    RefOverlay.Clear();
    RefOverlay.Add({.Name = "Phase"});
    // The calibrations open from the quantification, which starts a new analysis.
    ShowWindow(WindowId::xQuant);
    QuantSamples.clear();
    AddMixtures({{0, 3000}, {0.1F, 1000}, {0.2F, 2000}, {0.4F, 4000}});
    // The heights are a tenth of the areas.
    for (QuantSampleRec& mixture : QuantSamples) {
        mixture.Meas[1][0] = mixture.Meas[0][0] / 10;
        mixture.MeasVar[1][0] = float(mixture.Meas[1][0]);
    }
    QuantSetup.ExtZero = true;
    QuantSetup.PeakMeasure = QuantMeasure::Area;
    ShowWindow(WindowId::xExternal);
    QWidget* external = FindWindow(WindowId::xExternal);
    const auto status = [external] { return external->findChild<QLabel*>("HelloBar")->text(); };
    EXPECT_EQ(status(), "A=0  B=10000 (120)  C=0");
    // Before any calculation, as after one.
    Click("optPeak(1)");
    EXPECT_EQ(external->findChild<TableView*>("rList")->Shown().Columns.at(1).Caption, "Height");
    EXPECT_TRUE(status().startsWith("A=0  B=1000 ")) << qPrintable(status());
    QuantSetup.PeakMeasure = QuantMeasure::Area;
}

TEST(xCalibration, WindowsWithoutPhasesOrStandardShowNothingToCalibrate)
{
    for (const int phases : {0, 2}) {
        RefOverlay.Clear();
        for (int p = 1; p <= phases; ++p)
            RefOverlay.Add({.Name = QString("Phase %1").arg(p)});
        QuantSamples.resize(2);
        for (const WindowId window : {WindowId::xExternal, WindowId::xInternal, WindowId::xSpiking}) {
            ShowWindow(window);
            // Standard addition has nothing to list without the phase added.
            const bool listed = phases > 0 && window != WindowId::xSpiking;
            EXPECT_EQ(IsEnabled("txtWTP"), listed);
            EXPECT_EQ(IsEnabled("gList"), listed);
            EXPECT_EQ(Find<TableView>("rList").Shown().RowCount() > 0, listed);
            if (listed) {
                ClickRow("rList", 2);
                Type("txtWTP", "12.5");
            }
            // Nothing to plot, print or file without intensities.
            for (const char* output : {"PrntOK", "CopyOK", "FileOK"})
                EXPECT_FALSE(IsEnabled(output)) << phases << output;
        }
        ShowWindow(WindowId::xQuant);
        EXPECT_FALSE(IsEnabled("CalcWTP"));
        EXPECT_FALSE(IsEnabled("txtInt"));
        DiscardWindows();
    }
}

TEST(xCalibration, TheRatioWindowsGiveWeightsWithThePercentDecimalsAndTakeANumberTypedOverTheList)
{
    RefOverlay.Clear();
    RefOverlay.Add({.FileName = "one.dsp", .Name = "Phase"});
    RefOverlay.Add({.FileName = "std.dsp", .Name = "Standard", .IntStd = true});
    QuantSamples.clear();
    // The sample, whose weight of the phase is to be found, and a mixture; the standard is at 10 % in both.
    for (const float weight : {0.0F, 0.1234F}) {
        QuantSampleRec& mixture = QuantSamples.emplace_back();
        mixture.PatternFile = QString("m%1.xy").arg(QuantSamples.size());
        mixture.Use = {true, true};
        mixture.WtFrac = {weight, 0.1F};
        mixture.Meas[0] = {3000, 1000};
        mixture.MeasVar[0] = {3000, 1000};
    }
    const auto cells = [](int row, int count) { return Find<TableView>("rList").Shown().Row(row).Cells.mid(0, count); };

    ShowWindow(WindowId::xInternal);
    EXPECT_EQ(TextOf("pList"), "one.dsp> Phase");
    EXPECT_EQ(cells(1, 2), QStringList({"?", "10.0"}));
    EXPECT_EQ(cells(2, 2), QStringList({"12.3", "10.0"}));
    ClickRow("rList", 2);
    EXPECT_EQ(TextOf("txtWTP"), "12.3");

    // A digit typed over the list starts the weight of the selected mixture, and the rest follows it there.
    auto& list = Find<TableView>("rList");
    list.setFocus();
    QTest::keyClick(&list, '2');
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus == &Find<QWidget>("txtWTP") || Find<QWidget>("txtWTP").isAncestorOf(focus));
    QTest::keyClicks(QApplication::focusWidget(), "5");
    EXPECT_FLOAT_EQ(QuantSamples[1].WtFrac[0], 0.25F);
    // Typed digit by digit, a weight keeps its last digit, which moves it by less than 0.001, and loses it again.
    Type("txtWTP", "32.89");
    EXPECT_FLOAT_EQ(QuantSamples[1].WtFrac[0], 0.3289F);
    TypeAndStay("txtWTP", "15.2");
    QWidget& weight = Find<QWidget>("txtWTP");
    QTest::keyClick(&weight, Qt::Key_End);
    QTest::keyClick(&weight, '5');
    EXPECT_FLOAT_EQ(QuantSamples[1].WtFrac[0], 0.1525F);
    QTest::keyClick(&weight, Qt::Key_Backspace);
    EXPECT_FLOAT_EQ(QuantSamples[1].WtFrac[0], 0.152F);
    // Measured against the weight before the typing, a change of less than 0.001 is dropped however it is typed,
    // and the field shows the weight kept.
    QuantSamples[1].WtFrac[0] = 0.1234F;
    ClickRow("rList", 1);
    ClickRow("rList", 2);
    Type("txtWTP", "12.38");
    EXPECT_FLOAT_EQ(QuantSamples[1].WtFrac[0], 0.1234F);
    EXPECT_EQ(TextOf("txtWTP"), "12.3");
    Type("txtWTP", "25");

    // Another phase is listed from the sample on.
    RefOverlay.Add({.FileName = "two.dsp", .Name = "Second"});
    Notify(Changed::Overlays);
    ClickRow("rList", 2);
    Pick("pList", "two.dsp> Second");
    EXPECT_EQ(Find<TableView>("rList").SelectedRow(), 1);
    EXPECT_EQ(TextOf("txtWTP"), "0.0");

    // Standard addition gives the fraction of the phase added in the same way.
    ShowWindow(WindowId::xSpiking);
    EXPECT_EQ(cells(2, 1), QStringList({"10.0"}));

    // A click on its result picks the colour of the reference's line; one farther right than 6000 twips nothing.
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            dialog->reject();
        }
    });
    // The result is written at the top of the plot, which a larger font moves down.
    const double row = 390 * TextScale({.Points = QApplication::font().pointSizeF()});
    ClickChart({6500, row});
    EXPECT_FALSE(opened);
    AnswerColor(QColor(10, 20, 30));
    ClickChart({1000, row});
    EXPECT_EQ(ToQColor(RefOverlay[1].Color), QColor(10, 20, 30));
    DiscardWindows();
}

TEST(xCalibration, EachWindowNamesItsAxisOfWeightsAndItsStandardAndRollsUpToItsButtons)
{
    RefOverlay.Clear();
    RefOverlay.Add({.Name = "Phase"});
    RefOverlay.Add({.FileName = "std.dsp", .Name = "Standard", .IntStd = true});
    QuantSamples.resize(2);
    const struct {
        WindowId Window;
        const char* Title;
        const char* Readout;
        const char* WeightTip;
    } cases[] = {
        {WindowId::xExternal, "External Standard Calibration Plot", "X=?  Y=?", "Wt%"},
        {WindowId::xInternal, "Internal Standard Calibration Plot [std.dsp> Standard]", "Wt%=?  Y=?", "Wt%(?)"},
        {WindowId::xSpiking, "Spiking Plot - I(s)/I(?) vs Wt% of Phase(s) Added to the Mixture [std.dsp> Standard]",
         "Wt%(s)=?  Y=?", "Wt%(s)"},
    };
    for (const auto& [window, title, readout, weightTip] : cases) {
        ShowWindow(window);
        Settle();
        EXPECT_EQ(FindWindow(window)->windowTitle(), title);
        EXPECT_EQ(TextOf("Readout"), readout);
        EXPECT_EQ(Find<QWidget>("txtWTP").toolTip(), weightTip);
        EXPECT_EQ(TextOf("PrntOK"), "&Print");
        EXPECT_EQ(TextOf("CopyOK"), "&Copy");
        EXPECT_EQ(TextOf("FileOK"), "&Export");
        EXPECT_EQ(Find<QWidget>("FileOK").toolTip(), "L>File Plot | R>File List");

        // Rolled up, the list, the plot and the status bar are gone; rolled down, they are back.
        const int height = FindWindow(window)->height();
        Click("FlipWH");
        EXPECT_FALSE(Find<QWidget>("rList").isVisible());
        EXPECT_LT(FindWindow(window)->height(), height / 2);
        EXPECT_TRUE(Find<QWidget>("PrntOK").isVisible());
        Click("FlipWH");
        EXPECT_TRUE(Find<QWidget>("rList").isVisible());
        EXPECT_EQ(FindWindow(window)->height(), height);
    }
    DiscardWindows();
}

TEST(xCalibration, TheSampleFollowsItsProfilesFittedAgainWhileTheWindowIsOpen)
{
    // One phase with a fitted peak of 3000 counts, the sample, beside mixtures at 10 and 40 % of 1000 and 4000.
    SetQuantPhases({{1, 3}}, {{.Phase = 1, .Area = 3000}});
    QuantSamples.resize(1);
    QuantSamples.front() = {};
    AddMixtures({{0.1F, 1000}, {0.4F, 4000}});
    QuantSetup.ExtZero = true;
    QuantSetup.ExtParabolic = false;
    ShowWindow(WindowId::xExternal);
    ASSERT_EQ(QuantSamples.front().Meas[0][0], 3000);
    EXPECT_NEAR(QuantSetup.PhaseCal[1].CalWt, 0.3, 1e-4);

    // Fitted again elsewhere, the peak holds half as much: so does the sample, read off the line at half the weight.
    FitProfile[1].AreaCounts = 1500;
    FitProfile[1].TopCounts = 100 + 300;
    Notify(Changed::Fits);
    Settle();
    EXPECT_EQ(QuantSamples.front().Meas[0][0], 1500);
    EXPECT_NEAR(QuantSetup.PhaseCal[1].CalWt, 0.15, 1e-4);
    EXPECT_TRUE(TextOf("HelloBar").startsWith("A=0  B=10000 ")) << qPrintable(TextOf("HelloBar"));
    DiscardWindows();
    QuantSamples.resize(1);
    FitProfile.Clear();
}

TEST(xCalibration, TheSampleTakesTheWavelengthOfAnotherAnodeChosenWhileTheWindowIsOpen)
{
    SetQuantPhases({{1, 3}}, {{.Phase = 1, .Area = 3000}});
    QuantSamples.resize(1);
    QuantSamples.front() = {};
    AddMixtures({{0.1F, 1000}, {0.4F, 4000}});
    for (QuantSampleRec& mixture : QuantSamples) {
        mixture.Wavelength = Lambda();
        mixture.StartAngle = CurrentScan.StartAngle;
        mixture.EndAngle = CurrentScan.EndAngle;
    }
    QuantSetup.ExtZero = true;
    QuantSetup.ExtParabolic = false;
    const int copper = PlotState.AnodeIndex;
    ShowWindow(WindowId::xExternal);
    EXPECT_FALSE(Find<QWidget>("Doubts").isVisible()) << qPrintable(TextOf("Doubts"));

    // The pattern was measured with cobalt, as the user now says.
    PlotState.AnodeIndex = FindAnode("Co");
    Notify(Changed::Wavelength);
    Settle();
    EXPECT_TRUE(TextOf("Doubts").startsWith("Calibration Mixtures Measured at 1.54056 Å, the Sample at 1.78897 Å"))
        << qPrintable(TextOf("Doubts"));
    Shoot("xExternal-wavelength");
    // Back to copper, the note goes with its cause.
    PlotState.AnodeIndex = copper;
    Notify(Changed::Wavelength);
    Settle();
    EXPECT_FALSE(Find<QWidget>("Doubts").isVisible()) << qPrintable(TextOf("Doubts"));
    DiscardWindows();
    QuantSamples.resize(1);
    FitProfile.Clear();
}

} // namespace
} // namespace kelo
