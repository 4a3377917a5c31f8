/*
 * Sends synthetic mouse events to a ScanGraph and checks the range it then shows, the text it
 * reads out and how often it refuses. The fixture shows a computed peak and hooks both callbacks,
 * so ReadOut fills a string and Refused raises a counter. Places come from PlaceOf, which depends
 * on the present view, so a zoom has to come before the places that belong to it. A left drag
 * zooms, a right drag pans or stretches, and a right click brings back the full range.
 */
#include "xmlbrowser/scangraph.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>

namespace kelo {
namespace {

/// A peak of 1000 counts at 25° on a background of 100, from 10° to 40° in steps of 0.02°.
class Graph : public testing::Test {
public:
    void SetUp() override
    {
        ScanData scan;
        scan.StartAngle = 10;
        scan.EndAngle = 40;
        scan.AngleStep = 0.02;
        for (int i = 0; i <= 1500; ++i) {
            const double angle = 10 + 0.02 * i;
            // One degree from the middle the exponent is -1 / 0.5 = -2, which leaves about 222
            // counts.
            scan.Values.push_back(100 + 900 * std::exp(-(angle - 25) * (angle - 25) / 0.5));
        }
        graph.resize(800, 400);
        graph.ReadOut = [this](const QString& text) { readOut = text; };
        graph.Refused = [this] { ++refusals; };
        graph.Show(scan);
    }

    // The held buttons are those after the event: a press passes its button twice, a move passes
    // none changed, and a release passes nothing held.
    void Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, graph.mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&graph, &event);
    }
    void Drag(Qt::MouseButton button, QPointF from, const std::vector<QPointF>& path)
    {
        Mouse(QEvent::MouseButtonPress, from, button, button);
        for (const QPointF& at : path)
            Mouse(QEvent::MouseMove, at, Qt::NoButton, button);
        Mouse(QEvent::MouseButtonRelease, path.empty() ? from : path.back(), button, Qt::NoButton);
    }
    void Band(double from, double to, double top)
    {
        Drag(Qt::LeftButton, graph.PlaceOf(from, 0), {graph.PlaceOf(to, top)});
    }
    // A read-out without numbers fails here and then yields 0, as the empty capture converts to 0.
    double ReadAngle()
    {
        const QRegularExpressionMatch match = QRegularExpression(R"(^X=([\d.]+), Y=(\d+))").match(readOut);
        EXPECT_TRUE(match.hasMatch()) << readOut.toStdString();
        return match.captured(1).toDouble();
    }

    ScanGraph graph;
    QString readOut;
    int refusals = 0;
};

TEST_F(Graph, ABandZoomsToTheStepsAndTopThatItCovers)
{
    // 20.013 plus a tenth of a step, 0.002, is 20.015 and is cut down to 20.00; rounding to the
    // nearest step would give 20.02.
    Band(20.013, 30.007, 500);
    EXPECT_DOUBLE_EQ(graph.XMin(), 20.0); // each end on the steps, after a tenth of a step is added
    EXPECT_DOUBLE_EQ(graph.XMax(), 30.0);
    EXPECT_NEAR(graph.YMax(), 500, 2);
    EXPECT_EQ(graph.YMax(), std::floor(graph.YMax()));
    EXPECT_EQ(refusals, 0);

    // Refused with a beep: a band of 15 steps, and one whose top lies below twice the lowest value.
    for (const auto& [from, to, top] : {std::tuple{22.0, 22.3, 400.0}, std::tuple{21.0, 28.0, 150.0}}) {
        Band(from, to, top);
        EXPECT_EQ(graph.XMin(), 20.0);
        EXPECT_EQ(graph.XMax(), 30.0);
    }
    EXPECT_EQ(refusals, 2);
    Band(21.0, 21.0 + 21 * 0.02, 400); // 21 steps are enough
    EXPECT_NEAR(graph.XMax() - graph.XMin(), 0.42, 1e-9);
}

TEST_F(Graph, ARightDragPansToTheEndsKeepingTheWidthAndStretchesTheValues)
{
    Band(20.0, 30.0, 600);
    // Each drag reaches at most the edge of the frame.
    const QPointF middle = graph.PlaceOf(25, 300);
    // 2000 pixels lead far out of the widget, so the drag ends at the frame's edge. From the
    // middle that is half the view, 5 of its 10 degrees.
    const QPointF right = middle + QPointF(2000, 0);
    Drag(Qt::RightButton, middle, {right});
    EXPECT_DOUBLE_EQ(graph.XMin(), 15.0);
    // The place is kept in pixels, so it stays in the middle of the frame whatever angles are
    // shown there.
    Drag(Qt::RightButton, middle, {right});
    EXPECT_DOUBLE_EQ(graph.XMin(), 10.0); // no further than the first angle
    EXPECT_DOUBLE_EQ(graph.XMax(), 20.0);
    EXPECT_EQ(refusals, 0);
    Drag(Qt::RightButton, middle, {right});
    EXPECT_EQ(refusals, 1); // it can go no further, and the values stay
    // From 10 to 30 the left end needs four moves of 5 degrees, so none of these is refused.
    for (int i = 0; i < 4; ++i)
        Drag(Qt::RightButton, middle, {middle - QPointF(2000, 0)});
    EXPECT_DOUBLE_EQ(graph.XMax(), 40.0);
    EXPECT_DOUBLE_EQ(graph.XMin(), 30.0);
    EXPECT_EQ(refusals, 1);

    // Down raises the top, up lowers it.
    const double top = graph.YMax();
    Drag(Qt::RightButton, middle, {middle + QPointF(0, 40)});
    EXPECT_GT(graph.YMax(), top);
    const double raised = graph.YMax();
    Drag(Qt::RightButton, middle, {middle - QPointF(0, 40)});
    EXPECT_LT(graph.YMax(), raised);
}

