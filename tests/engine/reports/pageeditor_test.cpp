/*
 * Plays mouse strokes on a page editor and checks what they leave in the global annotation, zoom
 * and layout records. The fixture loads a scan, fixes the view and draws the page; each stroke
 * then chooses a tool, presses, moves, releases and draws again. That last drawing matters, since
 * the tests take their next positions from the page geometry. The final two tests leave the mouse
 * aside and check how the print layout returns to its defaults.
 */
#include "engine/core/settings/defaults.h"
#include "engine/graphics/page/pagemetrics.h"
#include "engine/model/notes.h"
#include "engine/model/prefs.h"
#include "engine/reports/printpage/pageeditor.h"
#include "engine/reports/printpage/pagesetup.h"
#include "engine/surface/recordingsurface.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scriptedfeedback.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using enum PageTool;
constexpr Qt::MouseButton Left = Qt::LeftButton;
constexpr Qt::MouseButton Right = Qt::RightButton;

struct PageEditing : testing::Test {
    PageEditing()
    {
        LoadSilicon();
        // The figures of the zoom tests rest on this view: 40 degrees wide, from 20 to 60, and
        // 11000 counts high.
        PlotState.View() = {20, 60, 0, 11000};
        Draw();
    }

    // The surface is dropped with all that was recorded on it; the call is made for the geometry
    // that the editor keeps. The orientation is read afresh each time, so a changed layout gives a
    // page of the new shape.
    void Draw()
    {
        RecordingSurface surface(PageSize(PrintLayout.PrintOrientation), Medium::Screen);
        Editor.DrawPage(surface);
    }

    void Drag(PageTool tool, QPointF from, QPointF to, Qt::MouseButton button = Left, Qt::KeyboardModifiers keys = {})
    {
        Editor.Tool = tool;
        Editor.Press({from, button, keys});
        Editor.Move(to);
        Editor.Release();
        Draw();
    }

    void Click(PageTool tool, QPointF at, Qt::MouseButton button = Left, Qt::KeyboardModifiers keys = {})
    {
        Drag(tool, at, at, button, keys);
    }

    // The press yields what CommitText needs back together with the words; no move or release
    // follows. With Shift the press takes up a label that is already there.
    void Write(QPointF at, const QString& text, Qt::KeyboardModifiers keys = {})
    {
        Editor.Tool = Text;
        Editor.CommitText(Editor.Press({at, Left, keys}).Text.value(), text);
        Draw();
    }

    QPointF At(double angle, double counts) const { return {Page.Panes[1].XOf(angle), Page.Panes[1].YOf(counts)}; }
    // Annotations keep their place as a fraction of the page width; this turns it into whole page
    // units, to compare with the points of a drag.
    int Across(float fraction) const { return qRound(fraction * Page.Size.width()); }

    PageEditor Editor;
    // Must stand after Editor, whose geometry it binds to. It shows each new state of the page, so
    // a test that needs an earlier one copies it first.
    const PageGeometry& Page = Editor.Geometry();
    PageAnnotationsRec& Items = PageAnnotations;
};

// The limit is 120: a rectangle of 120 by 500 is dropped for its width alone, while an arrow needs
// only one extent above it, so 120 by 121 is kept.
TEST_F(PageEditing, TooSmallAShapeIsDropped)
{
    Drag(Rectangle, {3000, 3000}, {3120, 3500});
    Drag(Arrow, {5000, 3000}, {5120, 3120});
    EXPECT_TRUE(Items.RectangleItems.Empty() && Items.LineItems.Empty());

    Drag(RoundedRectangle, {3000, 3000}, {3121, 3500});
    Drag(Arrow, {5000, 3000}, {5120, 3121});
    EXPECT_EQ(Items.RectangleItems.Last().Kind, ShapeKind::RoundedRectangle);
    EXPECT_EQ(Items.LineItems.Last().Kind, ShapeKind::Arrow);
}

TEST_F(PageEditing, ABoxTakesAlongWhatBeginsInItButNoTag)
{
    // Drawn from the lower right to the upper left, and kept in that order: X2 is the 3000 where
    // the drag ended, which the move by 600 makes 3600.
    Drag(Rectangle, {6000, 6000}, {3000, 3000});
    Drag(Line, {3500, 5000}, {9000, 5000});
    Drag(Line, {9000, 5500}, {3500, 5500});
    Write({4000, 4000}, "Quartz");
    Click(PageTool::NumberTag, {5500, 3500});

    Drag(Pointer, {3200, 3200}, {3800, 3200});
    EXPECT_EQ(Across(Items.RectangleItems[1].X2), 3600);
    EXPECT_EQ(Across(Items.LineItems[1].X1), 4100);
    EXPECT_EQ(Across(Items.LineItems[2].X1), 9000);
    EXPECT_EQ(Across(Items.TextLabels[1].X), 4600);
    EXPECT_EQ(Across(Items.NumberTags[1].X), 5500);

    // The moved box now spans 3600 to 6600, so the click hits both box and tag; only the one on
    // top is deleted.
    Click(Pointer, {5500, 3500}, Right);
    EXPECT_TRUE(Items.NumberTags.Empty());
    EXPECT_EQ(Items.RectangleItems.Count(), 1) << "the tag lay over the box";
}

