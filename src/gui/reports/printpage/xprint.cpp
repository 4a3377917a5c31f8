// The print page: the graph as it will be printed, with the tools that lay it out and annotate it.

#include "engine/core/commands/printer.h"
#include "engine/core/keystate.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/graphics/page/export.h"
#include "engine/graphics/page/layouts.h"
#include "engine/graphics/page/stamp.h"
#include "engine/model/scans.h"
#include "engine/reports/printpage/pagesetup.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/view/plotimage.h"
#include "engine/surface/printer.h"
#include "gui/kit/plotpane.h"
#include "gui/kit/windows/window.h"
#include "gui/reports/printpage/pagearea.h"
#include "gui/reports/printpage/pagemenu.h"
#include "gui/reports/printpage/pagepalette.h"
#include "gui/reports/printpage/pageview.h"
#include "gui/reports/printpage/strings.h"
#include "gui/reports/printpage/xmenu.h"

#include <QLayout>
#include <QMenuBar>

namespace kelo {
namespace {

struct ButtonFace {
    const char* Icon;
    ResText Tip;
};

// Indexed by PageTool, so the rows must stand in the order of its enumerators; a new tool needs
// its row at the same place.
constexpr EnumArray<PageTool, ButtonFace> ToolFaces{{{
    {"tool-pointer", Str::CursorOff},
    {"annotate-move", Str::ResizeCursor},
    {"annotate-vip", Str::VipCursor},
    {"annotate-pip", Str::PipCursor},
    {"annotate-line", Str::LineCursor},
    {"annotate-arrow", Str::ArrowCursor},
    {"annotate-box", Str::RectangleCursor},
    {"annotate-box-opaque", Str::OpaqueRectangleCursor},
    {"annotate-rounded", Str::RoundedCursor},
    {"annotate-rounded-opaque", Str::RoundedOpaqueCursor},
    {"annotate-ellipse", Str::EllipseCursor},
    {"annotate-ellipse-opaque", Str::OpaqueEllipseCursor},
    {"annotate-text", Str::TextCursor},
    {"annotate-tag", Str::TagCursor},
}}};

bool HasPrinter()
{
    return CurrentPrinter() != nullptr;
}

// The parts of the window share one m_editor: the palette and the view are built on it, the tool
// buttons set its Tool, and its Extras() go along with printing, vector copies, vector files and
// the set-up dialog.
class xPrint : public Dialog {
public:
    xPrint();

private:
    Item ToolStrip();
    Item ToolBox();
    Item FontBar();
    Item SidePanel();
    Item OrientationButtons();
    Item LayoutButtons();
    Item CornerButtons();
    void AddMenuAndKeys();
    void Unloaded() override;

    void ChooseTool(PageTool tool);
    void Print(PrinterDialog dialog, PaperFeed feed);
    void ShowSetup();
    void CopyPage(ImageFormat kind);
    void SavePage();

