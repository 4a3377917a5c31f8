// The 3D view of the loaded scans, under its bar of commands and annotation tools.

#include "engine/core/commands/printer.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/overlays/view3d/output3d.h"
#include "engine/overlays/view3d/steering3d.h"
#include "engine/overlays/view3d/viewfile3d.h"
#include "engine/services/view/blink.h"
#include "engine/services/view/coloritems.h"
#include "engine/services/view/plotimage.h"
#include "gui/kit/controls.h"
#include "gui/kit/controls/colorbar.h"
#include "gui/kit/windows/window.h"
#include "gui/kit/windows/windowplaces.h"
#include "gui/overlays/view3d/stackpane.h"
#include "gui/overlays/view3d/strings.h"

#include <QShortcut>

namespace kelo {
namespace {

// Shared by the options button, Ctrl+Z and the Menu key, of which the first and the last put the
// annotation tool away beforehand.
void ShowSettings()
{
    ShowWindow(WindowId::xBox3D);
}

void SetUpPrinter()
{
    Command::ShowPrinterDialog(PrintLayout.PrintOrientation);
}

class xPlot : public Dialog {
public:
    xPlot();

private:
    Item Commands();
    Item Tools();
    Item Styles();
    void AddKeys();
    void Copy(ImageFormat kind) const { CopyGraph3D(kind, m_pane.SizeInTwips()); }
    void SaveImage() const;
    /// The handler, after the annotation tool has been put away.
    Handler WithoutTool(Handler handler);
    // The counterpart of InitView3D in the constructor: the view is handed to KeepView3D as the
    // window is unloaded.
    void Unloaded() override { KeepView3D(); }