TEST_F(PageEditing, TextsAreTypedChangedAndEmptiedAway)
{
    Write({4000, 4000}, "  ");
    EXPECT_TRUE(Items.TextLabels.Empty());
    Write({4000, 4000}, "Quartz");
    // Pressed 50 and 100 units off the point where the label was written, and still the same label
    // is changed. Its 90 letters are cut to 80.
    Write({4050, 3900}, QString(90, 'x'), Qt::ShiftModifier);
    EXPECT_EQ(Items.TextLabels[1].Text, QString(80, 'x'));
    Write({4050, 3900}, "", Qt::ShiftModifier);
    EXPECT_TRUE(Items.TextLabels.Empty());

    PrintPage.QuickIDText = "Si";
    // Click ignores the result of the press, so the label comes from QuickIDText without any
    // CommitText.
    Click(Pointer, {4000, 4000}, Left, Qt::ControlModifier);
    EXPECT_EQ(Items.TextLabels.Last().Text, "Si");
}

TEST_F(PageEditing, TheGraphMovesWithItsAnnotationsAndKeepsItsLeastSize)
{
    Write({4000, 4000}, "Quartz");
    const QRectF before = Page.PageRect;
    // Gripped at its centre the graph is moved, gripped at a corner it is resized. The text moves
    // by the same 600, from 4000 to 4600.
    Drag(Resize, before.center(), before.center() + QPointF(600, 0));
    EXPECT_NEAR(Page.PageRect.left(), before.left() + 600, 1);
    EXPECT_NEAR(Page.PageRect.width(), before.width(), 1);
    EXPECT_EQ(Across(Items.TextLabels[1].X), 4600);

    // The corner is pulled far past the opposite one; the graph stops at its least size instead of
    // turning over.
    Drag(Resize, Page.PageRect.bottomRight(), {0, 0});
    EXPECT_NEAR(Page.PageRect.width(), 1801, 1);
    EXPECT_NEAR(Page.PageRect.height(), 901, 1);
}

TEST_F(PageEditing, TheNoteBoxMovesWithoutGrowing)
{
    PatternNotes.Printed = "Ground for ten minutes";
    NotePrint[NotePlace::PatternPlot] = true;
    // The box has to be drawn once before its place can be read and gripped.
    Draw();
    const QRectF before = Page.NoteBox;
    Drag(Resize, before.center(), before.center() + QPointF(500, 700));
    EXPECT_EQ(Page.NoteBox.toRect(), before.translated(500, 700).toRect());
}

TEST_F(PageEditing, AStripBorderMovesHeightFromOneStripToTheOther)
{
    ChooseLayout(PageLayoutKind::SplitPlot, 1);
    Draw();
    const double height = Page.Panes[1].Box().height();
    // Worked out anew at each call, because the border moves with the first drag. The grip lies 30
    // units below the upper strip.
    const auto border = [this] { return QPointF(6000, Page.Panes[1].Box().bottom() + 30); };
    Drag(Resize, border(), border() - QPointF(0, 300));
    EXPECT_NEAR(Page.Panes[1].Box().height(), height - 300, 2);
    EXPECT_NEAR(Page.Panes[2].Box().height(), height + 300, 2);
    Drag(Resize, border(), {6000, 0});
    EXPECT_NEAR(Page.Panes[1].Box().height(), 600, 4);
}

TEST_F(PageEditing, ARangeIsMagnifiedSteppedAndDeleted)
{
    Drag(PageTool::VipZoom, At(30, 8000), At(55, 8000));
    // 30 to 55 is 25 degrees, above the 20 that are half the view. The next range takes 4 degrees,
    // and its top at 8800 of 11000 counts gives the fraction 0.8.
    EXPECT_EQ(User().Beeps, 1) << "wider than half the graph";
    Drag(PageTool::VipZoom, At(54, 8000), At(58, 8800));
    ASSERT_EQ(VipZooms.Count(), 1);
    EXPECT_NEAR(VipZooms[1].From, 54, 0.01);
    EXPECT_NEAR(VipZooms[1].HeightFraction, 0.8, 0.01);
    // Copied, as the next click raises it by a twentieth, from about 2.84 to 2.98.
    const float magnification = VipZooms[1].Magnification;
    EXPECT_NEAR(magnification, 8800.0 / 3100, 0.4);

    Click(PageTool::VipZoom, At(56, 4000));
    EXPECT_FLOAT_EQ(VipZooms[1].Magnification, magnification * 1.05F);
    Click(PageTool::VipZoom, At(56, 4000), Right);
    EXPECT_TRUE(VipZooms.Empty());
}

