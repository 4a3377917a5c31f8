/*
 * Checks the three-dimensional plot of overlaid scans: which scan hides which, how ribbons, walls
 * and the list of scans lie on the page, how drags and keys change the look, and how annotations
 * are edited, printed, exported and filed. The look and its annotations live together in the
 * shared View3D, which the editor, the drawing and the view file all work on. Geometry3D is built
 * from it for a page size and reflects it at that moment, so tests set View3D and the plot range
 * before constructing one. Drawings are judged by recorded figures, by pixels or by the bytes
 * written.
 */
#include "engine/graphics/page/export.h"
#include "engine/overlays/view3d/drawing3d.h"
#include "engine/overlays/view3d/editor3d.h"
#include "engine/overlays/view3d/geometry3d.h"
#include "engine/overlays/view3d/output3d.h"
#include "engine/overlays/view3d/steering3d.h"
#include "engine/overlays/view3d/viewfile3d.h"
#include "engine/services/view/viewrange.h"
#include "engine/surface/pdfprinter.h"
#include "engine/surface/recordingsurface.h"
#include "engine/surface/twips.h"
#include "overlayfixture.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"

#include <QImage>

namespace kelo {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// In twips. At 15 twips a pixel this is 800 by 600 pixels, and shapes, texts and tags are stored
// as fractions of it.
constexpr QSizeF Page(12000, 9000);

// Gives each test three loaded scans and an editor that already knows the page size, which it
// needs to turn positions on the page into fractions.
class Annotating : public testing::Test {
protected:
    Annotating()
    {
        LoadSeries(3);
        Editor.Resize(Page);
    }

    // A press and release without a move between them; with equal points it stands for a click.
    // The result is what the editor asks its window to do next.
    Editor3D::Request Drag(QPointF from, QPointF to, Qt::MouseButton button = Qt::LeftButton,
                           Qt::KeyboardModifiers keys = {})
    {
        Editor.Press(from, button, keys);
        return Editor.Release(to, keys);
    }

    // Puts the arrow at fractions (0.1, 0.1) to (0.5, 0.1), the text at (0.25, 0.5) and the tag at
    // (0.75, 0.2). Ends with the Rotate tool, so that later drags take hold of items instead of
    // adding new ones.
    void AddOneOfEach()
    {
        Editor.ChooseTool(Tool3D::Arrow);
        Drag({1200, 900}, {6000, 900});
        Editor.ChooseTool(Tool3D::Text);
        Drag({3000, 4500}, {3000, 4500});
        Editor.AddText("Melt");
        Editor.ChooseTool(Tool3D::Tag);
        Drag({9000, 1800}, {9000, 1800});
        Editor.ChooseTool(Tool3D::Rotate);
    }