    // Made before the constructor's body runs, because Commands, Tools and Styles all build
    // handlers that use the pane.
    StackPane& m_pane = *new StackPane;
};

ToolButton& BarButton(int number, const char* icon, const QString& tip, Handler handler)
{
    ToolButton& button = IconButton(Indexed("ToolBox", number), icon, std::move(handler)).Tip(tip);
    // A click on the bar must not take the focus from the plot, or the arrow keys would stop
    // turning the view until the plot is clicked again.
    button.setFocusPolicy(Qt::NoFocus);
    return button;
}

xPlot::xPlot() : Dialog(WindowId::xPlot, Str::View3DTitle, 3)
{
    // Comes first, since the controls of the bar and the pane work on View3D.
    InitView3D();
    SetLayout(Tight(Column{Tight(Row{Commands(), Divider(), Tools(), Divider(), Grow(Styles())}, 4), Grow(m_pane)}, 2),
              2);
    Sizable(1000, 680);
    AddKeys();
    // Gives the plot the focus at once, so that the arrow keys work without a click on it.
    m_pane.setFocus();
    ShowIdle();
}

Item xPlot::Commands()
{
    const auto fillCopyMenu = [this](Menu& menu) {
        // The menu puts the tool away as it is filled, before an entry is chosen, just as
        // WithoutTool does for the plain buttons.
        m_pane.ChooseTool(Tool3D::Rotate);
        menu.Add("EditCopy(0)", Str::CopyVector, [this] { Copy(ImageFormat::Metafile); });
        menu.Add("EditCopy(1)", Str::CopyBitmap, [this] { Copy(ImageFormat::Bitmap); });
    };
    // The numbers leave out 3 and 7, where dividers stand, and 12, where the one before the tools
    // does. The font and erase buttons run their commands directly, so the chosen tool stays in
    // hand.
    return Tight(Row{
        BarButton(1, "close", Str::ExitTip, [this] { reject(); }),
        BarButton(2, "help", StripAmpersand(Str::Help), [this] { Command::OpenHelpTopic(HelpTopic()); }),
        Divider(),
        BarButton(4, "print", Str::PrintTip, WithoutTool(PrintView)),
        BarButton(5, "save", Str::PageSaveTip, WithoutTool([this] { SaveImage(); })),
        BarButton(6, "copy", Str::CopyToClipboard, {}).DropsDown(fillCopyMenu),
        Divider(),
        BarButton(8, "options", Str::SetupViewTip, WithoutTool(ShowSettings)),
        BarButton(9, "annotate-font", Str::SetupFontsTip, [] { Command::ShowFontDialog(); }),
        BarButton(10, "print-options", Str::SetupPrinterTip, WithoutTool(SetUpPrinter)),
        BarButton(11, "erase", Str::ClearTip, ClearAnnotations3D),
    });
}

Item xPlot::Tools()
{
    // A tool's button number is this plus the value of its enumerator, so a tool with the value 2
    // gets 15. Commands has to stay below 13.
    constexpr int FirstToolButton = 13;
    const auto button = [this](Tool3D tool, const char* icon, ResText tip) -> Item {
        return BarButton(FirstToolButton + int(tool), icon, tip, [this, tool] { m_pane.ChooseTool(tool); })
            .CheckedIf([this, tool] { return m_pane.Editor().Tool() == tool; });
    };
    return Tight(Row{
        button(Tool3D::Rotate, "tool-pointer", Str::CursorOff),
        button(Tool3D::Arrow, "annotate-arrow", Str::ArrowCursor),
        button(Tool3D::Line, "annotate-line", Str::LineCursor),
        button(Tool3D::Text, "annotate-text", Str::TextCursor),
        button(Tool3D::Tag, "annotate-tag", Str::TagCursor),
    });
}

Item xPlot::Styles()
{
    // The colour is read and set through the editor, so the bar keeps no colour of its own.
    const Bound<ColorRef> color([this] { return m_pane.Editor().AnnotColor3D(); },
                                [this](ColorRef chosen) { m_pane.Editor().SetAnnotColor3D(chosen); });
    // The size of the tags belongs to View3D, but the line style and the vertical font are kept in
    // PrintLayout, so changing them here changes them for whatever else reads PrintLayout.
    return Row{
        Number("NumSize", View3D.TagSize3D).Range(4, 24).Spin(1).Width(2).Tip(Str::TagSizeTip),
        Choice("sList", LineStyleNames(), PrintLayout.AnnotationLineStyle).Tip(Str::LineStyleTip),
        Check("vFont", Str::VerticalFont, PrintLayout.VerticalText),
        Grow(ColorBar("Swatches", color, RightClick::ColorDialog)),
    };
}

void xPlot::AddKeys()
{
    // The arrows step the view while the plot has the focus; in the boxes and lists of the bar they keep their use.
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home}) {
        // A key sequence matches its modifiers exactly, so each of the five keys needs three
        // shortcuts, fifteen in all. Key and modifier are captured by value, as the loop variables
        // are gone when a shortcut fires.
        for (const Qt::KeyboardModifier modifier : {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier}) {
            const Handler step([key, modifier] { StepView3D(key, modifier); });
            new QShortcut(
                QKeySequence(modifier | key), &m_pane, [step] { step.Run(); }, Qt::WidgetWithChildrenShortcut);
        }
    }
    // Tab is taken as a command here, so it enlarges the view instead of moving the focus to the
    // next control.
    for (const char* keys : {"Tab", "Ctrl+I"})
        Key(keys, [] { ScaleStep3D(Growth::Grow); });
    Key("Ctrl+O", [] { ScaleStep3D(Growth::Shrink); });
    Key("Ctrl+C", [this] { Copy(Prefs.ImageKind); });
    Key("Ctrl+F", [this] { SaveImage(); });
    Key("Ctrl+P", PrintView);
    Key("Ctrl+S", SetUpPrinter);
    Key("Ctrl+Return", [this] { SnapFormSize(*this); });
    Key("Ctrl+Z", ShowSettings);
    Key("Menu", WithoutTool(ShowSettings));
    // With a text being typed, the first Esc only drops it and the next one closes the window.
    Key("Esc", [this] {
        if (!m_pane.CancelTyping())
            reject();
    });
}

void xPlot::SaveImage() const
{
    // No path comes back when the question is cancelled, and then nothing is written.
    if (const auto path = AskImageFile(ImageChoice::WithBitmaps))
        SaveGraph3D(*path, Prefs.ImageKind, m_pane.SizeInTwips());
}

Handler xPlot::WithoutTool(Handler handler)
{
    // Choosing Rotate also drops a text being typed, so the handler starts with no annotation half
    // done. The result holds a pointer to this window and must not outlive it.
    return [this, handler = std::move(handler)] {
        m_pane.ChooseTool(Tool3D::Rotate);
        handler.Run();
    };
}

const Registration registration{
    [] { RegisterWindow(WindowId::xPlot, [] { return ScansInView() && OpenWindow<xPlot>(); }); }};

} // namespace
} // namespace kelo
