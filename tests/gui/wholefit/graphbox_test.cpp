#include "engine/core/changes.h"
#include "engine/core/commands/wholefit.h"
#include "engine/core/progress.h"
#include "engine/core/windows.h"
#include "engine/model/colortables.h"
#include "engine/model/scans.h"
#include "engine/reports/wholefit/wholefitgraphs.h"
#include "engine/reports/wholefit/wholefitreport.h"
#include "engine/services/files/companions.h"
#include "engine/structures/files/cifreader.h"
#include "engine/surface/metafilewriter.h"
#include "engine/surface/twips.h"
#include "engine/surface/typeface.h"
#include "engine/wholefit/paramstatefile.h"
#include "engine/wholefit/wholefit.h"
#include "gui/kit/plotpane.h"
#include "gui/wholefit/phasehandover.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/xmlnode.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/shareddata.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QTabWidget>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

namespace kelo {
namespace {

/// The fitting window over the round-robin pattern with corundum and zincite at 60 and 40 percent by weight.
PlotPane& OpenWithTwoPhases()
{
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    CurrentScan.Title = "Round robin 1e";
    ShowWindow(WindowId::xWhole);
    for (const char* cif : {"structures/corundum.cif", "structures/zincite.cif"})
        EXPECT_TRUE(AddFitPhase(ReadCif(SharedData(cif), StructRec{}).Value));
    CurrentWPFModel.Phases[0].Rec.WtFraction = 0.6F;
    CurrentWPFModel.Phases[1].Rec.WtFraction = 0.4F;
    Notify(Changed::Fits);
    Settle();
    return Find<PlotPane>("PicBox");
}

/// The frame of the graph in the box, twips, as the box draws it.
QRectF GraphFrame(const QWidget& graph)
{
    return WholeFitGraphBox(ToTwips(QSizeF(graph.size())), std::max(1.0, graph.font().pointSizeF() / Font{}.Points));
}

QPoint Pixel(QPointF twips)
{
    return ToPixels(twips).toPoint();
}

/// The colour of a picture of the box at a place in the box's own pixels, whatever the scale of the screen.
QColor ColorAt(const QImage& picture, QPoint place)
{
    return picture.pixelColor((QPointF(place) * picture.devicePixelRatio()).toPoint());
}

/// Moves the mouse over the box, with the buttons and keys given.
void Move(QWidget& graph, QPoint at, Qt::MouseButtons buttons = Qt::NoButton, Qt::KeyboardModifiers keys = {})
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), graph.mapToGlobal(QPointF(at)), Qt::NoButton, buttons, keys);
    QApplication::sendEvent(&graph, &move);
    Settle();
}

/// The ellipses that the metafile of a graph of the XML report draws.
int EllipsesOf(const XmlNode& graph)
{
    const QByteArray file = QByteArray::fromBase64(graph.Text.toLatin1());
    constexpr qsizetype Headers = 22 + 18; // placeable and standard
    int ellipses = 0;
    for (qsizetype at = Headers; at + 6 <= file.size();) {
        const auto words = qFromLittleEndian<std::uint32_t>(file.constData() + at);
        const auto function = MetafileFunction(qFromLittleEndian<std::uint16_t>(file.constData() + at + 4));
        ellipses += function == MetafileFunction::Ellipse ? 1 : 0;
        if (words == 0 || function == MetafileFunction::EndOfFile)
            break;
        at += 2 * qsizetype(words);
    }
    return ellipses;
}

bool Visible(const char* name)
{
    return Find<QWidget>(name).isVisible();
}