TEST_F(Graph, ARightClickShowsEverythingAgain)
{
    Band(20.0, 30.0, 600);
    // 90 twips is not a click, wherever within a twip the press falls.
    for (const double within : {0.0, 0.2, 0.4, 0.6, 0.8}) {
        // A pixel is 15 twips here, so the division turns a part of a twip into pixels, and the
        // moves of 6 pixels below come to 90 twips.
        const QPointF at = graph.PlaceOf(25, 300) + QPointF(within, within) / 15;
        Mouse(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        Mouse(QEvent::MouseButtonRelease, at + QPointF(0, 6), Qt::RightButton, Qt::NoButton);
        EXPECT_DOUBLE_EQ(graph.XMin(), 20.0) << within;
        Mouse(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        Mouse(QEvent::MouseButtonRelease, at + QPointF(-6, 0), Qt::RightButton, Qt::NoButton);
        EXPECT_DOUBLE_EQ(graph.XMin(), 20.0) << within;
    }
    const QPointF at = graph.PlaceOf(25, 300);
    Mouse(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    // 5.9 pixels are 88.5 twips on either axis. The diagonal is about 8.3 pixels, beyond the
    // limit, so each axis is judged by itself.
    Mouse(QEvent::MouseButtonRelease, at + QPointF(5.9, 5.9), Qt::RightButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(graph.XMin(), 10.0);
    EXPECT_DOUBLE_EQ(graph.XMax(), 40.0);
    EXPECT_NEAR(graph.YMax(), 1000, 1);
}

TEST_F(Graph, TheReadOutSaysWhereTheMouseIs)
{
    Mouse(QEvent::MouseMove, graph.PlaceOf(25, 400), Qt::NoButton, Qt::NoButton);
    EXPECT_NEAR(ReadAngle(), 25, 0.005);
    EXPECT_FALSE(readOut.contains("Right-Drag"));
    Mouse(QEvent::MouseMove, QPointF(1, 1), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(readOut, "X=?, Y=?");
    Mouse(QEvent::MouseMove, graph.PlaceOf(25, -500), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(readOut.endsWith(", Y=?")) << readOut.toStdString();

    Band(20.0, 30.0, 600);
    Mouse(QEvent::MouseMove, graph.PlaceOf(22.5, 300), Qt::NoButton, Qt::NoButton);
    EXPECT_NEAR(ReadAngle(), 22.5, 0.005);
    EXPECT_TRUE(readOut.contains(QRegularExpression(R"(, Y=\d+ \(Right-Drag to Pan, Right-Click to Unzoom\)$)")))
        << readOut.toStdString();
}

/// The read-out at the column where the curve is highest.
double AngleAtTopOfCurve(ScanGraph& graph, Graph& test)
{
    const QImage image = graph.Image().convertToFormat(QImage::Format_RGB32);
    int column = -1;
    // The rows are read from the top down, so the first pixel of pure blue is the highest of the
    // curve; setting the column ends both loops.
    for (int y = 0; y < image.height() && column < 0; ++y)
        for (int x = 0; x < image.width() && column < 0; ++x)
            if (QColor(image.pixel(x, y)) == QColor(0, 0, 255))
                column = x;
    EXPECT_GE(column, 0);
    test.Mouse(QEvent::MouseMove, QPointF(column + 0.5, image.height() / 2.0), Qt::NoButton, Qt::NoButton);
    return test.ReadAngle();
}

TEST_F(Graph, TheCurveStandsAtItsAnglesWhereverTheViewBeginsAndEnds)
{
    // A narrow peak at the point of 25.0022 degrees, on a scan whose angles lie off the round steps.
    ScanData scan;
    // Point 750 lies at 10.0022 + 750 * 0.02 = 25.0022. A curve laid out from the edge of the view
    // and not from the scan's own angles would stand a part of a step aside.
    scan.StartAngle = 10.0022;
    scan.AngleStep = 0.02;
    scan.EndAngle = scan.StartAngle + 1500 * scan.AngleStep;
    for (int i = 0; i <= 1500; ++i)
        scan.Values.push_back(i == 750 ? 1000 : i == 749 || i == 751 ? 500 : 100);
    graph.Show(scan);
    EXPECT_NEAR(AngleAtTopOfCurve(graph, *this), 25.0022, 0.04); // a pixel is 0.04 degrees here
    Band(24.0, 26.0, 1200);
    ASSERT_DOUBLE_EQ(graph.XMin(), 24.0);
    EXPECT_NEAR(AngleAtTopOfCurve(graph, *this), 25.0022, 0.003);
    // A pan leaves the view between the points.
    Drag(Qt::RightButton, graph.PlaceOf(25, 300), {graph.PlaceOf(25, 300) + QPointF(10, 0)});
    // The remainder is the signed distance to the nearest point, so this makes sure that the left
    // edge lies more than a tenth of a step from it.
    ASSERT_GT(std::abs(std::remainder(graph.XMin() - scan.StartAngle, scan.AngleStep)), 0.002) << graph.XMin();
    EXPECT_NEAR(AngleAtTopOfCurve(graph, *this), 25.0022, 0.003);
}

TEST_F(Graph, WithoutAnAngleStepTheMouseDoesNothing)
{
    ScanData numbered;
    numbered.Values = {1, 5, 3, 8, 2};
    graph.Show(numbered);
    // Cleared so that the check below sees just what the mouse writes.
    readOut.clear();
    Band(1, 3, 4);
    Mouse(QEvent::MouseMove, QPointF(400, 200), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(readOut.isEmpty());
    EXPECT_EQ(refusals, 0);
    EXPECT_EQ(graph.YMax(), 8);
}

} // namespace
} // namespace kelo