    Editor3D Editor;
};

TEST(View3D, NearerScansHideThoseBehindThem)
{
    InstallPattern(GaussianScan({{40, 10000, 15}}));
    AddOverlaidScan(GaussianScan({}));
    AddOverlaidScan(GaussianScan({}));
    PatternRecs(2).LineColor = Colors::LightRed;
    View3D.ColorMode3D = Coloring3D::Color;
    // Takes the place of a point of the red second scan that has the broad peak of the first scan
    // in front of it.
    const QPoint behindThePeak = ToPixels(Geometry3D(View3D, Page).Ribbon(2, 0)[900]).toPoint();
    const auto redShows = [&] {
        const QImage image = BitmapOf(Show3DPlot, Page);
        // Looks one pixel row above and below too, as rounding may shift a thin line by a row. Red
        // has to exceed green clearly, so white, grey and black do not count.
        return std::ranges::any_of(std::array{-1, 0, 1}, [&](int row) {
            const QColor color = image.pixelColor(behindThePeak + QPoint(0, row));
            return color.red() > color.green() + 50;
        });
    };

    EXPECT_FALSE(redShows());
    View3D.HideLines3D = false;
    EXPECT_TRUE(redShows());
}

TEST(View3D, ScansStandOverTheirAnglesAndInTheirOrder)
{
    LoadSeries(3);
    SetPlotRange(25, 35, 0, 0);
    PlotState.ZeroShift = 0.3F;
    View3D.RotAngle3D = {};
    View3D.Perspective3D = false;
    // y grows downward on the page, so the smallest y is the highest point of the ribbon.
    const auto top = [](int scan) {
        return std::ranges::min(Geometry3D(View3D, Page).Ribbon(scan, 15), {}, &QPointF::y);
    };
    const Geometry3D box(View3D, Page);
    // The peak recorded at 28.44 has to stand at 28.44 + 0.3 = 28.74, the angle with the zero
    // shift.
    EXPECT_NEAR(top(1).x(), box.Project({box.XOf(28.74), 0, 0}).x(), 3);
    PatternRecs(2).ScanScale = 2;
    EXPECT_NEAR(top(2).y(), top(1).y(), 60);

    const auto listed = [] {
        RecordingSurface surface(Page);
        Show3DPlot(surface);
        return surface.Texts().filter("heat");
    };
    EXPECT_THAT(listed(), ElementsAre("(3) 600 K [heat3.xy]", "(2) 500 K [heat2.xy]", "(1) 400 K [heat1.xy]"));
    View3D.ReverseOrder3D = true;
    EXPECT_TRUE(listed().first().startsWith("(1)"));
}

TEST(View3D, TheListOfScansEndsWithTheLastLineThatFitsOnThePage)
{
    LoadSeries(40);
    for (const QSizeF page : {Page, QSizeF(6000, 4000)}) {
        RecordingSurface surface(page);
        Show3DPlot(surface);
        int listed = 0;
        for (const DrawnFigure& text : surface.Figures(Figure::Text)) {
            if (!text.Text.contains("heat"))
                continue;
            ++listed;
            EXPECT_LE(text.Bounds.bottom(), page.height()) << text.Text.toStdString();
        }
        const double pitch = 22 * PrintLayout.PrintFontSize[PrintFont::ScanID];
        // Guards the other side: the list may not stop early either. All 40 lines must be there,
        // or as many as the page height holds at this pitch less one.
        EXPECT_GE(listed, std::min(40, int(page.height() / pitch) - 1)) << page.height();
    }
}

TEST(View3D, StaysOnThePageWhenTheViewOrTheBoxIsExtreme)
{
    LoadSeries(3);
    // Puts the base of the view above the highest count of the current scan, so that its whole
    // ribbon lies below the view.
    SetPlotRange(0, 0, ToInt(1.1 * CurrentScan.MaxCount), 50000);
    View3D.ViewScale3D = {{0.7F, 0.1F, 2}};
    View3D.PerspectiveFactor = 1.5F;
    const Geometry3D box(View3D, Page);
    EXPECT_GT(box.CountTop(), PlotState.ViewLo);
    const std::vector<QPointF> front = box.Ribbon(1, 15);
    EXPECT_LT(front.front().x(), front.back().x()) << "behind the eye it would be mirrored";
    EXPECT_LT(front.back().x(), 5 * Page.width());
}

TEST(View3D, RibbonsEndAtTheSidesOfTheBox)
{
    LoadSeries(3);
    View3D.RotAngle3D = {};
    View3D.Perspective3D = false;
    PatternRecs(2).StepSize = 0.5F; // a coarse scan among fine ones
    // The first range begins and ends between points. The second is 0.006 degrees wide, far less
    // than the step of 0.5 given to scan 2, so a ribbon made of measured points alone would stop
    // short of the sides or be empty.
    for (const auto& [from, to] : {std::pair(25.005F, 35.005F), std::pair(28.431F, 28.437F)}) {
        SetPlotRange(from, to, 0, 0);
        const Geometry3D box(View3D, Page);
        for (const int scan : {1, 2, 3}) {
            const std::vector<QPointF> ribbon = box.Ribbon(scan, 0);
            ASSERT_GE(ribbon.size(), 4U) << from;
            const auto [leftmost, rightmost] = std::ranges::minmax(ribbon, {}, &QPointF::x);
            EXPECT_NEAR(leftmost.x(), box.Project({box.Left(), 0, 0}).x(), 1) << scan << " from " << from;
            EXPECT_NEAR(rightmost.x(), box.Project({box.Right(), 0, 0}).x(), 1) << scan << " from " << from;
        }
    }
}

TEST(View3D, SideWallsGiveWayAndCarryGrids)
{
    LoadSeries(3);
    View3D.WallOn3D = {{false, true, true, true}};
    View3D.WallGrid3D = true;
    View3D.GridLines3D = 1;
    View3D.Perspective3D = false;
    View3D.RotAngle3D = {{20, 30, 0}};
    RecordingSurface surface(Page);
    Show3DPlot(surface);
    // Three walls are switched on but two are drawn, as a side wall gives way at this angle.
    EXPECT_EQ(surface.Figures(Figure::Polygon, Qt::black).size(), 2U);
    EXPECT_EQ(surface.Figures(Figure::Line, ToQColor(Colors::DarkGrey)).size(), 2U + 4);
}

TEST(View3D, DragsAndKeysKeepWithinTheirLimits)
{
    const Look3D start;
    // One unit short of the 150 that make a step, so nothing turns.
    DragView3D(start, {149, 149}, {}, 6000);
    EXPECT_EQ(View3D.RotAngle3D, start.RotAngle3D);
    DragView3D(start, {150, 150}, {}, 6000);
    // Every drag is reckoned from the look at its start, not from the drag before. Two steps
    // sideways bring Y to 8, but 26 steps down would take X past its limit, so X keeps the 21 of
    // the previous call.
    DragView3D(start, {300, 26 * 150}, {}, 6000);
    EXPECT_THAT(View3D.RotAngle3D, ElementsAre(21, 8, -5));
    DragView3D(start, {300, -3000}, Qt::ControlModifier, 6000);
    // With Control held, the sideways part turns Z: 450 / 150 = 3 steps, from -5 to -2.
    DragView3D(start, {450, -4000}, Qt::ControlModifier, 6000);
    EXPECT_THAT(View3D.ViewScale3D, ElementsAre(1.4F, 1.0F, 1.4F));
    EXPECT_EQ(View3D.RotAngle3D[Axis3D::Z], -2);
    DragView3D(start, {0, -5000}, Qt::AltModifier, 6000);
    EXPECT_EQ(View3D.PerspectiveFactor, 1.5F);

    View3D.RotAngle3D[Axis3D::X] = 6;
    // The first press takes X from 6 to 4. The second would pass the lower limit, so it beeps and
    // leaves 4.
    StepView3D(Qt::Key_Up, {});
    StepView3D(Qt::Key_Up, {});
    EXPECT_EQ(View3D.RotAngle3D[Axis3D::X], 4);
    EXPECT_EQ(User().Beeps, 1);
    // Control and Home restore the scales but leave the perspective factor that the drag with Alt
    // had set.
    StepView3D(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(View3D.ViewScale3D, start.ViewScale3D);
    EXPECT_EQ(View3D.PerspectiveFactor, 1.5F);
}

TEST_F(Annotating, ItemsAreMadeMovedAndDeleted)
{
    Editor.ChooseTool(Tool3D::Line);
    // A line as short as this, 120 units each way, counts as a slip of the mouse and leaves no
    // shape.
    Drag({500, 500}, {620, 620});
    EXPECT_TRUE(View3D.Shapes3D.Empty());

    AddOneOfEach();
    // Grabs the arrow between its ends and moves it 900 down: 0.1 + 900 / 9000 = 0.2. The text
    // goes from 3000 to 4200, which is 0.35 of the width, and the tag ends where it is released,
    // 6000 / 12000 = 0.5. The angles stay as they were because each press hits an item.
    Drag({3000, 900}, {3000, 1800});
    Drag({3050, 4550}, {4250, 4550});
    Drag({9020, 1800}, {6000, 4500});
    EXPECT_FLOAT_EQ(View3D.Shapes3D[1].Y2, 0.2F);
    EXPECT_FLOAT_EQ(View3D.Texts3D[1].X, 0.35F);
    EXPECT_FLOAT_EQ(View3D.Tags3D[1].X, 0.5F);
    EXPECT_EQ(View3D.RotAngle3D, Look3D().RotAngle3D);

    // The right button deletes the item under it, here the arrow at its new height. The same click
    // on the now empty spot asks for the settings.
    EXPECT_EQ(Drag({3000, 1800}, {3000, 1800}, Qt::RightButton), Editor3D::Request::None);
    EXPECT_TRUE(View3D.Shapes3D.Empty());
    EXPECT_EQ(Drag({3000, 1800}, {3000, 1800}, Qt::RightButton), Editor3D::Request::ShowSettings);

    Editor.ChooseTool(Tool3D::Tag);
    Drag({100, 100}, {100, 100});
    // Shift repeats the number of the tag before, so the third tag is again a 2.
    Drag({900, 100}, {900, 100}, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(View3D.Tags3D[3].Number, 2);
}

TEST_F(Annotating, ItemsAppearInPrintAndInPictures)
{
    UsePrinter(std::make_unique<PdfPrinter>(Scratch("plain.pdf")));
    ASSERT_TRUE(PrintView());
    AddOneOfEach();
    UsePrinter(std::make_unique<PdfPrinter>(Scratch("annotated.pdf")));
    ASSERT_TRUE(PrintView());
    EXPECT_GT(BytesOf(Scratch("annotated.pdf")).size(), BytesOf(Scratch("plain.pdf")).size() + 100);

    ASSERT_TRUE(SaveGraph3D(Scratch("view.wmf"), ImageFormat::Metafile, Page));
    EXPECT_THAT(BytesOf(Scratch("view.wmf")).toStdString(), HasSubstr("Melt"));
    ASSERT_TRUE(SaveGraph3D(Scratch("view.bmp"), ImageFormat::Bitmap, Page));
    // The pixel is at 200 * 15 = 3000 and 60 * 15 = 900 twips, which lies on the arrow's shaft.
    EXPECT_NE(QImage(Scratch("view.bmp")).pixelColor(200, 60), Qt::white) << "the arrow";
}

TEST_F(Annotating, ItemsMarkTheSamePointOfThePlotWithMarginsAsWithout)
{
    AddOneOfEach();
    const auto drawn = [](QMarginsF margins) {
        RecordingSurface surface(Page);
        Draw3DScans(surface, Page, margins);
        const std::vector<DrawnFigure> texts = surface.Figures(Figure::Text);
        const auto melt = std::ranges::find(texts, QString("Melt"), &DrawnFigure::Text);
        const std::vector<DrawnFigure> lines = surface.Figures(Figure::Line);
        // The check does not leave the lambda when it fails, so the line below must not read
        // through an end iterator.
        EXPECT_NE(melt, texts.end());
        return std::pair(melt == texts.end() ? QPointF() : melt->Points.front(), lines);
    };
    const auto [text, lines] = drawn({});
    const auto [printedText, printedLines] = drawn({1500, 1200, 1500, 1200});
    // Margins shift the plot's frame, not the annotations: these are fractions of the whole page,
    // so the same figures have to come out at the same points.
    EXPECT_EQ(printedText, text);
    EXPECT_EQ(printedLines.size(), lines.size());
    const auto arrow = [](const std::vector<DrawnFigure>& all) {
        return std::ranges::count_if(all, [](const DrawnFigure& line) {
            const auto near = [](QPointF point, QPointF to) { return (point - to).manhattanLength() < 2; };
            return near(line.Points.front(), {1200, 900}) && near(line.Points.back(), {6000, 900});
        });
    };
    EXPECT_EQ(arrow(lines), 1);
    EXPECT_EQ(arrow(printedLines), 1);
}

TEST_F(Annotating, AWithdrawnPrintIsNoSuccess)
{
    // Stands for a printer whose output is called off at the last step; PrintView has to pass that
    // on as its own result.
    struct Withdrawing : PdfPrinter {
        using PdfPrinter::PdfPrinter;
        bool Deliver(const QByteArray&) override { return false; }
    };
    UsePrinter(std::make_unique<Withdrawing>(Scratch("withdrawn.pdf")));
    EXPECT_FALSE(PrintView());
}

TEST_F(Annotating, TheViewFileHasItsLayoutAndIsCheckedBeforeUse)
{
    const QString path = Scratch("view.v3d");
    ASSERT_TRUE(WriteView3D(path));
    // Without any item the file has a fixed length; the items come after these 300 bytes.
    EXPECT_EQ(BytesOf(path).size(), 300);

    AddOneOfEach();
    View3D.Title3D = "Heating";
    View3D.WallOn3D[Wall3D::Back] = true;
    const View3DRec written = View3D;
    ASSERT_TRUE(WriteView3D(path));
    const QByteArray bytes = BytesOf(path);
    EXPECT_EQ(bytes.size(), 516);
    EXPECT_EQ(bytes.mid(70, 14).toHex(), "14000a00fbff0100000000000100") << "the angles and the walls";
    EXPECT_EQ(bytes.mid(220, 8), "Heating ");
    EXPECT_EQ(bytes[300 + 24 + 28 + 22], 1) << "an arrow";
    View3D = {};
    ASSERT_TRUE(ReadView3D(path));
    EXPECT_EQ(View3D, written);

    // Overwrites bytes of a good file in place without changing its length, so a refusal comes
    // from the patched value and not from the size.
    const auto readWith = [&](int offset, QByteArrayView patch) {
        return ReadView3D(WriteScratch("patched.v3d", QByteArray(bytes).replace(offset, patch.size(), patch)));
    };
    EXPECT_FALSE(readWith(24, "\xff\xff")) << "a negative count";
    EXPECT_FALSE(readWith(28, "\xff\x7f")) << "more texts than there are";
    EXPECT_FALSE(readWith(126, "\xff\x7f")) << "a scale that is no number";
    // The three refused files have left the view as it was; a file is checked before anything of
    // it is taken over.
    EXPECT_EQ(View3D, written);
    // Unlike the cases above, a tag size that is too small does not spoil the file: 2 is read as
    // 9.
    EXPECT_TRUE(readWith(30, "\x02"));
    EXPECT_EQ(View3D.TagSize3D, 9);
}

} // namespace
} // namespace kelo