TEST_F(PageEditing, APictureTakesAFrameAndARangeInEitherOrder)
{
    const auto frame = [this] { Drag(PageTool::PipZoom, At(32, 10000), At(45, 6000)); };
    const auto range = [this] { Drag(PageTool::PipZoom, At(54, 4000), At(58, 100), Right); };
    frame();
    range();
    ASSERT_EQ(PipZooms.Count(), 1);
    // Qualified, because the bare name is the tool here, brought in by the using enum above.
    const kelo::PipZoom first = PipZooms[1];
    EXPECT_NEAR(first.CountsHigh, 4000, 2);

    Drag(PageTool::PipZoom, At(21, 3000), At(22, 2000));
    EXPECT_TRUE(User().LastMessage().startsWith("Image box is either too small"));
    // This range waits for a frame, as the last one was refused. The first erase takes only that
    // half, and the second is for the finished picture.
    range();
    Editor.EraseZooms();
    EXPECT_EQ(PipZooms.Count(), 1) << "only the waiting half goes";
    Editor.EraseZooms();

    range();
    frame();
    EXPECT_EQ(std::tie(PipZooms[1].X, PipZooms[1].Height, PipZooms[1].To), std::tie(first.X, first.Height, first.To));
}

TEST_F(PageEditing, NineDScalesAtMostAndOnlyOnTheGraph)
{
    Editor.AddDScale({10, 10});
    for (int mark = 0; mark < 10; ++mark)
        Editor.AddDScale(At(40, 1000 * mark + 500));
    // One beep for the point off the graph and one for the tenth mark. The click at 600 counts
    // then takes away the mark at 500, leaving eight.
    EXPECT_EQ(User().Beeps, 2);
    Click(Pointer, At(40, 600));
    EXPECT_EQ(Editor.Extras().DScales.size(), 8U);
}

TEST_F(PageEditing, EachPageOfTheSetUpResetsTheSettingsThatItShows)
{
    using enum PrintPages;
    PrintLayoutRec& p = PrintLayout;
    struct Setting {
        PrintPages Page;
        std::function<void()> Change;
        std::function<bool()> IsDefault;
    };
    // Page and Items are members of PrintPages in this test and hide the fixture's own. Two
    // entries share AnnotateFlags but belong to different pages, so a reset has to restore single
    // flags and not the whole set.
    const std::vector<Setting> settings{
        {Page, [&] { p.PrintCopies = 5; }, [&] { return p.PrintCopies == 1; }},
        {Page, [&] { p.PrintColorMode = PrintColoring::Color; },
         [&] { return p.PrintColorMode == PrintColoring::GreyScale; }},
        {Page, [&] { p.ShowRulerScales = true; }, [&] { return !p.ShowRulerScales; }},
        {Margins, [&] { p.StampPosition = StampSide::Top; }, [&] { return p.StampPosition == StampSide::Bottom; }},
        {Margins, [&] { p.HideScanPlot = true; }, [&] { return !p.HideScanPlot; }},
        {Margins, [&] { p.PrinterMarginX = 0.2F; }, [&] { return p.PrinterMarginX == 0; }},
        {Margins, [&] { p.AnnotateFlags[PrintItem::LineLabels] = true; },
         [&] { return !p.AnnotateFlags[PrintItem::LineLabels]; }},
        {Items, [&] { p.StampComputer = false; }, [&] { return p.StampComputer; }},
        {Items, [&] { p.HideOverlayID = true; }, [&] { return !p.HideOverlayID; }},
        {Items, [&] { p.AnnotateFlags[PrintItem::FileName] = false; },
         [&] { return p.AnnotateFlags[PrintItem::FileName]; }},
        {Styles, [&] { p.PrintLineWidth[PrintPen::Scan] = 3; }, [&] { return p.PrintLineWidth[PrintPen::Scan] == 1; }},
    };
    for (const PrintPages reset : {Page, Margins, Items, Styles, All}) {
        // Everything is changed again before each reset; otherwise defaults left by the round
        // before would pass for the work of this one.
        for (const Setting& setting : settings)
            setting.Change();
        DefaultsPrintLayout(reset);
        for (std::size_t i = 0; i < settings.size(); ++i)
            EXPECT_EQ(settings[i].IsDefault(), reset == All || settings[i].Page == reset) << int(reset) << ": " << i;
    }
}

TEST_F(PageEditing, DefaultsFollowTheUnitAndMarginsThePaper)
{
    // The unit comes first, since the defaults are given in it.
    Prefs.PageUnits = PageUnit::Centimetre;
    DefaultsPrintLayout(PrintPages::All);
    EXPECT_EQ(PrintLayout.MarginLeft, 2.5F);
    EXPECT_EQ(PrintLayout.NoteWidth, 15);

    PrintLayout.MarginRight = 15;
    FitMarginsToPage();
    EXPECT_EQ(PrintLayout.MarginRight, 15);
    // A right margin of 15 cm was left alone on the paper as it lay; turning the page brings it
    // down to about 1.27 cm.
    PrintLayout.PrintOrientation = PageOrientation::Portrait;
    NewOrientation();
    EXPECT_NEAR(PrintLayout.MarginRight, 1.27, 0.01);
}

} // namespace
} // namespace kelo