TEST(xWholeGraphBox, TheGraphChoiceShowsTheControlsOfItsGraph)
{
    SKIP_WITHOUT_SHARED_DATA();
    auto& graph = OpenWithTwoPhases();
    ASSERT_TRUE(Visible("txtAll(5)")) << "the title beside the R graph";
    EXPECT_FALSE(Visible("cSize"));
    EXPECT_FALSE(Visible("wList"));
    EXPECT_FALSE(Visible("cMisc(3)")) << "the Brindley correction belongs to the weight graphs";
    EXPECT_FALSE(Visible("txtAll(4)"));
    EXPECT_TRUE(TextOf("HelloBar(8)").startsWith("W(?)="));
    EXPECT_EQ(Find<QWidget>("HelloBar(8)").toolTip(), "Others + Amorphous");

    Pick("dList", "FWHM");
    EXPECT_TRUE(Visible("cSize"));
    EXPECT_TRUE(Visible("wList"));
    EXPECT_FALSE(Visible("txtAll(5)"));
    EXPECT_EQ(graph.cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(Find<QWidget>("HelloBar(8)").toolTip(), "FWHM Curve");

    // The mouse over the frame reads the FWHM and the 2-theta there.
    const QRectF frame = GraphFrame(graph);
    const auto range = FwhmGraphRange(CurrentWPFModel, nullptr);
    ASSERT_TRUE(range);
    const QPoint at = Pixel(frame.center());
    Move(graph, at);
    const WPFGlobalRec& g = CurrentWPFModel.Global;
    const QPointF twips = ToTwips(QPointF(at));
    const double t = (twips.x() - frame.left()) / frame.width() * (g.To2T - g.From2T) + g.From2T;
    const double w = (frame.bottom() - twips.y()) / frame.height() * (range->second - range->first) + range->first;
    EXPECT_EQ(TextOf("HelloBar(8)"), "FW=" + FormatNum(w, 3) + " @" + FormatNum(t, 2));
    Move(graph, Pixel({frame.center().x(), frame.bottom() + 200}));
    EXPECT_EQ(TextOf("HelloBar(8)"), "FW=" + FormatNum(w, 3) + " @" + FormatNum(t, 2)) << "below the frame";

    EXPECT_FALSE(Visible("cMisc(3)"));
    Pick("dList", "Bars");
    EXPECT_FALSE(Visible("cSize"));
    EXPECT_TRUE(Visible("txtAll(5)"));
    EXPECT_TRUE(Visible("cMisc(3)"));
    EXPECT_TRUE(Visible("txtAll(4)"));
    EXPECT_EQ(graph.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(TextOf("HelloBar(8)").startsWith("W(?)="));
}

TEST(xWholeGraphBox, TheTitleIsThePatternsUntilTheUserTypesOne)
{
    SKIP_WITHOUT_SHARED_DATA();
    OpenWithTwoPhases();
    EXPECT_EQ(TextOf("txtAll(5)"), "Round robin 1e");
    EXPECT_EQ(WPFReportTitle(CurrentWPFModel, PatternTitle()), "Whole Pattern Fitting and Rietveld Refinement")
        << "the pattern's own title gives the report the usual one";

    // Another pattern brings its title into the field.
    const auto newPattern = [](const QString& title) {
        CurrentScan.FileName += "x";
        CurrentScan.Title = title;
        Notify(Changed::Scans);
        Settle();
    };
    newPattern("Second pattern");
    EXPECT_EQ(TextOf("txtAll(5)"), "Second pattern");

    // A typed title stays for the next pattern, and is the report's.
    Type("txtAll(5)", "Corundum and zincite");
    EXPECT_EQ(WPFReportTitle(CurrentWPFModel, PatternTitle()), "Corundum and zincite");
    newPattern("Third pattern");
    EXPECT_EQ(TextOf("txtAll(5)"), "Corundum and zincite");
    // Typed back to the pattern's title, it follows the patterns again.
    Type("txtAll(5)", "Third pattern");
    newPattern("Fourth pattern");
    EXPECT_EQ(TextOf("txtAll(5)"), "Fourth pattern");
}

TEST(xWholeGraphBox, ThePieIsDraggedAndALegendBoxOpensItsColour)
{
    SKIP_WITHOUT_SHARED_DATA();
    auto& graph = OpenWithTwoPhases();
    Pick("dList", "Pies");
    const QRectF frame = GraphFrame(graph);
    const PieGeometry pie = WholeFitPie(frame, ToTwips(QSizeF(graph.size())), {});
    const QPoint centre = Pixel(pie.Centre);
    // Just above the pie's top.
    const QPoint beside = Pixel(pie.Centre - QPointF(0, PieAspect * pie.Radius + 150));
    const QColor ground = ColorAt(graph.Picture(), beside);
    QTest::mousePress(&graph, Qt::LeftButton, {}, centre);
    Move(graph, centre - QPoint(0, 40), Qt::LeftButton);
    QTest::mouseRelease(&graph, Qt::LeftButton, {}, centre - QPoint(0, 40));
    Settle();
    const QColor moved = ColorAt(graph.Picture(), beside);
    EXPECT_NE(moved, ground) << "the pie now covers the point beside it";
    EXPECT_TRUE(moved == ToQColor(ColorRef(CurrentWPFModel.Phases[0].Rec.Pen)) ||
                moved == ToQColor(ColorRef(CurrentWPFModel.Phases[1].Rec.Pen)));

    // A press off the pie takes nothing: the pie stays where it was dropped.
    QTest::mousePress(&graph, Qt::LeftButton, {}, Pixel({frame.right() - 30, frame.top() + 30}));
    Move(graph, Pixel({frame.right() - 30, frame.bottom()}), Qt::LeftButton);
    QTest::mouseRelease(&graph, Qt::LeftButton, {}, Pixel({frame.right() - 30, frame.bottom()}));
    Settle();
    EXPECT_EQ(ColorAt(graph.Picture(), beside), moved);

    // The first row of the legend is the last phase's: its box opens its colour; a cancel keeps it.
    const int pen = CurrentWPFModel.Phases[1].Rec.Pen;
    const int other = CurrentWPFModel.Phases[0].Rec.Pen;
    const QPoint box = Pixel({100, 100});
    InNextDialog([] { qobject_cast<QDialog*>(QApplication::activeModalWidget())->reject(); });
    QTest::mouseClick(&graph, Qt::LeftButton, {}, box);
    Settle();
    EXPECT_EQ(CurrentWPFModel.Phases[1].Rec.Pen, pen);
    AnswerColor(QColor(10, 20, 30));
    QTest::mouseClick(&graph, Qt::LeftButton, {}, box);
    Settle();
    EXPECT_EQ(ToQColor(ColorRef(CurrentWPFModel.Phases[1].Rec.Pen)), QColor(10, 20, 30));
    EXPECT_EQ(ToQColor(DisplayColors.Overlays[2]), QColor(10, 20, 30)) << "the colour stays with the place";
    EXPECT_EQ(CurrentWPFModel.Phases[0].Rec.Pen, other);

    // The pen box of the phase tab does the same for the current phase.
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
    ClickRow("pList", 1);
    AnswerColor(QColor(40, 50, 60));
    Click("PenBox");
    EXPECT_EQ(ToQColor(ColorRef(CurrentWPFModel.Phases[0].Rec.Pen)), QColor(40, 50, 60));
    EXPECT_EQ(ToQColor(DisplayColors.Overlays[1]), QColor(40, 50, 60));
}

TEST(xWholeGraphBox, CtrlShowsTheIterationThatAClickPutsBack)
{
    SKIP_WITHOUT_SHARED_DATA();
    auto& graph = OpenWithTwoPhases();
    QTest::mouseDClick(&graph, Qt::LeftButton, {}, graph.rect().center());
    Settle();
    ASSERT_GT(LastWPFResult.RHistory.size(), 5U) << "a double click refined";
    const QRectF frame = GraphFrame(graph);
    const QPoint inside = Pixel({frame.left() + frame.width() / 3, frame.center().y()});
    Move(graph, inside);
    EXPECT_EQ(graph.cursor().shape(), Qt::ArrowCursor) << "without Ctrl";
    Move(graph, inside, Qt::NoButton, Qt::ControlModifier);
    EXPECT_EQ(graph.cursor().shape(), Qt::CrossCursor);
    const QImage shown = graph.grab().toImage();
    EXPECT_EQ(ColorAt(shown, inside), ToQColor(Colors::Cyan)) << "the marker line";
    // Left of the frame no iteration is marked.
    const QPoint outside = Pixel({frame.left() - 150, frame.center().y()});
    Move(graph, outside, Qt::NoButton, Qt::ControlModifier);
    EXPECT_EQ(graph.cursor().shape(), Qt::ArrowCursor);
    EXPECT_NE(ColorAt(graph.grab().toImage(), inside), ToQColor(Colors::Cyan));

    // On the bars Ctrl and a click put nothing back.
    const WPFModel before = CurrentWPFModel;
    Pick("dList", "Bars");
    QTest::mouseClick(&graph, Qt::LeftButton, Qt::ControlModifier, inside);
    Settle();
    EXPECT_TRUE(CurrentWPFModel == before);
}

/// The picture of the box in `area` (twips), as it would be drawn now.
QImage PictureIn(PlotPane& graph, const QRectF& area)
{
    graph.Invalidate();
    const QImage& picture = graph.Picture();
    const double scale = picture.devicePixelRatio();
    return picture.copy(QRectF(ToPixels(area.topLeft()) * scale, ToPixels(area.bottomRight()) * scale).toRect());
}

/// Beside the frame of the R graph, at the right edge of the box, where the largest shifts stand.
QImage ShiftColumn(PlotPane& graph)
{
    const QRectF frame = GraphFrame(graph);
    return PictureIn(graph, QRectF(QPointF(frame.right() + 15, frame.top()),
                                   QPointF(ToTwips(QSizeF(graph.size())).width() - 15, frame.top() + 4 * 210)));
}

TEST(xWholeGraphBox, TheLargestShiftsStandBesideTheRGraphAfterEveryTrialButNotBesideTheFwhmGraph)
{
    SKIP_WITHOUT_SHARED_DATA();
    auto& graph = OpenWithTwoPhases();
    ASSERT_TRUE(Find<QCheckBox>("oList(17)").isChecked()) << "Show Parameter Shift%";
    const QImage bare = ShiftColumn(graph);
    int running = 0, shown = 0;
    const Subscription watch(Changed::Fits, [&] {
        if (!ProgressRunning())
            return;
        ++running;
        shown += ShiftColumn(graph) != bare ? 1 : 0;
    });
    Click("DoWPF(8)");
    ASSERT_FALSE(LastWPFResult.LargestShifts.isEmpty()) << qPrintable(LastWPFResult.Message);
    EXPECT_GT(shown, 3) << "of " << running << " repaints while it ran";
    EXPECT_NE(ShiftColumn(graph), bare) << "those of the last trial, after the run";
    // Unchecked, the option takes them away; checked again, they wait for the next refinement.
    Click("oList(17)");
    EXPECT_EQ(ShiftColumn(graph), bare);
    Click("oList(17)");
    EXPECT_EQ(ShiftColumn(graph), bare);

    // While the FWHM graph is shown no trial reports them, in the box or in the log.
    Pick("dList", "FWHM");
    running = shown = 0;
    const qsizetype before = LastWPFResult.Log.size(); // the log of the session, to which the run adds its lines
    Click("DoWPF(8)");
    EXPECT_GT(running, 0);
    EXPECT_TRUE(LastWPFResult.LargestShifts.isEmpty());
    EXPECT_TRUE(LastWPFResult.Log.mid(before).filter("Largest Parameter Shift").isEmpty());
    Pick("dList", "R%");
    EXPECT_EQ(ShiftColumn(graph), bare);
}

TEST(xWholeGraphBox, WithFewIterationsAndNoStatesCtrlMarksAndResetsNothing)
{
    SKIP_WITHOUT_SHARED_DATA();
    auto& graph = OpenWithTwoPhases();
    // A refinement stopped early leaves a short history.
    int cycles = 0;
    const Subscription stopper(Changed::Fits, [&cycles] {
        if (ProgressRunning() && ++cycles == 3)
            RequestStop();
    });
    Click("DoWPF(8)");
    const int count = int(LastWPFResult.RHistory.size());
    ASSERT_GT(count, 0);
    ASSERT_LE(count, 5);
    ASSERT_FALSE(LastWPFResult.States.empty());
    ASSERT_TRUE(FileExists(ParamStatePath()));
    const QRectF hint(QPointF(1200, 0), QPointF(1200 + 2400, 240));
    const QImage hinted = PictureIn(graph, hint);
    // The point of the first accepted iteration.
    const int iteration = LastWPFResult.States.front().Iteration;
    const QRectF frame = GraphFrame(graph);
    QPoint point(0, graph.height() / 2);
    while (point.x() < graph.width() &&
           RHistoryIterationAt(frame, count, Medium::Screen, ToTwips(point.x())) != iteration)
        point.rx()++;
    ASSERT_LT(point.x(), graph.width());
    const auto ctrlClick = [&graph, &point] {
        SetParam(CurrentWPFModel.Phases[0].Rec.PhaseParam[ScaleFactor], 1);
        Move(graph, point, Qt::NoButton, Qt::ControlModifier);
        QTest::mouseClick(&graph, Qt::LeftButton, Qt::ControlModifier, point);
        Settle();
        return CurrentWPFModel.Phases[0].Rec.PhaseParam[ScaleFactor].Value;
    };
    // With the states kept, a Ctrl+click puts one back, though Ctrl marks no iteration while the history is short.
    EXPECT_NE(ctrlClick(), 1);
    EXPECT_EQ(graph.cursor().shape(), Qt::ArrowCursor);
    EXPECT_NE(ColorAt(graph.grab().toImage(), point), ToQColor(Colors::Cyan));

    // Without their file nothing can be put back: "[Ctrl+Click to Reset]" goes, and a click resets nothing.
    ASSERT_TRUE(QFile::remove(ParamStatePath()));
    EXPECT_NE(PictureIn(graph, hint), hinted) << "the hint has gone";
    EXPECT_EQ(ctrlClick(), 1);
    EXPECT_EQ(graph.cursor().shape(), Qt::ArrowCursor);
}

TEST(xWholeGraphBox, TheLabelButtonsOfTheMainWindowLabelTheFitsMarkers)
{
    SKIP_WITHOUT_SHARED_DATA();
    OpenWithTwoPhases();
    ASSERT_TRUE(Command::WPFMarkersShown()) << "the calculated pattern brought its markers";
    const int flags = Command::WPFDisplayFlags();
    Click("FlipName(2)");
    EXPECT_EQ(Command::WPFDisplayFlags(), flags | WPFDisplay::HklLabels);
    Click("FlipName(4)");
    EXPECT_TRUE(Command::WPFDisplayFlags() & WPFDisplay::TickRow);
    Click("FlipName(2)");
    Click("FlipName(4)");
    EXPECT_EQ(Command::WPFDisplayFlags(), flags);
    // With Ctrl the buttons go on to the other markers.
    Click("FlipName(2)", Qt::ControlModifier);
    EXPECT_EQ(Command::WPFDisplayFlags(), flags);
}

TEST(xWholeGraphBox, TheFwhmGraphShowsTheIndividualWidthsOfAPhase)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    ASSERT_TRUE(AddFitPhase(ReadCif(SharedData("structures/fluorite.cif"), StructRec{}).Value));
    Click("cMisc(6)");
    Click("DoWPF(8)");
    const WPFPhaseRec& phase = CurrentWPFModel.Phases[0].Rec;
    ASSERT_TRUE(phase.WidthMode);
    Pick("dList", "FWHM");
    auto& graph = Find<PlotPane>("PicBox");
    const QImage& picture = graph.Picture();
    Shoot("xWhole-widths");
    // Dots of the phase's colour in the frame, with no curve between them.
    const QColor pen = ToQColor(ColorRef(phase.Pen));
    const QRectF frame = GraphFrame(graph);
    int columns = 0, runs = 0;
    bool inRun = false;
    for (int x = Pixel(frame.topLeft()).x() + 1; x < Pixel(frame.bottomRight()).x(); ++x) {
        bool hit = false;
        for (int y = Pixel(frame.topLeft()).y(); y < Pixel(frame.bottomRight()).y() && !hit; ++y)
            hit = ColorAt(picture, {x, y}) == pen;
        columns += hit ? 1 : 0;
        runs += hit && !inRun ? 1 : 0;
        inRun = hit;
    }
    EXPECT_GE(runs, 5) << "separate dots of the individual widths";
    EXPECT_LT(columns, Pixel(frame.bottomRight()).x() - Pixel(frame.topLeft()).x() - 10) << "not a curve across";

    // The FWHM graph of the XML report has the same dots; a phase of width terms has a curve there instead.
    const WPFData data = CurrentWPFData();
    const auto reportedDots = [&data](const WPFResult& result) {
        XmlNode root;
        XmlRefinementReport(root, result, {}, WPFReportPart::SizeStrain, {}, {}, &data);
        const XmlNode* graph = root.Find("Pattern")->Find("WPF-Report")->Find("SizeStrain")->Find("Graph");
        return graph ? EllipsesOf(*graph) : -1;
    };
    EXPECT_GE(reportedDots(LastWPFResult), 5);
    WPFResult terms = LastWPFResult;
    terms.Model.Phases[0].Rec.WidthMode = false;
    EXPECT_EQ(reportedDots(terms), 0);
}

} // namespace
} // namespace kelo
