// The settings of the 3D view. Each change is made to View3D at once, and the view follows it.

#include "engine/core/errorhandler.h"
#include "engine/core/messages.h"
#include "engine/core/parameterfiles.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/graphics/page/pagemetrics.h"
#include "engine/overlays/view3d/output3d.h"
#include "engine/overlays/view3d/settings3d.h"
#include "engine/overlays/view3d/viewfile3d.h"
#include "engine/surface/twips.h"
#include "gui/kit/controls.h"
#include "gui/kit/controls/colors.h"
#include "gui/kit/controls/fadepreview.h"
#include "gui/kit/presets.h"
#include "gui/kit/windows/window.h"
#include "gui/overlays/view3d/colorwell.h"
#include "gui/overlays/view3d/strings.h"
#include "platform/error.h"
#include "platform/text.h"

namespace kelo {
namespace {

/// A damaged view file may name a choice that no button stands for.
void CheckChoices()
{
    // The title place must be one of two values, and the colour mode must lie between Mono and
    // Fade. Outside these, the option buttons of the dialog would have none to mark.
    const bool known = (View3D.TitlePlace3D == TitlePlace::Top || View3D.TitlePlace3D == TitlePlace::Bottom) &&
                       View3D.ColorMode3D >= Coloring3D::Mono && View3D.ColorMode3D <= Coloring3D::Fade;
    if (!known) {
        ErrorHandler("s3d", Error(ErrorNumber::BadFileFormat, Str::UnknownChoice));
        Default3D();
    }
    // Runs whether or not the defaults were put back, since the fade colours are not part of the
    // test above.
    RepairFadeColors();
}

bool LoadView(const QString& path)
{
    const bool read = ReadView3D(path);
    // The check is made even if the read failed, because View3D may then be partly filled. It
    // comes before Notify, so that the controls and the picture never follow a choice that does
    // not exist. The caller still gets the result of the read itself.
    CheckChoices();
    Notify(Changed::Appearance);
    return read;
}

void ResetView()
{
    // Without a yes to the question, View3D stays as it is and nobody is notified.
    if (AskResetDefaults()) {
        Default3D();
        Notify(Changed::Appearance);
    }
}

/// A factor that takes a typed value only when it moves by more than a hundredth, which the box cannot show.
Bound<double> ChangedFactor(float& factor)
{
    constexpr double Least = 0.01;
    return {[&factor] { return double(factor); },
            [&factor](double typed) {
                // Without this test, leaving the box would round the factor to what is shown. A
                // factor of 0.756 shows as 0.76; taking that back is a move of 0.004, so 0.756 is
                // kept, while 0.78 is a move of 0.024 and is stored. The factor is held by
                // reference, so it has to outlive the field, as the members of View3D do.
                if (std::abs(typed - factor) > Least)
                    factor = float(typed);
            }};
}

/// In the unit of the page. A move of a pixel or less is no move.
NumberField& OffsetField(const char* name, int& twips)
{
    constexpr double Farthest = 7200; // twips
    // The unit is read once, when the field is built, and the range and both directions of the
    // binding share it. With inches it is 1440 twips, so the range is -5 to 5 and a typed 1.5 is
    // stored as 2160.
    const double unit = TwipsPerUnit();
    const Bound<double> offset([&twips, unit] { return twips / unit; },
                               [&twips, unit](double typed) {
                                   // Three decimals cannot carry every twip: 1000 twips show as
                                   // 0.694 inch, which reads back as 999. The threshold keeps such
                                   // rounding from creeping into the offset.
                                   if (const int moved = ToInt(typed * unit); std::abs(moved - twips) > TwipsPerPixel)
                                       twips = moved;
                               });
    return Number(name, offset).Range(-Farthest / unit, Farthest / unit).Decimals(3).Width(5);
}

Item Projection()
{
    return Group{
        Str::ProjectionGroup,
        Column{
            Row{Check("ViewView", Str::Perspective, View3D.Perspective3D),
                Number("ViewDeep", ChangedFactor(View3D.PerspectiveFactor)).Range(0, 1.5).Decimals(2).Width(4),
                Stretch{}},
            Check("ViewHide", Str::RemoveHiddenLines, View3D.HideLines3D),
            Row{Str::Offsets, OffsetField("ViewXoff", View3D.OffsetX3D), OffsetField("ViewYoff", View3D.OffsetY3D)},
        }};
}

// Calls the given function once for each axis, so that rotation and scaling share one layout and
// differ only in the field they make.
Item AxisFields(ResText title, const std::function<Item(Axis3D)>& field)
{
    return Group{title,
                 Form{{Str::AxisX, field(Axis3D::X)}, {Str::AxisY, field(Axis3D::Y)}, {Str::AxisZ, field(Axis3D::Z)}}};
}

Item AngleField(Axis3D axis)
{
    // The angle is bound straight to View3D, without the threshold that ChangedFactor puts before
    // the scales, and stops one degree short of a right angle either way.
    return Number(Indexed("ViewAxes", int(axis)), View3D.RotAngle3D[axis]).Range(-89, 89).Width(4);
}

Item ScaleField(Axis3D axis)
{
    // The scale is shown with two decimals but may hold more, so it goes through ChangedFactor
    // like the perspective.
    return Number(Indexed("ViewSize", int(axis)), ChangedFactor(View3D.ViewScale3D[axis]))
        .Range(0.1, 2)
        .Decimals(2)
        .Width(4);
}

Item Coloring()
{
    // The position of the chosen button is cast to Coloring3D, so Mono, Color and Fade must be
    // listed below in the order of the enumerators. The choice is made through SetColorMode3D and
    // not by writing the member, so that whatever else that function does is not passed over.
    const Bound<int> mode([] { return int(View3D.ColorMode3D); },
                          [](int chosen) { SetColorMode3D(Coloring3D(chosen)); });
    const auto ink = [](Ink3D which, ResText caption) -> ColorButton& {
        return ColorChoice(Indexed("ViewColor", int(which)), View3D.PlotColor3D[which], caption);
    };
    // Filling with colour can be chosen only outside Mono; the tick itself is kept while the box
    // is disabled.
    auto& FillSame = Check("FillSame", Str::ColorFill, View3D.ColorFill3D).EnabledIf([] {
        return View3D.ColorMode3D != Coloring3D::Mono;
    });
    // The fill colour can be changed only while hidden lines are removed, whatever the colour
    // mode.
    return Group{Str::Color,
                 Row{Column{Options("ViewMono", {Str::Mono, Str::Color, Str::Fade}, mode), FillSame},
                     Tight(Column{ink(Ink3D::Fore, Str::ForeColor), ink(Ink3D::Back, Str::BackColor),
                                  ink(Ink3D::Axis, Str::AxisColor),
                                  ink(Ink3D::Fill, Str::FillColor).EnabledIf([] { return View3D.HideLines3D; })})}};
}

std::vector<Item> WallRow(Wall3D wall, ResText caption)
{
    // A ColorWell rather than a plain colour button, so that the colour of one wall can be dragged
    // onto another.
    auto* color = new ColorWell(Indexed("ViewOpac", int(wall)), View3D.WallColor3D[wall]);
    return {Check(Indexed("ViewWall", int(wall)), caption, View3D.WallOn3D[wall]),
            Check(Indexed("ViewFill", int(wall)), Str::FillWall, View3D.WallFill3D[wall]),
            color->Tip(Str::ChangeFillColorTip)};
}

Item Walls()
{
    // The direction is captured by value because the button calls the handler long after this
    // function has returned. Repeating lets a button held down go on stepping the height.
    const auto heightButton = [](const char* name, const char* icon, int direction) -> Item {
        return IconButton(name, icon, [direction] { StepWallHeight(direction); }).Repeating().Tip(Str::WallHeightTip);
    };
    // Each row has three cells: on, fill and colour for the four walls, then the grid, its number
    // of lines and the height buttons. A new row should keep to three, so that the columns stay in
    // line.
    return Group{
        Str::WallsGroup,
        Grid{
            WallRow(Wall3D::Base, Str::BaseWall),
            WallRow(Wall3D::Left, Str::LeftWall),
            WallRow(Wall3D::Right, Str::RightWall),
            WallRow(Wall3D::Back, Str::BackWall),
            {Check("GridOK", Str::GridOnWalls, View3D.WallGrid3D),
             Number("txtGrid", View3D.GridLines3D).Range(1, 9).Spin(1).Width(1).Tip(Str::GridLinesTip),
             Tight(Row{heightButton("SpinWallUp", "step-up", 1), heightButton("SpinWallDown", "step-down", -1)})},
        }};
}

Item Annotations()
{
    // Both text boxes stop at TitleLength, the limit View3DRec sets for its titles. The place of
    // the title is one of the two offered here, because CheckChoices has run before the dialog is
    // laid out.
    return Group{
        Str::AnnotationsGroup,
        Column{
            Row{Grow(TextBox("ViewPids", View3D.Title3D).MaxLength(View3DRec::TitleLength).Tip(Str::GraphTitleTip), 2),
                ColorChoice("TitleColor", View3D.TitleColor3D).Tip(Str::TitleColorTip),
                Number("ViewFont", View3D.TitleSize3D).Range(6, 50).Spin(1).Width(2).Tip(Str::FontSizeTip), Str::AxisZ,
                Grow(TextBox("ViewYids", View3D.AxisTitle3D).MaxLength(View3DRec::TitleLength))},
            Row{Check("CenterOK", Str::CenterTitle, View3D.CenterTitle3D),
                Options("ViewHere", {Str::Top, Str::Bottom}, View3D.TitlePlace3D).Across(), Stretch{}},
            Row{Check("ViewIden", Str::FileId, View3D.ShowFileID3D),
                Check("ViewMark", Str::SerialNumber, View3D.ShowSerial3D),
                Check("ShowMAX", Str::MaxIntensityScale, View3D.ShowMaxScale3D), Stretch{}},
            Check("ViewOmit", Str::IgnoreOffsets, View3D.IgnoreOffsets3D),
            Check("FlipOK", Str::ReverseOrder, View3D.ReverseOrder3D),
        }};
}

Item Fading()
{
    // The names are bound by reference, so the colour buttons and the preview work on the colours
    // in View3D itself. With a plain auto they would be tied to a copy that ends with this
    // function.
    auto& [from, to] = View3D.FadeColor3D;
    auto* preview = new FadePreview({from, to, View3D.FadeHorizontal3D});
    preview->setToolTip(Str::SwapColorsTip);
    return Row{
        Check("cFade(0)", Str::FadeInBackground, View3D.FadeBack3D),
        ColorChoice("FadePen(0)", from).Tip(Str::ColorAtTop).Notifies(Changed::Appearance),
        Grow(preview),
        ColorChoice("FadePen(1)", to).Tip(Str::ColorAtBottom).Notifies(Changed::Appearance),
        Check("cFade(1)", Str::HorizontalGradient, View3D.FadeHorizontal3D).Notifies(Changed::Appearance),
    };
}

class xBox3D : public Dialog {
public:
    xBox3D() : Dialog(WindowId::xBox3D, ParamTitle(Str::AttributesTitle, "v3d"), 57)
    {
        // Has to come before the layout, whose controls are bound to View3D and expect choices
        // that exist.
        CheckChoices();
        ShowIdle();
        // Files are read through LoadView and not through ReadView3D directly, so that each one
        // picked from the list is checked and announced. Writing needs no such step.
        const Presets views("sList",
                            {.Extension = "v3d",
                             .FirstEntry = SpInBrackets(Str::CurrentSettings),
                             .Read = LoadView,
                             .Write = WriteView3D,
                             .OwnFileFirst = true},
                            "ViewSave", "ViewErase");
        SetLayout(Column{
            Row{Projection(), AxisFields(Str::RotationGroup, AngleField), AxisFields(Str::Scaling, ScaleField),
                Coloring()},
            Row{Walls(), Grow(Annotations())},
            Fading(),
            Row{HelpButton(), Grow(views), Button("ViewHome", Str::Reset, ResetView),
                Button("ViewPrint", Str::Print, PrintView), CloseButton("ViewQuit")},
        });
    }
};

// Registers the window when the program's static objects are set up, so that ShowWindow can open
// it by its id from xPlot and from the StackPane.
const Registration registration{[] { RegisterWindow<xBox3D>(WindowId::xBox3D); }};

} // namespace
} // namespace kelo