    // Must stay ahead of the palette and the view, which take it in their initializers, just as
    // the area takes the view; members are built in the order of declaration.
    PageEditor m_editor;
    PagePalette m_palette{m_editor};
    PageView* m_view = new PageView(m_editor);
    PageArea* m_area = new PageArea(*m_view);
    // The window is its parent and deletes it.
    Menu* m_menu = new Menu("mnuFile", Str::FileMenu, this);
    // Flipped by a right click on any tool button, and read by the font bar to show or hide
    // itself.
    bool m_fontBarShown = false;
    QString m_readout;
    const ViewRange m_mainView = PlotState.View(); // a preset may bring a view of its own
};

xPrint::xPrint() : Dialog(WindowId::xPrint, PrinterCaption, 1)
{
    // Cleared for each new window, so that a value left by an earlier one does not carry over.
    PrintPage.LabelsPlaced = false;
    GraphTitle();
    FitMarginsToPage();

    SetLayout(Column{ToolStrip(), FontBar(), Grow(Row{SidePanel(), Grow(m_area), m_palette.ItemList()})}, 4);
    // Has to follow SetLayout, because the menu bar is attached to layout(), which is null until
    // then.
    AddMenuAndKeys();
    Sizable(1040, 690);
    m_view->OnLabelPressed = [this](const ColorItem& thing) { m_palette.SelectItemOf(thing); };
    m_view->OnMenu = [this] { m_menu->popup(QCursor::pos()); };
    m_view->setFocus();
}

Item xPrint::ToolStrip()
{
    // A long path loses its middle, and shows whole in the tip.
    auto& ready =
        Label("Ready", [this] { return m_readout; }).Framed().Elided().VisibleIf([this] { return !m_palette.Shown(); });
    // The pointer position and the status line share this one label, and whichever came last is
    // shown. The label is held by reference, so it has to live as long as these handlers.
    const auto show = [this, &ready](const QString& text) {
        m_readout = text;
        ready.Refresh();
    };
    // A pointer at x 120 and y 45 reads " 120, 45".
    m_view->OnPointer = [show](QPoint pixel) { show(QString(" %1, %2").arg(pixel.x()).arg(pixel.y())); };
    On(Changed::Status, [show] { show(StatusLine().Mirrored); });

    auto& menu = IconButton("ToolMenu", "annotate-menu").Tip(Str::AnnotationMenuTip);
    connect(&menu, &QToolButton::clicked, this,
            [this, &menu] { m_menu->popup(menu.mapToGlobal(menu.rect().bottomLeft())); });
    // The readout and the palette strip share the free end of the row: the readout hides while the
    // palette is shown.
    return Tight(Row{IconButton("QuitOK", "close", [this] { reject(); }).Tip(Str::ExitPrintSetup), Divider(), ToolBox(),
                     Divider(), menu,
                     IconToggle("LongCrosshair", "tool-crosshair", Prefs.LongCrosshair).Tip(Str::LongCrosshairTip),
                     Divider(), m_palette.Buttons(), Grow(ready), Grow(m_palette.Strip())},
                 3);
}

Item xPrint::ToolBox()
{
    std::vector<Item> buttons;
    for (int number = 0; number < int(PageTool::Count); ++number) {
        const auto tool = PageTool(number);
        // The check mark is read from m_editor.Tool, so it also follows a tool set elsewhere, as
        // when Print goes back to the pointer. The resource text doubles its ampersands for
        // captions; a tip would show both, so they are made single.
        buttons.emplace_back(
            IconButton(Indexed("ToolBox", number), ToolFaces[tool].Icon, [=, this] { ChooseTool(tool); })
                .CheckedIf([=, this] { return m_editor.Tool == tool; })
                .OnRightClick([this] { m_fontBarShown = !m_fontBarShown; })
                .Tip(GetResText(ToolFaces[tool].Tip).replace("&&", "&")));
    }
    return Tight(Row(buttons));
}

Item xPrint::FontBar()
{
    // Blanks at the ends are dropped on the way in, so " A1 " is kept and shown again as "A1".
    const Bound<QString> quickLabel([] { return PrintPage.QuickIDText; },
                                    [](const QString& text) { PrintPage.QuickIDText = text.trimmed(); });
    // The controls are bound to PrintLayout itself, so there is no separate step that applies
    // them.
    const Row bar{
        Choice("sList", LineStyleNames(), PrintLayout.AnnotationLineStyle).Tip(Str::LineStyleTip),
        Button("FontOK", Str::FontDialog, [] { Command::ShowFontDialog(); }),
        Check("vFont", Str::VerticalFont, PrintLayout.VerticalText),
        Number("NumSize", PrintLayout.PrintFontSize[PrintFont::NumberTag])
            .Range(4, 24)
            .Spin(1)
            .Width(2)
            .Tip(Str::TagSizeTip)
            .Notifies(Changed::PrintSetup),
        TextBox("QuickID", quickLabel).MaxLength(TextLabel::MaxLength).Width(20).Tip(Str::QuickLabelTip),
        Stretch{},
    };
    return Panel("cTool", bar).VisibleIf([this] { return m_fontBarShown; });
}

Item xPrint::SidePanel()
{
    const auto copyMenu = [this](Menu& menu) {
        menu.Add("EditCopy(0)", Str::CopyVector, [this] { CopyPage(ImageFormat::Metafile); });
        menu.Add("EditCopy(1)", Str::CopyBitmap, [this] { CopyPage(ImageFormat::Bitmap); });
    };
    // A function rather than a fixed text, because the caption changes with each switch of size.
    const auto sizeCaption = [this]() -> QString { return m_area->FullSize() ? Str::FromFullSize : Str::ToFullSize; };
    auto* brand = new PlotPane("BrandMark", {}, DrawBrandMark);
    // Ignored lets the mark take whatever room is left and shrink to nothing, so it never forces a
    // minimum height or width on the column.
    brand->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Ctrl is looked up at the moment of the click, and withholds the paper feed. A right click
    // shows the printer dialog and feeds the paper whether Ctrl is down or not.
    return Column{
        Button("wPrint", Str::Print,
               [this] { Print(PrinterDialog::Skipped, CtrlDown() ? PaperFeed::Withheld : PaperFeed::After); })
            .OnRightClick([this] { Print(PrinterDialog::Shown, PaperFeed::After); })
            .EnabledIf(HasPrinter)
            .Tip(Str::PagePrintTip),
        Button("wCopy", Str::Copy).DropsDown(copyMenu).Tip(Str::CopyToClipboard),
        Button("wSave", Str::Save, [this] { SavePage(); }).Tip(Str::PageSaveTip),
        Button("wSetup", Str::PageSetupButton, [this] { ShowSetup(); }).Tip(Str::PageSetupTip),
        HelpButton("wHelp"),
        Rule(),
        OrientationButtons(),
        Rule(),
        LayoutButtons(),
        Rule(),
        Button("pZoom", sizeCaption, [this] { m_area->ToggleFullSize(); }).Tip(Str::FullSizeTip),
        CornerButtons(),
        Grow(brand),
    };
}

Item xPrint::OrientationButtons()
{
    const auto button = [this](PageOrientation orientation, const ButtonFace& face) -> ToolButton& {
        const auto turn = [=, this] {
            // Stores the new orientation and tests the old one in a single step. A click on the
            // orientation already in use ends here, and a pending zoom survives it.
            if (std::exchange(PrintLayout.PrintOrientation, orientation) == orientation)
                return;
            // Dropped before the page turns, since the zoom was begun on the old shape of the
            // page.
            m_editor.DropPendingZoom();
            NewOrientation();
        };
        return IconButton(Indexed("oPage", int(orientation)), face.Icon, turn)
            .CheckedIf([orientation] { return PrintLayout.PrintOrientation == orientation; })
            .Tip(face.Tip);
    };
    return Row{button(PageOrientation::Landscape, {"page-landscape", Str::LandscapeTip}),
               button(PageOrientation::Portrait, {"page-portrait", Str::PortraitTip})};
}

Item xPrint::LayoutButtons()
{
    const auto button = [this](PageLayoutKind layout, const char* icon) -> ToolButton& {
        // A left click passes 1 and a right click -1 for the strips. The pending zoom is dropped
        // only when ChooseLayout returns true.
        const auto choose = [=, this](int moreStrips) {
            if (ChooseLayout(layout, moreStrips))
                m_editor.DropPendingZoom();
        };
        return IconButton(Indexed("wIcon", int(layout)), icon, [choose] { choose(1); })
            .OnRightClick([choose] { choose(-1); })
            .CheckedIf([layout] { return PrintLayout.PlotLayout == layout; })
            .EnabledIf([layout] { return LayoutOffered(layout); })
            .Tip(LayoutName(layout));
    };
    using enum PageLayoutKind;
    // Two columns, so the first two rows pair each plain layout with the same one with ribbons.
    return Grid(2, {button(OnePlot, "page-one"), button(OnePlotRibbons, "page-one-ribbons"),
                    button(Individual, "page-each"), button(IndividualRibbons, "page-each-ribbons"),
                    button(SplitPlot, "page-split")});
}

Item xPrint::CornerButtons()
{
    // The number serves only to name the control; the corner decides what is shown. The buttons
    // exist at all times but are visible only at full size.
    const auto button = [this](int number, Qt::Corner corner, const ButtonFace& face) -> ToolButton& {
        return IconButton(Indexed("wPan", number), face.Icon, [=, this] { m_area->ShowCorner(corner); })
            .VisibleIf([this] { return m_area->FullSize(); })
            .Tip(face.Tip);
    };
    // The names count clockwise from the top left while the grid fills row by row, so number 3
    // stands before number 2.
    return Grid(2, {button(0, Qt::TopLeftCorner, {"corner-top-left", Str::TopLeftCorner}),
                    button(1, Qt::TopRightCorner, {"corner-top-right", Str::TopRightCorner}),
                    button(3, Qt::BottomLeftCorner, {"corner-bottom-left", Str::BottomLeftCorner}),
                    button(2, Qt::BottomRightCorner, {"corner-bottom-right", Str::BottomRightCorner})});
}

void xPrint::AddMenuAndKeys()
{
    FillPageMenu(*m_menu, m_editor, m_fontBarShown);
    // Made without a parent; setMenuBar hands it to the window that owns the layout.
    auto* bar = new QMenuBar;
    bar->addMenu(m_menu);
    layout()->setMenuBar(bar);

    Key("Esc", [this] { reject(); });
    // Looks up OnMenu when the key is pressed, so it does not matter that the constructor sets
    // that handler after this call. The menu opens at the mouse pointer here too.
    Key("Menu", [this] { m_view->OnMenu(); });
    // Takes the preferred image kind, whereas the entries of the Copy button each name their own.
    Key("Ctrl+C", [this] { CopyPage(Prefs.ImageKind); });
    Key("Ctrl+P", [this] { Print(PrinterDialog::Skipped, PaperFeed::After); });
}

void xPrint::Unloaded()
{
    VipZooms.Clear();
    PipZooms.Clear();
    // Puts back the view that was in use when the window was built. The notice goes out only if
    // the view had really become another one.
    if (std::exchange(PlotState.View(), m_mainView) != m_mainView)
        Notify(Changed::View);
}

void xPrint::ChooseTool(PageTool tool)
{
    // Ends a text that is still being typed while its own tool is current, so this has to come
    // before the change of tool.
    m_view->FinishText();
    m_editor.Tool = tool;
    // The drawing tools bring the annotations up in the palette; the pointer leaves the palette as
    // it is.
    if (tool != PageTool::Pointer)
        m_palette.SelectAnnotations();
}

void xPrint::Print(PrinterDialog dialog, PaperFeed feed)
{
    // Extras() is read last, after this call has finished any open text and the palette is hidden.
    ChooseTool(PageTool::Pointer);
    m_palette.Hide();
    PrintCommand(dialog, feed, m_editor.Extras());
}

void xPrint::ShowSetup()
{
    ChooseTool(PageTool::Pointer);
    ShowPrintSettings(m_editor.Extras());
}

void xPrint::CopyPage(ImageFormat kind)
{
    // Relies on the order of ImageFormat: the kinds below Bitmap are drawn anew as a vector
    // picture, while Bitmap and those after it are copied from the view as pixels.
    if (kind < ImageFormat::Bitmap) {
        CopyGraph(HardCopyPicture(m_editor.Extras()));
        return;
    }
    CopyPlotImage(m_view->CaptureView());
    ShowStatus(Status::Held, Str::ImageCopied);
}

void xPrint::SavePage()
{
    const auto path = AskImageFile(ImageChoice::WithBitmaps);
    if (!path)
        return;
    // The image kind is read after the file has been asked for, so a change made there counts.
    // GraphTitle() runs for both branches, though only the vector file is given the title. A
    // bitmap is shown afterwards only if it could be written.
    if (QString title = GraphTitle(); IsVectorKind(Prefs.ImageKind))
        SaveGraph(*path, HardCopyPicture(m_editor.Extras()), title);
    else if (SavePlotImage(m_view->CaptureView(), *path))
        ShowOutputFile(*path);
}

bool OpenPrintPage()
{
    ShowBusy(Status::Plain, Str::InitializingPrintSetup);
    // The window lives on the stack, and so only until Open returns. The busy status covers its
    // construction and is taken back before the user gets to work.
    xPrint page;
    ShowIdle();
    return page.Open();
}

// Everything above has internal linkage, so the rest of the program reaches the page through this
// entry and its WindowId.
const Registration registration{[] { RegisterWindow(WindowId::xPrint, OpenPrintPage); }};

} // namespace
} // namespace kelo
